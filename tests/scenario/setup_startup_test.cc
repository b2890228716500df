// The setup record through whole starts of the program: what a start takes from the
// program file, /I, saves that cannot be made, personal setup files, the reset of
// directories that do not exist, and re-entry leaving the directories alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "exec/restart.h"
#include "exec/state.h"
#include "menus/menufile.h"
#include "menus/navigation.h"
#include "menus/state.h"
#include "platform/headless.h"
#include "settings/setup.h"
#include "startup/dirs.h"
#include "startup/main.h"
#include "startup/setup.h"
#include "support/envvar.h"
#include "support/harness.h"
#include "support/state.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;
using common::KeyEsc;
using harness::Installation;
using harness::RunProgram;
using harness::ScreenHas;

// Two selections, so that the re-entry test can leave the bar on the second one and tell a
// restored place from a fresh menu, which would not show it.
const char* const MainMenuText = R"(type: alpha
title: Main Menu
selection: First
command: true
selection: Second
command: true
)";
// The title differs from the main menu's, so the title on the screen tells which value of MainMenu
// a start really used.
const char* const ToolsMenuText = R"(type: alpha
title: Tools Menu
selection: Hammer
command: true
)";

// The bytes in front of the setup marker. A program file here is this head, the marker, the record
// and the version text, with nothing between them.
const std::string ProgramHead = "#!/bin/sh\n";

// The stored form of a setup password.
std::string StoredPassword(const std::string& password) {
  // The end mark is scrambled together with the password, while the protected mark stays in front,
  // outside the scrambling. Tests compare whole stored strings, so the order of the parts matters.
  return common::ProtectedMark +
         dialogs::Scramble(dialogs::SelectionKey, password + common::PasswordEnd);
}

// A saved record: the built-in defaults (all directories and passwords empty) with
// the changes made by edit.
std::string Record(const std::function<void()>& edit = [] {}) {
  // Works on the live settings: it resets them, lets edit change them and builds the record from
  // the result. Each call therefore overwrites what the last start left in settings, so check
  // those values before calling this.
  testsupport::FreshSetup();
  edit();
  return settings::BuildSetupRecord();
}

// Cuts out one fixed-width field and drops the padding on its right, so an empty field comes back
// as "". substr throws when offset lies beyond the end, which is what an empty result of
// ProgramRecord would cause.
std::string Field(const std::string& record, int offset, int width) {
  return common::RTrim(record.substr(offset, width));
}

// Offsets of the fields these tests look at.
constexpr int MainMenuAt = 90, SystemDirAt = 98, RamMenuDirAt = 162, UserMenuDirsAt = 226,
              BatchDirAt = 290, CommandsDirAt = 354, SystemPasswordAt = 418,
              TempFileNameAt = 458;

// Each test writes the files of an installation, queues keys and screen checks, then calls Start,
// which plays the queue against a whole run of the program. Files stay in place between the starts
// of one test, and the later starts depend on that, while the state in memory is reset each time.
class SetupStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    install.WriteMenu("MAIN.MNU", MainMenuText);
    install.WriteMenu("TOOLS.MNU", ToolsMenuText);
  }
  // Replaces the program file whole. Passing another version text gives a file whose record is
  // followed by a release the program does not accept for saving.
  void Program(const std::string& record, const std::string& version = settings::VersionText) {
    install.WriteFile("quadrant", ProgramHead + settings::SetupMarker + record + version);
  }
  std::string ProgramBytes() const { return install.ReadFile("quadrant"); }
  // The record in the program file; empty when it has no sound block.
  std::string ProgramRecord() const {
    // FindSetupBlock reports success through its result and the place of the record through
    // offset, so offset counts only after a true result.
    std::string bytes = ProgramBytes();
    int offset = 0;
    if (!settings::FindSetupBlock(bytes, settings::SetupSearchDistance, offset)) return {};
    return bytes.substr(offset, settings::SetupRecordLength);
  }
  // A new start of the program, as the next process would make it, with the keys
  // and checks queued for it (a reset of the program clears the script).
  int Start(const std::vector<std::string>& args = {}) {
    // The order is fixed: the reset would wipe keys queued earlier, so the steps run after it and
    // before the program. Emptying script_ keeps one start's keys out of the next. A result of -1
    // means that the program was still going when the script ran out; any other value is its own
    // exit status.
    harness::ResetProgram();
    for (const auto& step : script_) step();
    script_.clear();
    return RunProgram(args);
  }
  // Only stores the step; the key reaches the headless platform when Start runs the script. Keys
  // and checks are played in the order in which the test queued them.
  void Key(int code) {
    script_.push_back([code] { hl::PushKey(code); });
  }
  void Keys(const std::string& keys) {
    script_.push_back([keys] { hl::PushKeys(keys); });
  }
  // A check at the moment the program next waits for a key.
  void Expect(const std::string& what, std::function<bool()> check) {
    // Deferred twice: Start runs the outer function, which queues the inner one, and that runs
    // when the program reaches this point of the script. The check is copied, but locals it
    // captures by reference must live until Start returns.
    script_.push_back([what, check] {
      hl::PushCall([what, check] { EXPECT_TRUE(check()) << what << "\n" << hl::ScreenText(); });
    });
  }
  void ExpectMessage(int number, const std::string& text) {
    // The blank after the number makes the match exact: a search for 90 would not be satisfied by
    // 903.
    Expect("message " + std::to_string(number), [number, text] {
      return ScreenHas("Message number " + std::to_string(number) + " ") && ScreenHas(text);
    });
  }
  void ExpectMenuWithoutMessage(const std::string& title) {
    Expect(title + " without a message",
           [title] { return ScreenHas(" " + title + " ") && !ScreenHas("Message number"); });
  }

  // Each test starts without USER and leaves it as it was.
  testsupport::EnvVar userVar{"USER", std::nullopt};
  // GoogleTest builds a new fixture object for each test, so the installation and the queued
  // script belong to one test alone.
  Installation install;

 private:
  std::vector<std::function<void()>> script_;
};

TEST_F(SetupStartup, FreshProgramStartsWithTheDefaultsAndSavesNothing) {
  const std::string before = ProgramBytes();
  ExpectMenuWithoutMessage("Main Menu");
  EXPECT_EQ(Start(), -1);
  // Colours are numbered from 1, so the loop runs up to and including ColourCount.
  for (int c = 1; c <= settings::ColourCount; ++c)
    EXPECT_EQ(settings::Colours[c], settings::DefaultColours[c]) << "colour " << c;
  EXPECT_EQ(settings::MainMenu, "Main");
  EXPECT_EQ(settings::ScreenSave, 180);
  EXPECT_EQ(settings::EntryMode, 2);
  // The shipped labels in the password fields are no passwords.
  EXPECT_EQ(settings::SystemPassword, "");
  EXPECT_EQ(settings::EntryPassword, "");
  // Attr takes the row first, then the column: 1, 1 is the corner of the user menu's window, and
  // row 25 is the status line.
  EXPECT_EQ(harness::Attr(1, 1), settings::DefaultColours[settings::UserWindow]);
  EXPECT_EQ(harness::Attr(25, 2), settings::DefaultColours[settings::StatusLine]);
  EXPECT_EQ(ProgramBytes(), before);
  EXPECT_FALSE(install.Exists("quadranx.set"));
}

TEST_F(SetupStartup, SavedRecordIsWhatTheNextStartUses) {
  // Each value differs from its default, such as 60 against 180 for ScreenSave, so a start that
  // ignored the record could not pass by chance.
  Program(Record([] {
    settings::MainMenu = "TOOLS";
    settings::Colours[settings::UserWindow] = 30;
    settings::Colours[settings::StatusLine] = 14;
    settings::ScreenSave = 60;
    settings::EntryMode = 7;
  }));
  const std::string before = ProgramBytes();
  ExpectMenuWithoutMessage("Tools Menu");
  EXPECT_EQ(Start(), -1);
  EXPECT_EQ(harness::Attr(1, 1), 30);
  EXPECT_EQ(harness::Attr(25, 2), 14);
  EXPECT_EQ(settings::ScreenSave, 60);
  EXPECT_EQ(settings::EntryMode, 7);
  EXPECT_EQ(ProgramBytes(), before);
}

TEST_F(SetupStartup, ReinitialiseRewritesTheRecordInPlaceAndWritesTheSetupFile) {
  Program(Record([] {
    settings::MainMenu = "TOOLS";
    settings::Colours[settings::UserWindow] = 30;
    settings::BatchDir = "C:\\";
    settings::ScreenSave = 0;
  }));
  // Set to a mode the save must carry over, since a rewritten file could easily come out with
  // other permissions.
  fs::permissions(install.HostPath("quadrant"), fs::perms(0750));
  const std::string before = ProgramBytes();

  ExpectMessage(102, "Setup re-intialized as requested by /I parameter");
  Key(' ');
  ExpectMenuWithoutMessage("Main Menu");
  EXPECT_EQ(Start({"/I"}), -1);

  const std::string after = ProgramBytes();
  ASSERT_EQ(after.size(), before.size());
  // The record is 488 bytes and the version text after it 13, so the record starts 501 bytes
  // before the end. What lies before and after those 488 bytes must stay the same.
  const size_t recordAt = before.size() - 13 - 488;
  EXPECT_EQ(after.substr(0, recordAt), before.substr(0, recordAt));
  EXPECT_EQ(after.substr(recordAt + 488), before.substr(recordAt + 488));
  EXPECT_EQ(ProgramRecord(), Record());
  EXPECT_EQ(fs::status(install.HostPath("quadrant")).permissions(), fs::perms(0750));
  EXPECT_EQ(install.ReadFile("quadranx.set"), ProgramRecord());
  // It holds the scrambled passwords: the owner's alone.
  EXPECT_EQ(fs::status(install.HostPath("quadranx.set")).permissions(), fs::perms(0600));
  EXPECT_EQ(harness::Attr(1, 1), settings::DefaultColours[settings::UserWindow]);

  // The next start takes the saved values and says nothing; a second /I writes the
  // same bytes again.
  ExpectMenuWithoutMessage("Main Menu");
  EXPECT_EQ(Start(), -1);
  EXPECT_EQ(ProgramBytes(), after);
  // Only the key that dismisses message 102 is queued here; without it the message would still be
  // waiting when the script ended.
  Key(' ');
  EXPECT_EQ(Start({"/I"}), -1);
  EXPECT_EQ(ProgramBytes(), after);
}

TEST_F(SetupStartup, ReinitialiseAsksTheSystemPassword) {
  const std::string password = StoredPassword("PW");
  const std::string saved = Record([&] {
    settings::MainMenu = "TOOLS";
    settings::SystemPassword = password;
  });
  Program(saved);
  const std::string before = ProgramBytes();
  // The check below looks for the first 60 of these 72 characters, which reach as far as the E of
  // Esc.
  const std::string prompt = "/I parameter requires system password.  Please enter it or Esc to abort:";

  // Esc: nothing reset, nothing saved, no message, the start goes on.
  Expect("the password question", [&] { return ScreenHas(prompt.substr(0, 60)); });
  Key(KeyEsc);
  ExpectMenuWithoutMessage("Tools Menu");
  EXPECT_EQ(Start({"/I"}), -1);
  // Esc must also withdraw the request itself, or a later step of the start could still act on it.
  EXPECT_FALSE(startup::InitRequested);
  EXPECT_EQ(ProgramBytes(), before);
  EXPECT_FALSE(install.Exists("quadranx.set"));

  // The password: reset and saved; the passwords themselves stay.
  Keys("PW\r");
  ExpectMessage(102, "Setup re-intialized");
  Key(' ');
  ExpectMenuWithoutMessage("Main Menu");
  EXPECT_EQ(Start({"/I"}), -1);
  // The main menu is back at its default, so only the password differs from a plain default
  // record.
  EXPECT_EQ(ProgramRecord(), Record([&] { settings::SystemPassword = password; }));
  EXPECT_EQ(ProgramBytes().size(), before.size());
}

TEST_F(SetupStartup, SaveThatCannotBeMadeShows903AndLosesNothing) {
  const std::string block = settings::SetupMarker + Record() + settings::VersionText;
  // Four ways to make the save fail: a version text that does not match, no marker at all, 1001
  // bytes after the block that put it out of reach of the search, and no file. An empty optional
  // stands for the missing file.
  struct Case {
    const char* name;
    std::optional<std::string> program;  // none: the program file is gone
  } cases[] = {
      {"another release", ProgramHead + settings::SetupMarker + Record() + "Quadrant 1.3 "},
      {"no block", ProgramHead},
      {"block too far from the end", ProgramHead + block + std::string(1001, 'x')},
      {"program file gone", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed before each case, so that the file found afterwards was written by this start. On
    // the first pass there is nothing to remove, which fs::remove does not treat as an error.
    fs::remove(install.HostPath("quadranx.set"));
    if (c.program)
      install.WriteFile("quadrant", *c.program);
    else
      fs::remove(install.HostPath("quadrant"));
    // The failed save is reported first, then the reset, and each message needs its own key.
    ExpectMessage(903, "Setup could not be saved.");
    Key(' ');
    ExpectMessage(102, "Setup re-intialized");
    Key(' ');
    ExpectMenuWithoutMessage("Main Menu");
    EXPECT_EQ(Start({"/I"}), -1);
    if (c.program)
      EXPECT_EQ(ProgramBytes(), *c.program);
    else
      EXPECT_FALSE(install.Exists("quadrant"));
    // The setup file is written all the same.
    EXPECT_EQ(install.ReadFile("quadranx.set"), Record());
    int leftovers = 0;
    // rfind with position 0 can match only at the start of the name, so this counts files whose
    // names begin with ".quadrant-".
    for (const auto& entry : fs::directory_iterator(install.Dir()))
      if (entry.path().filename().string().rfind(".quadrant-", 0) == 0) ++leftovers;
    EXPECT_EQ(leftovers, 0);
  }
}

TEST_F(SetupStartup, EachUserGetsTheirOwnSetupFileAndTheProgramIsNeverWritten) {
  const std::string password = StoredPassword("PW");
  // The name is stored unexpanded and resolved at each start, so USER=ann leads to ann.set and
  // USER=bob to bob.set, both from one program file.
  Program(Record([&] {
    settings::TempFileName = "%USER%";
    settings::SystemPassword = password;
  }));
  const std::string before = ProgramBytes();
  for (const char* user : {"ann", "bob"}) {
    SCOPED_TRACE(user);
    setenv("USER", user, 1);
    // A personal /I re-creates the file from the program's values without asking.
    ExpectMessage(102, "Setup re-intialized");
    Key(' ');
    ExpectMenuWithoutMessage("Main Menu");
    EXPECT_EQ(Start({"/I"}), -1);
    EXPECT_TRUE(settings::PersonalSetup);
    // The personal file is a full copy of the program's record, with the stored password and the
    // unexpanded %USER% in it.
    EXPECT_EQ(install.ReadFile(std::string(user) + ".set"), ProgramRecord());
    EXPECT_EQ(fs::status(install.HostPath(std::string(user) + ".set")).permissions(),
              fs::perms(0600));
  }
  EXPECT_EQ(ProgramBytes(), before);
  EXPECT_FALSE(install.Exists("quadranx.set"));

  // Ann's own file is read; its TempFileName and SystemDir are not taken.
  install.WriteFile("ann.set", Record([] {
    settings::MainMenu = "TOOLS";
    settings::Colours[settings::UserWindow] = 30;
    settings::TempFileName = "QUADRANX";
    settings::SystemDir = "C:\\ELSEWHERE\\";
  }));
  setenv("USER", "ann", 1);
  ExpectMenuWithoutMessage("Tools Menu");
  EXPECT_EQ(Start(), -1);
  EXPECT_EQ(harness::Attr(1, 1), 30);
  // Still the text from the program file, although ann.set says QUADRANX: a personal file cannot
  // redirect its own name.
  EXPECT_EQ(settings::TempFileName, "%USER%");
  EXPECT_EQ(settings::SystemDir, "C:\\");
  // Bob's file is the one written by his /I above, so Ann's colours and main menu must not show
  // here.
  setenv("USER", "bob", 1);
  ExpectMenuWithoutMessage("Main Menu");
  EXPECT_EQ(Start(), -1);
  EXPECT_EQ(harness::Attr(1, 1), settings::DefaultColours[settings::UserWindow]);
  EXPECT_EQ(ProgramBytes(), before);
}

TEST_F(SetupStartup, PersonalSetupFileThatIsDamagedIsReadAsFarAsItIsSound) {
  Program(Record([] { settings::TempFileName = "%USER%"; }));
  // Gives the shortened name TOO a real menu to open, so the case cut inside the field can be
  // checked by its title.
  install.WriteMenu("TOO.MNU", "type: alpha\ntitle: Too Menu\n");
  setenv("USER", "ann", 1);
  const std::string tools = Record([] { settings::MainMenu = "TOOLS"; });
  // The main menu field covers offsets 90 to 97. Keeping 98 bytes leaves it whole; keeping 93
  // leaves just "TOO", which is still taken. Where nothing usable is read, the program file's
  // "Main" stays.
  struct Case {
    const char* name;
    std::string file;
    const char* mainMenu;
    const char* title;
  } cases[] = {
      {"cut after the main menu", tools.substr(0, MainMenuAt + 8), "TOOLS", "Tools Menu"},
      // A partial last field counts when it is more than a blank.
      {"cut inside the main menu", tools.substr(0, MainMenuAt + 3), "TOO", "Too Menu"},
      {"control bytes throughout", std::string(488, '\x01'), "Main", "Main Menu"},
      {"empty", "", "Main", "Main Menu"},
      {"the record and a megabyte more", tools + std::string(1 << 20, '\xFF'), "TOOLS",
       "Tools Menu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install.WriteFile("ann.set", c.file);
    ExpectMenuWithoutMessage(c.title);
    EXPECT_EQ(Start(), -1);
    EXPECT_EQ(settings::MainMenu, c.mainMenu);
    EXPECT_EQ(harness::Attr(1, 1), settings::DefaultColours[settings::UserWindow]);
    EXPECT_EQ(install.ReadFile("ann.set"), c.file) << "a plain start wrote the setup file";
  }
}

TEST_F(SetupStartup, PersonalNameThatCannotBeUsedEndsTheProgram) {
  Program(Record([] { settings::TempFileName = "%USER%"; }));
  const std::string before = ProgramBytes();
  // The value must serve as a file name of at most eight characters without a directory or
  // extension, so "abcdefghi" fails with nine. The last case arrives as UTF-8 and is printed as
  // the single CP437 byte 84 hex.
  struct Case {
    const char* name;
    std::optional<std::string> user;  // none: unset
    std::string shown;                // the expanded value as printed (CP437)
  } cases[] = {
      {"unset", std::nullopt, ""},
      {"empty", "", ""},
      {"with a full stop", "ann.b", "ann.b"},
      {"climbing out of the directory", "..\\..\\x", "..\\..\\x"},
      {"with a slash", "a/b", "a/b"},
      {"nine characters", "abcdefghi", "abcdefghi"},
      {"a letter outside the name set", "\xC3\xA4n", "\x84n"},  // "än"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.user)
      setenv("USER", c.user->c_str(), 1);
    else
      unsetenv("USER");
    int status = Start();
    // 0 would be an ordinary end and -1 a program still running, so refusal needs a status that is
    // neither.
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1) << "the program went on";
    auto lines = hl::PrintedLines();
    // Stops the test here when the count is wrong, because the next check reads lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Blank or invalid environment variable: %USER% = " + c.shown);
    EXPECT_EQ(ProgramBytes(), before);
  }
  // Counted after all the cases, so a setup file left behind under any odd name would raise the
  // total above three.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(install.Dir())) ++files;
  EXPECT_EQ(files, 3) << "only the program and its two menus";
}

TEST_F(SetupStartup, DirectoriesThatDoNotExistAreResetOnceAndSaved) {
  fs::create_directory(install.HostPath("bat"));
  // One value for each outcome: the existing directory stays, the user menu and system directories
  // fall back to C:\, and the RAM menu and commands directories become empty.
  Program(Record([] {
    settings::BatchDir = "C:\\BAT\\";
    settings::UserMenuDirs = "MENUS";  // no drive
    settings::RamMenuDir = "C:\\RAM\\";
    settings::SystemDir = "C:\\SYS\\";
    settings::CommandsDir = "Q:\\CMD\\";  // no such drive
  }));
  const std::string before = ProgramBytes();
  ExpectMessage(905, "Setup directories are invalid, changed to initial values");
  Key(' ');
  ExpectMenuWithoutMessage("Main Menu");
  EXPECT_EQ(Start(), -1);

  const std::string record = ProgramRecord();
  EXPECT_EQ(ProgramBytes().size(), before.size());
  EXPECT_EQ(Field(record, BatchDirAt, 64), "C:\\BAT\\");
  EXPECT_EQ(Field(record, UserMenuDirsAt, 64), "C:\\");
  EXPECT_EQ(Field(record, RamMenuDirAt, 64), "");
  EXPECT_EQ(Field(record, SystemDirAt, 64), "C:\\");
  EXPECT_EQ(Field(record, CommandsDirAt, 64), "");
  EXPECT_EQ(install.ReadFile("quadranx.set"), record);

  // The values just saved must pass the check themselves, or each start would show message 905 and
  // write again.
  const std::string saved = ProgramBytes();
  ExpectMenuWithoutMessage("Main Menu");
  EXPECT_EQ(Start(), -1);
  EXPECT_EQ(ProgramBytes(), saved);
}

TEST_F(SetupStartup, PersonalDirectoriesAreResetInThePersonalFileOnly) {
  Program(Record([] { settings::TempFileName = "%USER%"; }));
  const std::string before = ProgramBytes();
  setenv("USER", "ann", 1);
  // This record carries the default TempFileName, yet the file written back below holds %USER%:
  // the name comes from the program file even when the personal file is saved.
  install.WriteFile("ann.set", Record([] { settings::RamMenuDir = "C:\\RAM\\"; }));
  ExpectMessage(905, "Setup directories are invalid");
  Key(' ');
  ExpectMenuWithoutMessage("Main Menu");
  EXPECT_EQ(Start(), -1);
  EXPECT_EQ(ProgramBytes(), before);
  const std::string personal = install.ReadFile("ann.set");
  // Asserted first, since cutting fields out of a shorter record could throw.
  ASSERT_EQ(personal.size(), 488u);
  EXPECT_EQ(Field(personal, RamMenuDirAt, 64), "");
  EXPECT_EQ(Field(personal, TempFileNameAt, 30), "%USER%");
  EXPECT_FALSE(install.Exists("quadranx.set"));
}

TEST_F(SetupStartup, EntryPasswordComesBeforeTheDirectoryCheck) {
  const std::string password = StoredPassword("IN");
  Program(Record([&] {
    settings::EntryPassword = password;
    settings::RamMenuDir = "C:\\RAM\\";
  }));
  const std::string before = ProgramBytes();
  // Esc at the entry password ends the program before anything is checked or saved.
  Expect("the entry password question",
         [] { return ScreenHas("Enter password required when entering Quadrant"); });
  // F1 reaches the help there too (this installation has no help file: message
  // 900), and the question still waits.
  Key(common::KeyF1);
  ExpectMessage(900, "Could not find help file (QUADRANT.HLP)");
  Key(' ');
  Expect("the question after the help",
         [] { return ScreenHas("Enter password required when entering Quadrant"); });
  Key(KeyEsc);
  // Leaving at the password question is an ordinary end, so the status is 0 and not -1.
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(ProgramBytes(), before);
  EXPECT_FALSE(install.Exists("quadranx.set"));

  Keys("IN\r");
  ExpectMessage(905, "Setup directories are invalid");
  Key(' ');
  ExpectMenuWithoutMessage("Main Menu");
  EXPECT_EQ(Start(), -1);
  EXPECT_EQ(Field(ProgramRecord(), RamMenuDirAt, 64), "");
  // The 40 bytes from offset 418 run up to TempFileName at 458, so they are compared in their
  // stored form, without unscrambling.
  EXPECT_EQ(ProgramRecord().substr(SystemPasswordAt, 40), Record([&] {
    settings::EntryPassword = password;
  }).substr(SystemPasswordAt, 40)) << "the passwords are saved as they were";
}

TEST_F(SetupStartup, ReentryLeavesTheDirectoriesUntested) {
  // The missing RAM directory would bring up message 905 on a fresh entry, as the second half
  // shows, so silence in the first start comes from re-entry alone.
  Program(Record([] {
    settings::BatchDir = "C:\\";
    settings::RamMenuDir = "C:\\RAM\\";  // missing
  }));
  const std::string before = ProgramBytes();
  // The restart file of a run that left the main menu with its second selection.
  menus::Path.Clear();
  // Selection 2 of the main menu is "Second", the place where the bar must be after the restart.
  menus::Path.Push("Main", 2, "");
  const harness::HandSession session = harness::MakeSession();
  // Built from the menu path in memory, so it has to be done before Start resets the program.
  const std::string restart = exec::RestartFileText() + session.tail;
  install.WriteFile(session.restartFile, restart);

  ExpectMenuWithoutMessage("Main Menu");
  // The whole argument is the single restart mark, which tells the program that it is coming back
  // and not starting afresh.
  EXPECT_EQ(Start({std::string(1, common::RestartMark)}), -1);
  EXPECT_TRUE(harness::BarOn("B Second"));
  EXPECT_EQ(ProgramBytes(), before);
  // A restart file is used up by the re-entry, which is why the second half has to write it again.
  EXPECT_FALSE(install.Exists(session.restartFile));

  // Without the marker it is a fresh entry: checked, reset, and the restart file
  // left alone.
  install.WriteFile(session.restartFile, restart);
  harness::MakeSession();
  ExpectMessage(905, "Setup directories are invalid");
  Key(' ');
  EXPECT_EQ(Start(), -1);
  EXPECT_EQ(Field(ProgramRecord(), RamMenuDirAt, 64), "");
  // Unchanged bytes show that a fresh entry neither read the file as its own nor removed it.
  EXPECT_EQ(install.ReadFile(session.restartFile), restart);
}

}  // namespace
