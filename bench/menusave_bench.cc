// Time to save a menu of 99 selections whose RAM copy exists: the check against what
// was read, the new file written, synced and renamed into place, and the RAM copy
// written again the same way. QUADRANT_BENCH_DIR names the directory to work in (a
// disk rather than a memory file system shows the cost of the syncs); default: the
// system's temporary directory.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "maint/menuwrite.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "settings/setup.h"

namespace {

namespace fs = std::filesystem;

void SaveMenuWithRamCopy(benchmark::State& state) {
  const char* base = std::getenv("QUADRANT_BENCH_DIR");
  std::string root = (fs::path(base ? base : fs::temp_directory_path().c_str()) /
                      "menusave_bench_XXXXXX").string();
  if (!mkdtemp(root.data())) {
    state.SkipWithError("no directory to work in");
    return;
  }
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } cleanup{root};
  fs::create_directories(root + "/menus");
  fs::create_directories(root + "/ram");
  platform::headless::Enable();
  menus::Global = {};  // each run of the benchmark is a session of its own
  platform::ClearDrives();
  platform::SetDrive('C', root);
  settings::UserMenuDirs = "C:\\MENUS\\";
  settings::RamMenuDir = "C:\\RAM\\";
  settings::RamCopy = -1;
  settings::BatchDir = "C:\\";

  // 99 selections as an administrator makes them: a description, an input prompt,
  // three command lines and a sub-menu on every tenth.
  menus::Menu menu;
  menu.title = "Tools";
  menu.idType = 2;
  menu.count = menus::MaxSelections;
  for (int i = 1; i <= menus::MaxSelections; ++i) {
    menu.descriptions[i] = "Selection number " + std::to_string(i) + " of the tools menu";
    menu.commands[i] = std::string("\xF9") + "Which file\xF9\x01" + "cd \\work\\project" +
               std::to_string(i) + "\xFE" + "edit %0\xFE" + "echo done %0\xF9" +
               (i % 10 == 0 ? "SUB" + std::to_string(i) : "");
  }
  std::string password;
  int result = 0;
  maint::WriteMenuFile("TOOLS.MNU", menu);
  menus::LoadMenuFile("TOOLS", password, result);  // makes the RAM copy, takes the stamp
  if (result != 0 || !fs::exists(root + "/ram/tools.mnu")) {
    state.SkipWithError("no RAM copy was made");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    // An edit, so both files change.
    menu.descriptions[1].back() = static_cast<char>('a' + (++n % 2));
    if (maint::WriteMenuFile("TOOLS.MNU", menu) != maint::WriteOk) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(platform::FileSize("C:\\MENUS\\TOOLS.MNU"));
}
BENCHMARK(SaveMenuWithRamCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
