#include "exec/sessionfiles.h"

#include <vector>

#include "common/text.h"
#include "exec/restart.h"
#include "exec/state.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "settings/setup.h"

namespace exec {

namespace {

// A session file's name: TempBase, "-", the tag, ".BAT" or ".RST".
bool SessionFileName(const std::string& name, std::string& tag) {
  const std::string base = settings::TempBase + "-";
  const int length = common::Len(base) + SessionTagDigits + 4;
  if (common::Len(name) != length) return false;
  const std::string upper = common::UCase(name);
  if (common::Left(upper, common::Len(base)) != common::UCase(base)) return false;
  const std::string extension = common::Right(upper, 4);
  if (extension != ".BAT" && extension != ".RST") return false;
  tag = common::Mid(upper, common::Len(base) + 1, SessionTagDigits);
  for (char c : tag)
    if (common::HexDigitValue(c) < 0) return false;
  return true;
}

// The owner line stands at the end: the tail is enough.
constexpr int OwnerTailBytes = 512;

}  // namespace

std::string OwnerRecord() {
  if (SessionTag.empty()) return {};
  const int pid = platform::ProcessId();
  std::string host = platform::HostName();
  if (host.empty()) host = "?";
  std::string record = host + " " + std::to_string(pid);
  const std::string stamp = platform::ProcessStamp(pid);
  if (!stamp.empty()) record += " " + stamp;
  return record;
}

std::string OwnerLine(bool batch) {
  const std::string record = OwnerRecord();
  if (record.empty()) return {};
  return batch ? "# " + std::string(OwnerKey) + record + "\n"
               : std::string(OwnerKey) + record + "\r\n";
}

bool ParseOwner(const std::string& text, Owner& owner) {
  const size_t at = text.rfind(OwnerKey);
  if (at == std::string::npos) return false;
  size_t end = text.find_first_of("\r\n", at);
  if (end == std::string::npos) end = text.size();
  const size_t from = at + std::string(OwnerKey).size();
  const std::vector<std::string> words = common::Pieces(text.substr(from, end - from), ' ');
  if (words.size() < 2 || words.size() > 3) return false;
  for (char c : words[1])
    if (c < '0' || c > '9') return false;
  if (words[1].empty() || words[1].size() > 9) return false;
  owner.host = words[0];
  owner.pid = std::stoi(words[1]);
  owner.stamp = words.size() == 3 ? words[2] : "";
  return owner.pid > 0;
}

bool SessionFileStale(bool recorded, const Owner& owner, int64_t ageSeconds,
                      const std::string& thisHost) {
  // Another host's process cannot be asked after; a file without a record may be
  // an older program's: both go only when nobody has written them for long.
  if (!recorded || owner.host != thisHost || thisHost.empty())
    return ageSeconds >= int64_t(StaleDays) * 24 * 60 * 60;
  return !platform::ProcessAlive(owner.pid, owner.stamp);
}

void RemoveStaleSessionFiles() {
  if (SessionTag.empty()) return;
  std::vector<platform::OwnFile> files;
  // What a session killed while it wrote its batch or restart file left goes too.
  if (platform::ListOwnFiles(settings::BatchDir, settings::TempBase + "-", files, true) != 0)
    return;
  const std::string thisHost = platform::HostName();
  for (const platform::OwnFile& file : files) {
    std::string tag;
    if (!SessionFileName(file.name, tag) || tag == common::UCase(SessionTag)) continue;
    const std::string path = settings::BatchDir + file.name;
    std::string tail;
    if (platform::ReadFileTail(path, OwnerTailBytes, tail) != 0) continue;
    Owner owner;
    const bool recorded = ParseOwner(tail, owner);
    if (SessionFileStale(recorded, owner, file.ageSeconds, thisHost))
      platform::DeleteFile(path);
  }
}

}  // namespace exec
