#include "startup/setup.h"

#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "files/fileutil.h"
#include "exec/substitute.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "startup/dirs.h"
#include "startup/main.h"

namespace startup {

namespace {

using common::Len;
using common::NumberField;
using common::RTrim;
using common::TextField;
using common::TextGreater;

// One field of the record: a number or a text of fixed width.
struct Field {
  int width;
  int* number;          // number fields
  std::string* text;    // text fields
};

constexpr int FieldCount = 42;
constexpr int CreatorPasswordField = 41;

// The 42 fields in record order, 1-based.
const Field* Fields() {
  static Field fields[FieldCount + 1];
  static bool built = false;
  if (!built) {
    int n = 0;
    for (int c = 1; c <= ColourCount; ++c) fields[++n] = {3, &Colours[c], nullptr};
    fields[++n] = {1, &EntryMode, nullptr};
    fields[++n] = {3, &ScreenSave, nullptr};
    fields[++n] = {2, &RamCopy, nullptr};
    fields[++n] = {8, nullptr, &MainMenu};
    fields[++n] = {64, nullptr, &SystemDir};
    fields[++n] = {64, nullptr, &RamMenuDir};
    fields[++n] = {64, nullptr, &UserMenuDirs};
    fields[++n] = {64, nullptr, &BatchDir};
    fields[++n] = {64, nullptr, &CommandsDir};
    fields[++n] = {10, nullptr, &SystemPassword};
    fields[++n] = {10, nullptr, &QuitPassword};
    fields[++n] = {10, nullptr, &EntryPassword};
    fields[++n] = {10, nullptr, &CreatorPassword};
    fields[++n] = {30, nullptr, &TempFileName};
    built = true;
  }
  return fields;
}

// A number as its field holds it. Values too wide for the field are clamped to the
// nearest one that fits, so they can never run into the next field.
std::string EncodeNumber(long value, int width) {
  long largest = 9, smallest = 0;
  for (int i = 1; i < width; ++i) largest = largest * 10 + 9;
  if (width >= 2) smallest = -(largest / 10);
  if (value > largest) value = largest;
  if (value < smallest) value = smallest;
  return NumberField(value, width);
}

// The value of a number field. The writer puts its filling zeros in front of a
// minus sign ("0-5"), so those zeros are skipped before the sign is looked at.
int DecodeNumber(const std::string& piece) {
  size_t i = 0;
  while (i < piece.size() && piece[i] == '0') ++i;
  if (i < piece.size() && piece[i] == '-') return static_cast<int>(common::Val(piece.substr(i)));
  return static_cast<int>(common::Val(piece));
}

// Step 1 of the load: every field straight from the image record.
void TakeImageRecord(const std::string& image, bool& fresh) {
  const Field* fields = Fields();
  std::string record = TextField(image, SetupRecordLength);
  int at = 0;
  for (int i = 1; i <= FieldCount; ++i) {
    std::string piece = record.substr(at, fields[i].width);
    if (fields[i].number)
      *fields[i].number = DecodeNumber(piece);
    else
      *fields[i].text = piece;
    at += fields[i].width;
  }
  // Passwords keep their trailing blanks; the password check ignores them.
  for (std::string* text : {&MainMenu, &TempFileName, &SystemDir, &RamMenuDir, &UserMenuDirs,
                            &BatchDir, &CommandsDir})
    *text = RTrim(*text);
  fresh = common::CharAt(BatchDir, 1) == '*';
  if (fresh) {
    SystemPassword.clear();
    QuitPassword.clear();
    EntryPassword.clear();
    CreatorPassword.clear();
  }
}

void SetScrambleKeys() {
  std::string error;
  if (!dialogs::InitScrambleKeys(error)) {
    platform::PrintLine(error);
    platform::EndProcess(1);
  }
}

}  // namespace

std::string FreshSetupRecord() {
  std::string record;
  for (int c = 1; c <= ColourCount; ++c) record += NumberField(DefaultColours[c], 3);
  record += "2";
  record += "180";
  record += "00";
  record += TextField("Main", 8);
  record += TextField("*5 Path to Quadrant program and help file", 64);
  record += TextField("*4 Path to RAM - Menus and SoftKeys", 64);
  record += TextField("*3 Path to read menus and softkeys from", 64);
  record += TextField("*2 Path to put batch file and restart file", 64);
  record += TextField("*1 Path to export to / import from", 64);
  record += TextField(" System", 10);
  record += TextField(" Quit", 10);
  record += TextField(" Entry", 10);
  record += TextField(" Creator", 10);
  record += TextField("quadranx", 30);
  return record;
}

std::string SetupBlockOf(const std::string& record) {
  return SetupMarker + TextField(record, SetupRecordLength) + VersionText;
}

bool FindSetupBlock(const std::string& file, int distance, int& recordOffset) {
  const long length = static_cast<long>(file.size());
  const long versionLength = Len(VersionText);
  const long markerLength = Len(SetupMarker);
  long p = length - distance;
  bool found = false;
  for (int tries = 0; tries < SetupSearchWindow && !found; ++tries) {
    --p;
    if (p >= 0 && p + versionLength <= length)
      found = file.compare(p, versionLength, VersionText) == 0;
  }
  if (!found) return false;
  long marker = p - SetupRecordLength - markerLength;
  if (marker < 0 || file.compare(marker, markerLength, SetupMarker) != 0) return false;
  recordOffset = static_cast<int>(p - SetupRecordLength);
  return true;
}

bool ReadProgramRecord(std::string& record) {
  std::string path = platform::ProgramFile();
  if (path.empty()) return false;
  // The search only ever looks this far back from the end: read no more.
  constexpr int tail = SetupSearchDistance + SetupSearchWindow + SetupBlockLength;
  std::string file;
  if (platform::ReadFileTail(path, tail, file) != 0) return false;
  int offset = 0;
  if (!FindSetupBlock(file, SetupSearchDistance, offset)) return false;
  record = file.substr(offset, SetupRecordLength);
  return true;
}

void LoadSetupDefaults(bool& reinit) {
  std::string image;
  if (!reinit && !ReadProgramRecord(image)) image = FreshSetupRecord();
  LoadSetupFromImage(image, reinit);
}

void LoadSetupFromImage(const std::string& image, bool& reinit) {
  bool fresh = false;
  if (!reinit) {
    TakeImageRecord(image, fresh);
    SetScrambleKeys();
  }
  if (reinit)
    reinit = dialogs::CheckPassword(
        std::string("/I parameter requires system ") + "password.  Please enter it or Esc to abort:",
        SystemPassword);
  if (reinit || fresh) {
    for (int c = 1; c <= ColourCount; ++c) Colours[c] = DefaultColours[c];
    CommandsDir.clear();
    BatchDir.clear();
    UserMenuDirs.clear();
    RamMenuDir.clear();
    if (TextGreater(DosVersion, "3.09")) SystemDir.clear();
    MainMenu = "Main";
    RamCopy = 0;
    ScreenSave = 180;
    EntryMode = 2;
    TempFileName = "QUADRANX";
  }
  if (reinit) SaveSetup();
}

void ParseSetupRecord(const std::string& text) {
  const Field* fields = Fields();
  const size_t length = text.size();
  size_t at = 0;
  for (int i = 1; i <= FieldCount; ++i) {
    const size_t width = fields[i].width;
    std::string piece = at < length ? text.substr(at, width) : std::string();
    // A piece that is empty, one blank, or starts with a control code keeps the
    // current value.
    if (TextGreater(piece, " ") && i != CreatorPasswordField) {
      if (fields[i].number)
        *fields[i].number = DecodeNumber(piece);
      else
        *fields[i].text = RTrim(piece);
    }
    at += width;
  }
}

std::string BuildSetupRecord() {
  const Field* fields = Fields();
  std::string record;
  record.reserve(SetupRecordLength);
  for (int i = 1; i <= FieldCount; ++i) {
    if (fields[i].number)
      record += EncodeNumber(*fields[i].number, fields[i].width);
    else
      record += TextField(*fields[i].text, fields[i].width);
  }
  return record;
}

bool WriteSetupIntoFile(const std::string& path, const std::string& record, int distance) {
  if (Len(record) != SetupRecordLength) return false;
  if (files::FileStatus(path) != 0) return false;
  // The running program's file cannot be written in place, and a torn write must
  // not break it: patch a copy in memory and replace the file as a whole.
  std::string file;
  if (platform::ReadWholeFile(path, file) != 0) return false;
  int offset = 0;
  if (!FindSetupBlock(file, distance, offset)) return false;
  file.replace(offset, SetupRecordLength, record);
  return platform::ReplaceFile(path, file) == 0;
}

void SaveSetup() {
  std::string record = BuildSetupRecord();
  if (!PersonalSetup) {
    if (!WriteSetupIntoFile(ExeDir + ExeName, record, SetupSearchDistance)) {
      dialogs::ShowMessage(903, "Setup could not be saved.");
    } else {
      // A second copy of the program in the system directory; the program file
      // here has no ".EXE", so the copy goes by the running program's name.
      if (ExeDir != SystemDir && TextGreater(SystemDir, " "))
        WriteSetupIntoFile(SystemDir + ExeName, record, SetupSearchDistance);
    }
  }
  std::string name;
  if (PersonalSetup)
    name = TempBase;
  else if (exec::ExpandEnvironment(TempFileName) != TempFileName)
    name = "QUADRANX";
  else
    name = TempFileName;
  std::string dir = PersonalSetup ? SetupFileDir : SystemDir;
  // Before the directories are defaulted SystemDir may still be empty; the copy
  // belongs beside the program then, not in whatever directory is current.
  if (!PersonalSetup && dir.empty()) dir = ExeDir;
  // The record holds the scrambled passwords: nobody else may read it.
  int status = platform::ReplaceFile(dir + name + ".SET", record, true);
  // A personal setup lives only in its setup file: losing that save must be told.
  if (status != 0 && PersonalSetup)
    dialogs::ShowMessage(903, "Setup could not be saved.");
}

void ReadPersonalSetup() {
  std::string path = SetupFileDir + TempBase + ".SET";
  int status = files::FileStatus(path);
  if (status == 0) {
    std::string content;
    if (platform::ReadWholeFile(path, content) == 0) ParseSetupRecord(content);
  } else if (status != 2) {
    platform::PrintLine("Blank or invalid environment variable: " + TempFileName + " = " +
                        exec::ExpandEnvironment(TempFileName));
    platform::EndProcess(1);
  }
}

}  // namespace startup
