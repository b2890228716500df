#include "maint/menuwrite.h"

#include "common/markers.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "menus/menufile.h"
#include "platform/dos.h"
#include "settings/setup.h"

namespace maint {

// The plain form: the records of the menu file's layout, written over the old file.
int WriteMenuFile(const std::string& fileName, const std::string& password,
                  const std::string& title, int idType, int count, const std::string left[],
                  const std::string right[]) {
  std::string dir;
  int status = 0, error = 0;
  files::SearchPathList(settings::UserMenuDirs, fileName, 0, dir, status, error);
  bool keys = fileName == menus::KeysFileName;
  std::string data;
  if (!keys) {
    std::string header = std::to_string(idType).substr(std::to_string(idType).size() - 1) + title;
    if (!password.empty())
      header = std::string(1, common::ProtectedMark) +
               dialogs::Scramble(dialogs::MenuKey, password + common::PasswordEnd + header);
    data += menus::JoinRecord(header);
  }
  for (int i = 1; i <= count; ++i) {
    if (keys && right[i].empty()) continue;
    std::string record = left[i] + common::FieldMark + right[i];
    if (!password.empty()) record = dialogs::Scramble(dialogs::MenuKey, record);
    data += menus::JoinRecord(record);
  }
  return platform::ReplaceFile(dir + fileName, data) == 0 ? WriteOk : WriteFailed;
}

}  // namespace maint
