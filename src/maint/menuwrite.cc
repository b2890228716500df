#include "maint/menuwrite.h"

#include "common/markers.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "settings/setup.h"

namespace maint {

namespace {

void ReportCannotWrite(const std::string& path, int status) {
  dialogs::ShowMessage(MessageCannotWrite, "Cannot write " + files::FailureText(path, status));
}

// The RAM copy follows the file: written again where it stood (bytes given) and there
// is room, else taken away, so that no load finds an older menu there.
void FollowWithRamCopy(const std::string& fileName, const std::string* bytes) {
  const std::string ramDir = menus::WithBackslash(settings::RamMenuDir);
  if (ramDir.empty()) return;
  const std::string path = ramDir + fileName;
  if (files::FileStatus(path) != files::FileExists) return;  // no copy is made where none was
  std::string old;
  if (bytes && platform::ReadWholeFile(path, old) == 0 && old == *bytes) return;
  int64_t length = bytes ? static_cast<int64_t>(bytes->size()) : 0;
  if (bytes && RamCopyRefits(files::FreeSpace(path), static_cast<int64_t>(old.size()), length) &&
      platform::ReplaceFileNoFollow(path, *bytes) == 0)
    return;
  int status = platform::DeleteFile(path);
  if (status != 0 && files::FileStatus(path) == files::FileExists) ReportCannotWrite(path, status);
}

}  // namespace

bool RamCopyRefits(int64_t freeBytes, int64_t oldBytes, int64_t length) {
  if (freeBytes < 0) return false;  // invalid drive
  return freeBytes + (oldBytes > 0 ? oldBytes : 0) >= length;
}

std::string MenuFileBytes(const std::string& fileName, const menus::Menu& menu) {
  const bool keys = fileName == menus::KeysFileName;
  const std::string& password = menu.password;
  const std::string* left = menu.descriptions;
  const std::string* right = menu.commands;
  std::string data;
  if (!keys) {
    const std::string digits = std::to_string(menu.idType);
    std::string header = digits.substr(digits.size() - 1) + menu.title;
    if (!password.empty())
      header = dialogs::Protect(dialogs::MenuKey, password, header);
    data += menus::JoinRecord(header);
  }
  for (int i = 1; i <= menu.count; ++i) {
    if (keys && right[i].empty()) continue;
    std::string record = left[i] + common::FieldMark + right[i];
    if (!password.empty()) record = dialogs::Scramble(dialogs::MenuKey, record);
    data += menus::JoinRecord(record);
  }
  return data;
}

int SaveMenuBytes(const std::string& fileName, const std::string& bytes, menus::FileStamp* stamp) {
  std::string dir;
  int status = 0, error = 0;
  files::SearchPathList(settings::UserMenuDirs, fileName, 0, dir, status, error);
  const std::string path = menus::WithBackslash(dir) + fileName;
  if (status != 0 && status != 2) {
    ReportCannotWrite(path, status);
    return WriteFailed;
  }
  if (stamp && stamp->unreadable) {
    dialogs::ShowMessage(MessageCannotWrite, "Cannot write " + files::DiskName(path) +
                                                 ": the file there is invalid and is kept");
    return WriteFailed;
  }
  int written = 0;
  if (stamp) {
    // Compared with what stands there, read under the lock of every save of it.
    bool exists = false;
    std::string current;
    written = platform::ReplaceFileIfUnchanged(
        path, bytes,
        [&](bool onDisk, const std::string& found) {
          return menus::SameContent(*stamp, menus::StampOf(fileName, onDisk, found));
        },
        exists, current);
    if (written == platform::FileChangedSince) {
      // The reload that follows must find the newer menu, not an old RAM copy.
      FollowWithRamCopy(fileName, exists ? &current : nullptr);
      dialogs::ShowMessage(MessageChangedOnDisk,
                           "Changed on disk, reading it again: " + files::DiskName(path));
      return WriteConflict;
    }
  } else {
    written = platform::ReplaceFileNoFollow(path, bytes);
  }
  if (written != 0) {
    ReportCannotWrite(path, written);
    return WriteFailed;
  }
  if (stamp) *stamp = menus::StampOf(stamp->fileName.empty() ? fileName : stamp->fileName, true,
                                     bytes);
  FollowWithRamCopy(fileName, &bytes);
  return WriteOk;
}

int WriteMenuFile(const std::string& fileName, const menus::Menu& menu) {
  return SaveMenuBytes(fileName, MenuFileBytes(fileName, menu), menus::Path.StampFor(fileName));
}

}  // namespace maint
