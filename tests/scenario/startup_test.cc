// The whole program through the headless platform: start-up, the main loop's
// dispatch and the ways out.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/keycodes.h"
#include "platform/headless.h"
#include "screen/keyboard.h"
#include "screen/state.h"
#include "startup/main.h"
#include "support/envvar.h"
#include "support/harness.h"

namespace {

using namespace common;
using harness::Installation;
using harness::RunProgram;
using harness::ScreenHas;
namespace hl = platform::headless;

const char* const MainMenu = R"(type: alpha
title: Main Menu
selection: First
command: true
selection: Second
submenu: SUB
)";
const char* const SubMenu = R"(type: numeric
title: Sub Menu
selection: One
command: true
selection: Back home
command: true
)";

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    install.WriteMenu("MAIN.MNU", MainMenu);
    install.WriteMenu("SUB.MNU", SubMenu);
  }
  Installation install;
};

TEST_F(Startup, ShowsTheMainMenuFramedWithTheStatusLine) {
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_EQ(harness::Row(1).substr(0, 3), "╔");
  EXPECT_TRUE(ScreenHas(" Main Menu "));
  EXPECT_TRUE(ScreenHas("A First"));
  EXPECT_TRUE(ScreenHas("B Second"));
  EXPECT_NE(harness::Row(25).find("F1=Help  Quadrant"), std::string::npos);
}

TEST_F(Startup, QuitQuestionAnswers) {
  struct Case {
    std::string answer;
    int status;  // -1: still running
  } cases[] = {{"y", 0}, {"Y", 0}, {"\x1b", 0}, {"n", -1}, {"N", -1}};
  for (const auto& c : cases) {
    harness::ResetProgram();
    hl::PushKey(KeyEsc);
    hl::PushKeys(c.answer);
    EXPECT_EQ(RunProgram(), c.status) << "answer " << int(c.answer[0]);
    if (c.status == -1) {
      EXPECT_TRUE(ScreenHas(" Main Menu "));
      EXPECT_FALSE(ScreenHas("Exit Quadrant"));
    }
  }
}

// The DOS dialect's one batch is emptied, so that the caller runs nothing.
TEST_F(Startup, QuitEmptiesTheCommandBatch) {
  testsupport::EnvVar comspec("COMSPEC", "COMMAND.COM");
  install.WriteFile("quadranx.bat", "echo left over\n");
  hl::PushKey(KeyEsc);
  hl::PushKeys("y");
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(install.ReadFile("quadranx.bat"), "");
}

TEST_F(Startup, EscInASubMenuGoesBackAndBackslashGoesHome) {
  bool sawSub = false, sawMainAgain = false;
  hl::PushKeys("b");  // Second -> SUB
  hl::PushCall([&] { sawSub = ScreenHas(" Sub Menu ") && ScreenHas("1 One"); });
  hl::PushKey(KeyEsc);
  hl::PushCall([&] { sawMainAgain = ScreenHas(" Main Menu "); });
  hl::PushKeys("b\\");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(sawSub);
  EXPECT_TRUE(sawMainAgain);
  EXPECT_TRUE(ScreenHas(" Main Menu "));
  // The bar stayed on the selection that led to the sub-menu.
  EXPECT_TRUE(harness::BarOn("B Second"));
  EXPECT_FALSE(harness::BarOn("A First"));
}

TEST_F(Startup, StartMenuOnTheCommandLineAndEscGoesToTheMainMenu) {
  hl::PushKey(KeyEsc);
  EXPECT_EQ(RunProgram({"SUB"}), -1);
  EXPECT_TRUE(ScreenHas(" Main Menu "));
  EXPECT_FALSE(ScreenHas("Exit Quadrant"));
}

TEST_F(Startup, KeysFromTheCommandLineComeFirst) {
  // /K: "b" opens the sub-menu, then Esc comes back.
  EXPECT_EQ(RunProgram({"/Kb"}), -1);
  EXPECT_TRUE(ScreenHas(" Sub Menu "));
}

TEST_F(Startup, AKeyWithoutMeaningBeeps) {
  hl::PushKeys("z");  // no selection Z
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_GE(hl::BeepCount(), 1);
  EXPECT_TRUE(ScreenHas(" Main Menu "));
}

TEST_F(Startup, ParameterHelp) {
  for (const char* word : {"?", "/X", "/M", "/I2"}) {
    harness::ResetProgram();
    EXPECT_EQ(RunProgram({word}), 0) << word;
    auto lines = hl::PrintedLines();
    ASSERT_EQ(lines.size(), 8u) << word;
    EXPECT_EQ(lines[0], "Quadrant has the following parameters:");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[7], "             and @@ represents a single @ sign.");
  }
}

TEST_F(Startup, CommandWordsAreClassified) {
  // /i works like /I (message 102 after re-initialising), a later menu name wins.
  hl::PushKeys(" ");  // dismisses the message
  EXPECT_EQ(RunProgram({"/i", "NOPE", "SUB"}), -1);
  EXPECT_TRUE(ScreenHas(" Sub Menu ")) << platform::headless::ScreenText();
}

TEST_F(Startup, KeyTextTranslation) {
  const std::string altB = ExtendedKey(48);
  const std::pair<std::string, std::string> cases[] = {
      {"a@b@@c", "a" + altB + "@c"},
      {"@1", "@1"},
      {"@", "@"},
      {"@@B", "@B"},  // the "@" left by "@@" does not start a key
      {"@@@B", "@" + altB},
      {"@Z@a", ExtendedKey(44) + ExtendedKey(30)},
      {"", ""},
  };
  for (const auto& [text, keys] : cases) EXPECT_EQ(startup::TranslateKeys(text), keys) << text;
}

TEST_F(Startup, ProgrammableKeyWithoutKeysFile) {
  const int altB = 255 + 48;
  bool missing = false, undefined = false;
  hl::PushKey(altB);
  hl::PushCall([&] { missing = ScreenHas("Programmable keys (QUADRANT.KYS) not in "); });
  hl::PushKeys(" ");
  hl::PushKey(altB);
  hl::PushCall([&] { undefined = ScreenHas("No action defined for programmable key: Alt-B"); });
  hl::PushKeys(" ");
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(missing);
  EXPECT_TRUE(undefined);
  EXPECT_TRUE(install.Exists("quadrant.kys"));
  EXPECT_TRUE(ScreenHas(" Main Menu "));
}

TEST_F(Startup, ScreenSaverBlanksAndTheFirstKeyOnlyRestores) {
  bool blank = false, restored = false;
  hl::PushPause(179);
  hl::PushCall([&] { restored = ScreenHas(" Main Menu "); });
  hl::PushPause(2);  // the fresh setup saves the screen after 180 s
  hl::PushCall([&] { blank = !ScreenHas("Main Menu") && !ScreenHas("F1=Help"); });
  hl::PushKeys("b");  // swallowed by the saver
  EXPECT_EQ(RunProgram(), -1);
  EXPECT_TRUE(restored);
  EXPECT_TRUE(blank);
  EXPECT_TRUE(ScreenHas(" Main Menu "));  // not the sub-menu: the key was only a wake-up
}

// Without its own directory on a drive the program could find none of its files:
// it ends before any window, with one line that says why.
TEST_F(Startup, ProgramThatNoDriveReachesEndsBeforeAnyWindow) {
  const std::string other = install.Dir() + "-menus";
  std::filesystem::create_directory(other);
  // The directory DOS could hand over is limited; a deeper one is as unreachable.
  std::string deep = install.Dir();
  for (int i = 0; i < 3; ++i) deep += "/" + std::string(200, 'd');
  std::filesystem::create_directories(deep);
  install.WriteFile(deep.substr(install.Dir().size() + 1) + "/quadrant",
                    install.ReadFile("quadrant"));
  struct Case {
    std::string drives, programFile, line;
  } cases[] = {
      {"D=" + other, "", "QUADRANT_DRIVES maps no drive to the program's directory " + install.Dir()},
      {"C=" + install.Dir() + "x,D=" + other, "",
       "QUADRANT_DRIVES maps no drive to the program's directory " + install.Dir()},
      {"C=" + install.Dir(), deep + "/quadrant", "Start Quadrant from directory it was installed in."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drives);
    testsupport::EnvVar drives("QUADRANT_DRIVES", c.drives);
    harness::ResetProgram();
    if (!c.programFile.empty()) hl::SetProgramFile(c.programFile);
    EXPECT_EQ(RunProgram(), 1);
    auto lines = hl::PrintedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.line);
    EXPECT_EQ(harness::Row(1).find_first_not_of(' '), std::string::npos) << "a window opened";
    EXPECT_FALSE(install.Exists("quadranx.set"));
  }
  std::filesystem::remove_all(other);
}

}  // namespace
