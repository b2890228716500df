// Runs the whole program through the headless platform: a temporary installation
// mapped as drive C:, scripted keys, the screen read back.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace harness {

// A temporary directory mapped as C: holding the program file and its menus.
class Installation {
 public:
  Installation();
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string HostPath(const std::string& name) const { return dir_ + "/" + name; }
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // A menu file from the readable text form (see menus/menutext.h).
  void WriteMenu(const std::string& fileName, const std::string& text) const;

 private:
  std::string dir_;
};

// Every global back to its value at process start; the headless platform on.
void ResetProgram();

// The installation's program file with the fresh setup changed by edit, and the
// program reset to start from it.
void ProgramWith(const Installation& install, const std::function<void()>& edit);

// Runs start-up and the main loop with these command words until the program ends
// (returns its status) or waits for a key the script does not have (returns -1).
int RunProgram(const std::vector<std::string>& args = {});

// The session's batch or restart file (extension "bat" or "rst") as named in the
// installation, for the run that just ended.
std::string SessionFile(const std::string& extension);
// Hands the next start the session that the last run's batch hands on, as the
// batch's last line does.
void HandOnSession();
// A session of the test's own, for restart files written by hand: the next start
// takes it over; restartFile is the file's name, tail the lines that end its text
// (after the menu path).
struct HandSession {
  std::string restartFile, tail;
};
HandSession MakeSession();

// Screen helpers.
std::string Row(int row);           // UTF-8 text of a screen row
bool ScreenHas(const std::string& text);
int Attr(int row, int col);
// Row and column (1-based, in characters) where the text first stands on the
// screen; false when it is not there.
bool Locate(const std::string& text, int& row, int& col);
// The text stands on the screen in the user menus' bar colour.
bool BarOn(const std::string& text);

}  // namespace harness
