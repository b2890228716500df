// All user settings: the values of the 488-character setup record that rides in
// the program file, the record's layout and its defaults, and the program's place
// and temporary-file names. Every screen reads them; the setup screens edit them,
// and when they are loaded and saved is start-up's call.
#pragma once
#include <string>

namespace settings {

// The 28 colours, 1-based in record order.
enum Colour {
  MenuUpdateBar = 1, MenuUpdateDescription, MenuUpdateId, MenuUpdateTitle, MenuUpdateWindow,
  SelectionUpdateBar, SelectionUpdateDescription, SelectionUpdateId, SelectionUpdateTitle,
  SelectionUpdateWindow,
  HelpBar, HelpDescription, HelpId, HelpTitle, HelpWindow,
  SystemBar, SystemDescription, SystemId, SystemTitle, SystemWindow,
  WarningWindow, PromptWindow,
  UserBar, UserDescription, UserId, UserTitle, UserWindow,
  StatusLine,
  ColourCount = StatusLine
};
inline constexpr int DefaultColours[ColourCount + 1] = {
    0,  112, 3, 13, 11, 5, 112, 3, 13, 13, 7, 112, 3, 13, 11,
    7,  112, 3, 13, 15, 7, 64,  48, 112, 3, 13, 13, 5,  3};

inline constexpr int SetupRecordLength = 488;
inline const std::string SetupMarker = "SetupEnd";
inline const std::string VersionText = "Quadrant 1.2 ";
// Marker + record + version text: the trailer the build appends to the program.
inline constexpr int SetupBlockLength = 8 + SetupRecordLength + 13;

// Where the backward search for the version text starts, counted from the end of
// the program file. The block is the file's trailer, so its version text begins
// 13 bytes before the end: the first position tried (end - distance - 1) is exactly
// there. The 1001 positions of the search then still find a block followed by up to
// 1000 bytes that something else appended after it.
inline constexpr int SetupSearchDistance = 12;
inline constexpr int SetupSearchWindow = 1001;

// The record shipped in a fresh program file.
std::string FreshSetupRecord();
// The whole trailer around a record.
std::string SetupBlockOf(const std::string& record);
// Backward search over a program file's bytes for version text and marker; the
// offset of the record behind the marker, or false when there is no sound block.
bool FindSetupBlock(const std::string& file, int distance, int& recordOffset);

// Every field straight from a record (the first step of a load); fresh is set for
// the record of a fresh program, whose passwords count as empty.
void TakeSetupRecord(const std::string& image, bool& fresh);
// Reads the fields a record holds over the current values: a piece that is empty,
// one blank or starts with a control code keeps its value, and the creator
// password is never taken.
void ParseSetupRecord(const std::string& text);
std::string BuildSetupRecord();
// A personal setup file's record over the current values, as ParseSetupRecord; the
// temporary-file name (which found that very file) and the system directory stay
// those of the shared setup.
void ParsePersonalSetupRecord(const std::string& text);

// The values of a fresh program, which /I brings back: colours, directories, main
// menu, switches and the temporary-file name. Up to DOS 3.09 the system directory
// stays: the program cannot find its own directory there.
void SetDefaults();

// The entry modes: the editor's flags for insert and for overlay.
inline constexpr int InsertMode = 2, OverlayMode = 7;
// The two switches of the setup bar.
void ToggleRamCopy();
void ToggleEntryMode();
// A new temporary-file name; false, and nothing changed, for a personal setup,
// whose own file that name has found.
bool ChangeTempFileName(const std::string& name);

// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (settings::Global = {}); the names
// the code uses refer to its members.
struct Globals {
  int Colours[ColourCount + 1];
  int EntryMode = InsertMode;  // or OverlayMode
  int ScreenSave = 180;  // seconds, 0 = never
  int RamCopy = 0;  // -1 on
  std::string MainMenu = "Main";
  std::string SystemDir;
  std::string RamMenuDir;
  std::string UserMenuDirs;
  std::string BatchDir;
  std::string CommandsDir;
  std::string SystemPassword;
  std::string QuitPassword;
  std::string EntryPassword;
  std::string CreatorPassword;
  std::string TempFileName = "QUADRANX";
  // The program's place, its caller and its temporary-file names.
  std::string DosVersion;
  std::string ExeDir;
  std::string ExeName = "QUADRANT.EXE";
  std::string CallerBatch = "MENU.BAT";
  std::string TempBase;
  std::string SetupFileDir;
  bool PersonalSetup = false;
};
inline Globals Global;

inline int (&Colours)[ColourCount + 1] = Global.Colours;
inline int& EntryMode = Global.EntryMode;
inline int& ScreenSave = Global.ScreenSave;
inline int& RamCopy = Global.RamCopy;
inline std::string& MainMenu = Global.MainMenu;
inline std::string& SystemDir = Global.SystemDir;
inline std::string& RamMenuDir = Global.RamMenuDir;
inline std::string& UserMenuDirs = Global.UserMenuDirs;
inline std::string& BatchDir = Global.BatchDir;
inline std::string& CommandsDir = Global.CommandsDir;
inline std::string& SystemPassword = Global.SystemPassword;
inline std::string& QuitPassword = Global.QuitPassword;
inline std::string& EntryPassword = Global.EntryPassword;
inline std::string& CreatorPassword = Global.CreatorPassword;
inline std::string& TempFileName = Global.TempFileName;
inline std::string& DosVersion = Global.DosVersion;
inline std::string& ExeDir = Global.ExeDir;
inline std::string& ExeName = Global.ExeName;
inline std::string& CallerBatch = Global.CallerBatch;
inline std::string& TempBase = Global.TempBase;
inline std::string& SetupFileDir = Global.SetupFileDir;
inline bool& PersonalSetup = Global.PersonalSetup;

}  // namespace settings
