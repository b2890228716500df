// Session files left behind. A session that ends without its way out (a hang-up
// or a kill during an exit-mode run, a kill at a menu) leaves its command batch
// and restart file; the restart file holds the input history and the variables.
// Each file records who wrote it: the host and the process that holds the session
// (in an exit-mode run the program becomes the shell running the batch, so the
// process is the same). A start takes away this user's files of sessions that are
// surely over: on this host those whose process is gone, of other hosts (that
// share the directory) those not written for StaleDays days. A file of a live
// session is never taken.
#pragma once
#include <cstdint>
#include <string>

namespace exec {

inline constexpr int StaleDays = 7;
inline constexpr const char* OwnerKey = "OWNER=";

// Who holds this session: host, process id and the process's start stamp, as one
// line's words ("" for the DOS dialect's plain names, which every start reuses).
std::string OwnerRecord();
// The owner line of a session file, with its line end: "OWNER=..." for the
// restart file, a comment of the sh dialect for the batch.
std::string OwnerLine(bool batch);

struct Owner {
  std::string host;
  int pid = 0;
  std::string stamp;
};
// The last owner record in a file's text; false when there is none.
bool ParseOwner(const std::string& text, Owner& owner);

// Whether a session file (recorded: its owner record was found) is surely over,
// seen from this host.
bool SessionFileStale(bool recorded, const Owner& owner, int64_t ageSeconds,
                      const std::string& thisHost);

// Takes away this user's stale session files of TempBase from the batch directory,
// and the temporary files of writes killed before their rename there; the
// session's own files stay.
void RemoveStaleSessionFiles();

}  // namespace exec
