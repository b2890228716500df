// Reading menu files and the keys file into the menu table and the key table.
#include "menus/menufile.h"

#include <cstdint>
#include <utility>

#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "menus/keys.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "screen/choice.h"
#include "settings/setup.h"

namespace menus {

using common::FieldMark;

namespace {

// Loads length-prefixed record files into the shared tables of the menus state: a menu fills the
// selection arrays, title, ID type and password, the keys file fills the 26 key labels and
// actions. LoadMenuFile looks in the RAM directory first, then along the user's menu directories,
// splits the bytes with SplitRecords, asks for a password where the header is marked, and only
// then changes the menu table. On the way it rebuilds the stored records for an optional RAM copy,
// which is written last. PushLevel and ClearPath keep the menu path in the same shared state.
constexpr int64_t RamCopyReserve = 3000;

void SplitAtField(const std::string& record, std::string& left, std::string& right) {
  size_t mark = record.find(FieldMark);
  if (mark == std::string::npos) {
    // The writer never stores this; read it as a description without commands.
    left = record;
    right.clear();
    return;
  }
  left = record.substr(0, mark);
  right = record.substr(mark + 1);
}

// Slots run 1..26 for A..Z; 0 means that the code belongs to no letter key.
int SlotOfScanCode(unsigned char code) {
  for (int k = 1; k <= 26; ++k)
    if (common::LetterScanCodes[k - 1] == code) return k;
  return 0;
}

// Every key without action, under its default label; the stamp stays.
void ResetKeyTable(Menu& keys) {
  const FileStamp stamp = keys.stamp;
  keys = EmptyKeyTable();
  keys.stamp = stamp;
  for (int k = 1; k <= KeyCount; ++k)
    keys.descriptions[k] = std::string(1, static_cast<char>(common::LetterScanCodes[k - 1])) +
                           "Alt-" + static_cast<char>('A' + k - 1);
  keys.width = common::Len(keys.descriptions[1]);
}

// Decides whether a RAM copy of a file of this size is made.
bool WantRamCopy(const std::string& ramDir, int64_t size) {
  if (settings::RamCopy == 0 || ramDir.empty()) return false;
  if (files::FileStatus(ramDir + "BadFile") == files::DirectoryNotFound) {
    dialogs::ShowMessage(202, "RAM menu directory does not exist, "
                              "ignoring RamCopy - change Setup.");
    return false;
  }
  return RamCopyFits(files::FreeSpace(ramDir), size, ramDir, settings::BatchDir);
}

}  // namespace

Menu EmptyKeyTable() {
  Menu keys;
  keys.count = 26;
  return keys;
}

void InsertEntry(Menu& menu, int at, const std::string& description, const std::string& packed) {
  ShiftEntries(menu.descriptions, menu.count + 1, at + 1, -1);
  ShiftEntries(menu.commands, menu.count + 1, at + 1, -1);
  ++menu.count;
  ReplaceEntry(menu, at, description, packed);
}

void ReplaceEntry(Menu& menu, int at, const std::string& description, const std::string& packed) {
  menu.descriptions[at] = description;
  menu.commands[at] = packed;
}

void RemoveEntry(Menu& menu, int at) {
  if (menu.count > 1 && menu.count > at) {
    ShiftEntries(menu.descriptions, at, menu.count - 1, 1);
    ShiftEntries(menu.commands, at, menu.count - 1, 1);
  }
  --menu.count;
}

void ShiftEntries(std::string entries[], int first, int last, int step) {
  if (step == 0) return;
  for (int i = first; step > 0 ? i <= last : i >= last; i += step) entries[i] = entries[i + step];
}

// An empty directory stays empty, so that callers can still test for none, and "C:" keeps meaning
// the current directory of that drive instead of becoming its root.
std::string WithBackslash(const std::string& dir) {
  if (dir.empty() || dir.back() == '\\' || dir.back() == ':') return dir;
  return dir + "\\";
}

bool RamCopyFits(int64_t freeBytes, int64_t fileSize, const std::string& ramDir,
                 const std::string& batchDir) {
  if (freeBytes < 0) return false;  // invalid drive
  // For a file of 5000 bytes, 8000 free bytes pass here on any drive, while 6000 pass only when
  // the batch directory is on another drive.
  if (freeBytes - RamCopyReserve >= fileSize) return true;
  bool otherDrive = ramDir.empty() || batchDir.empty() ||
                    common::UCaseChar(ramDir[0]) != common::UCaseChar(batchDir[0]);
  return freeBytes >= fileSize && otherDrive;
}

bool NextRecord(const std::string& data, size_t& pos, std::string& record) {
  if (pos + 2 > data.size()) return false;
  size_t length = static_cast<unsigned char>(data[pos]) |
                  (static_cast<size_t>(static_cast<unsigned char>(data[pos + 1])) << 8);
  // The test above ensures pos + 2 <= size, so this subtraction cannot wrap. The bytes 03 00 'A'
  // 'B' 'C' give length 3 and move pos by 5.
  if (length > data.size() - pos - 2) return false;
  record = data.substr(pos + 2, length);
  pos += 2 + length;
  return true;
}

bool SplitRecords(const std::string& data, std::string records[], int maxRecords, int& count) {
  count = 0;
  size_t pos = 0;
  std::string record;
  while (count < maxRecords && NextRecord(data, pos, record)) records[++count] = record;
  // Stopping at the limit counts as undamaged even when bytes remain; below it the data must end
  // exactly behind the last record.
  if (count >= maxRecords) return true;
  return pos == data.size();
}

std::string JoinRecord(const std::string& text) {
  size_t length = text.size() > MaxRecordLength ? MaxRecordLength : text.size();
  std::string out;
  out.reserve(length + 2);
  // Low byte first: a length of 300 is stored as 2C 01.
  out += static_cast<char>(length & 0xFF);
  out += static_cast<char>((length >> 8) & 0xFF);
  out.append(text, 0, length);
  return out;
}

uint64_t Checksum(const std::string& bytes) {
  // FNV-1a, 64 bits.
  uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

FileStamp StampOf(const std::string& fileName, bool exists, const std::string& bytes) {
  FileStamp stamp;
  stamp.fileName = fileName;
  stamp.exists = exists;
  if (exists) {
    stamp.size = static_cast<int64_t>(bytes.size());
    stamp.checksum = Checksum(bytes);
  }
  return stamp;
}

bool StampNames(const FileStamp& stamp, const std::string& fileName) {
  return !stamp.fileName.empty() && common::UCase(stamp.fileName) == common::UCase(fileName);
}

bool SameContent(const FileStamp& a, const FileStamp& b) {
  if (a.exists != b.exists) return false;
  return !a.exists || (a.size == b.size && a.checksum == b.checksum);
}

namespace {

// Reads the file into target: the keys file into the key table, a menu file into
// the menu (which a load that fails before its entries leaves as it was).
void LoadInto(Menu& target, const std::string& name, std::string& candidatePassword, int& result) {
  result = 0;
  const bool keysFile = name == KeysFileName;
  // Upper case, as DOS names its files: the spelling looked for first on the host,
  // where each name not there costs a round trip on a network file system.
  const std::string fileName = keysFile ? name : common::UCase(name) + ".MNU";
  if (keysFile) {
    ResetKeyTable(target);
    target.stamp.unreadable = false;
  }

  const std::string ramDir = WithBackslash(settings::RamMenuDir);
  std::string path;
  bool fromRamDir = false;
  if (!ramDir.empty() && files::FileStatus(ramDir + fileName) == files::FileExists) {
    path = ramDir + fileName;
    fromRamDir = true;
  } else {
    std::string foundDir;
    int status = 0, error = 0;
    files::SearchPathList(settings::UserMenuDirs, fileName, 0, foundDir, status, error);
    if (status == 2) {
      result = -1;
      // The caller shows an empty menu of this name; saving it creates the file.
      target.stamp = StampOf(fileName, false, "");
      return;
    }
    if (status != 0) {
      result = 2;
      return;
    }
    path = WithBackslash(foundDir) + fileName;
  }
  // A keys file that is there but is none keeps its bytes: no save of the
  // (default) key table may replace it.
  auto unusable = [&] {
    result = 2;
    if (keysFile) {
      target.stamp = StampOf(fileName, true, "");
      target.stamp.unreadable = true;
    }
  };
  // Read as the directory lists it now: another host may have replaced it a moment
  // ago, and a save compares with exactly these bytes.
  std::string data;
  if (platform::ReadListedFile(path, data, MaxMenuFileBytes) != 0) {
    unusable();
    return;
  }
  bool copying = !fromRamDir && WantRamCopy(ramDir, static_cast<int64_t>(data.size()));

  // Header plus 99 records for a menu, 99 records for the keys file.
  const int maxRecords = keysFile ? MaxSelections : MaxSelections + 1;
  std::string records[MaxSelections + 2];
  int count = 0;
  // A damaged tail is dropped; a keys file without one sound record is no keys file.
  if (!SplitRecords(data, records, maxRecords, count) && keysFile && count == 0) {
    unusable();
    return;
  }

  std::string copy;
  int first = 1;
  bool protectedMenu = false;
  std::string password, header;
  if (!keysFile) {
    if (count < 1) {
      result = 2;  // no header: not a menu
      return;
    }
    header = records[1];
    protectedMenu = dialogs::IsProtected(header);
    if (protectedMenu) {
      password = candidatePassword;
      bool aborted = false;
      dialogs::PasswordPrompt("Enter password for menu " + name, header, password, -1, aborted);
      if (aborted) {
        result = 1;  // the partial copy is simply never written
        return;
      }
    }
    if (copying) copy += JoinRecord(records[1]);
    first = 2;
  }

  if (keysFile) {
    for (int i = first; i <= count; ++i) {
      if (copying) copy += JoinRecord(records[i]);
      std::string left, right;
      SplitAtField(records[i], left, right);
      int k = left.empty() ? 0 : SlotOfScanCode(static_cast<unsigned char>(left[0]));
      if (k == 0) continue;  // not one of the 26 keys
      target.descriptions[k] = left;
      target.commands[k] = right;
      // Raised from the width of the default labels, so that none is cut.
      if (common::Len(left) > target.width) target.width = common::Len(left);
    }
  } else {
    int n = 0, width = 0;
    for (int i = first; i <= count; ++i) {
      if (copying) copy += JoinRecord(records[i]);
      std::string record = records[i];
      if (protectedMenu) record = dialogs::Scramble(dialogs::MenuKey, record);
      ++n;
      SplitAtField(record, target.descriptions[n], target.commands[n]);
      if (n == 1 || common::Len(target.descriptions[n]) > width)
        width = common::Len(target.descriptions[n]);
    }
    target.count = n;
    target.width = width;
    target.password = protectedMenu ? password : std::string();
    if (protectedMenu) candidatePassword = password;
    int idType = header.empty() ? 0 : static_cast<int>(common::Val(header.substr(0, 1)));
    target.idType = (idType >= screen::IdAlphaNumeric && idType <= screen::IdNumeric)
                        ? idType
                        : screen::IdAlphaNumeric;
    target.title = header.empty() ? std::string() : header.substr(1);
  }
  target.stamp = StampOf(fileName, true, data);
  if (copying) platform::ReplaceFileNoFollow(ramDir + fileName, copy);
}

}  // namespace

void LoadMenuFile(const std::string& name, std::string& candidatePassword, int& result) {
  const bool keysFile = name == KeysFileName;
  Menu loaded = keysFile ? Path.Keys() : Path.Current();
  LoadInto(loaded, name, candidatePassword, result);
  if (keysFile)
    Path.SetKeys(std::move(loaded));
  else
    Path.SetMenu(std::move(loaded));
}

void SetPasswordInForce(const std::string& password) { Path.SetPasswordInForce(password); }

}  // namespace menus
