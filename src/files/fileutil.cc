#include "files/fileutil.h"

#include <cstring>

#include "common/scanner.h"
#include "common/text.h"
#include "platform/dos.h"
#include "platform/process.h"

namespace files {

using common::CharAt;
using common::Left;
using common::Len;
using common::Mid;

namespace {

constexpr int FindDataLength = 43;

void EnsureFindBuffer() {
  // Contents of the right size are kept, since FindNext resumes from the bytes the previous find
  // left there.
  if (Len(FindBuffer) != FindDataLength) FindBuffer.assign(FindDataLength, '\0');
}

// Drive number for the DOS calls: 0 = current, 1 = A; -1 when not a letter.
int DriveNumber(const std::string& drive) {
  if (drive.empty()) return 0;
  char c = common::UCaseChar(drive[0]);
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : -1;
}

}  // namespace

int FileStatus(const std::string& path) {
  int attributes = 0;
  int status = platform::GetAttributes(path, attributes);
  if (status == 32) return FileExists;  // in use by another program: it exists
  if (status != DirectoryNotFound) return status;

  // Path not found: either the directory is missing or the name is a pattern.
  int split = 0;
  for (int i = Len(path); i >= 1; --i)
    if (CharAt(path, i) == '\\' || CharAt(path, i) == ':') {
      split = i;
      break;
    }
  // Whether the directory exists is asked of the directory itself: a probe of a
  // name in it would read the whole directory to learn that the name is missing.
  if (split > 0) {
    int dirStatus = platform::GetAttributes(Left(path, split), attributes);
    if (dirStatus == 2 || dirStatus == 3 || (dirStatus == 0 && !(attributes & 0x10)))
      return DirectoryNotFound;
  }

  // Only whether anything matches counts, not which entry comes first.
  status = platform::FindAnyFile(path, 0);
  if (status == 3) return PatternPathNotFound;
  if (status == 18) return PatternMatchesNone;
  return PatternMatches;
}

int64_t FreeSpace(const std::string& path) {
  int drive = DriveNumber(path);
  if (drive < 0) return -1;
  return platform::DiskFreeSpace(drive);
}

bool OnPath(const std::string& directory) {
  std::string d = directory;
  // The last character is taken to be a backslash and dropped; a root such as "C:\" has 3
  // characters and stays whole.
  if (Len(d) >= 4) d = Left(d, Len(d) - 1);
  if (d.empty()) return false;
  std::string p = common::UCase(platform::GetEnv("PATH"));
  int at = common::InStr(p, d);
  // The added ";" lets the last PATH entry match, and the check keeps "C:\QUAD" from matching
  // "C:\QUAD2".
  return at > 0 && Mid(p + ";", at + Len(d), 1) == ";";
}

void ChangeDirectory(const std::string& path) {
  // The drive is selected first because a DOS directory change leaves the current drive alone. A
  // bare "D:" ends there, and "C:\" keeps its backslash as the root.
  if (CharAt(path, 2) == ':') platform::SelectDrive(common::UCaseChar(path[0]));
  if (!path.empty() && path.back() == ':') return;
  if (!path.empty() && path.back() == '\\' && Len(path) > 3)
    platform::ChangeDir(Left(path, Len(path) - 1));
  else
    platform::ChangeDir(path);
}

std::string CurrentDrive() { return std::string(1, platform::GetCurrentDrive()); }

std::string CurrentDirectory(const std::string& drive) {
  int number = DriveNumber(drive);
  if (number < 0) return {};
  std::string dir = platform::GetCurrentDirectory(number);
  // The root gives "", as does an invalid drive letter; DirectoryOf in exec turns that into "\".
  return dir.empty() ? dir : "\\" + dir;
}

std::string DosVersionText() {
  int major = 0, minor = 0;
  platform::GetDosVersion(major, minor);
  std::string text = std::to_string(major % 10) + ".";
  text += common::NumberField(minor % 100, 2);
  return text;
}

void ProgramPath(std::string& directory, std::string& name) {
  directory.clear();
  name.clear();
  std::string path = platform::ProgramFile();
  // The environment block leaves room for a path of this length only.
  if (path.empty() || Len(path) > 500) return;
  int split = 0;
  // The last backslash wins and stays on the directory; with none, the whole path becomes the
  // name.
  for (int i = 1; i <= Len(path); ++i)
    if (CharAt(path, i) == '\\') split = i;
  directory = Left(path, split);
  name = Mid(path, split + 1);
}

std::string StripLeading(const std::string& text, char c) {
  size_t start = text.find_first_not_of(c);
  return start == std::string::npos ? std::string() : text.substr(start);
}

std::string StripTrailing(const std::string& text, char c) {
  size_t end = text.find_last_not_of(c);
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string StripBoth(const std::string& text, char c) {
  return StripTrailing(StripLeading(text, c), c);
}

void FindFirst(const std::string& pattern, int attributes, int& status) {
  EnsureFindBuffer();
  status = platform::FindFirstFile(pattern, attributes, FindBuffer, true);
}

void FindNext(int& status) {
  EnsureFindBuffer();
  status = platform::FindNextFile(FindBuffer);
}

void ReadFindData(std::string& buffer, int length) {
  EnsureFindBuffer();
  // The attribute byte and what follows it are read only when asked for.
  if (length > 21) platform::CompleteFindData(FindBuffer);
  buffer = Left(FindBuffer, length);
}

void ReadFoundName(std::string& name, bool& directory) {
  EnsureFindBuffer();
  directory = (static_cast<unsigned char>(FindBuffer[21]) & 0x10) != 0;
  const char* at = FindBuffer.c_str() + 30;
  name.assign(at, strnlen(at, FindDataLength - 30));
}

namespace {
// Statuses that count as "the file is there".
bool Found(int status) { return status == 0 || status == -1 || status == -2; }
// Statuses that count as "not there", without an error.
bool Absent(int status) { return status == 2 || status == 18 || status == 4; }
}  // namespace

// The first entry sets foundDir and status, and a later hit replaces them, so a search in a mode
// other than 0 or 1 ends with the last hit. A status that is neither found nor absent goes into
// error and stays there even when another entry has the file.
void SearchPathList(const std::string& list, const std::string& fileName, int mode,
                    std::string& foundDir, int& status, int& error) {
  error = 0;
  std::string text = list;
  std::string entry;
  int none = 0;
  const int options = common::ScanSkipEmpty | common::ScanEmptyWhenNone | common::ScanWrap;
  common::ScanItem(text, 1, options, ";", entry, none);
  if (none) {
    // A list without any directory names no usable directory.
    foundDir.clear();
    status = -3;
    error = -3;
    return;
  }
  bool first = true;
  while (!none) {
    if (common::Right(entry, 1) != "\\") entry += '\\';
    // Entries need a drive and a root: "MENUS\" gets -3 without a disk call.
    int s = Mid(entry, 2, 2) != ":\\" ? -3 : FileStatus(entry + fileName);
    if (Found(s)) {
      foundDir = entry;
      status = s;
      if (mode == 0) return;
    } else {
      if (first) {
        foundDir = entry;
        status = s;
      }
      if (!Absent(s)) error = s;
    }
    first = false;
    if (mode == 1) return;
    common::ScanItem(text, common::ScanNext, options, ";", entry, none);
  }
}

std::string DiskName(const std::string& path) { return common::UCase(path); }

std::string FailureText(const std::string& path, int status) {
  return DiskName(path) + ": " + platform::StatusReason(status);
}

bool OpenForReading(const std::string& path, std::string& content) {
  content.clear();
  if (FileStatus(path) != FileExists) return false;
  // A directory exists but cannot be read as a file.
  if (platform::ReadWholeFile(path, content) != 0) {
    content.clear();
    return false;
  }
  return true;
}

}  // namespace files
