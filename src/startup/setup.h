// All user settings: the 488-character setup record that rides in the program
// file, its defaults, loading and saving.
#pragma once
#include <string>

namespace startup {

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

inline int Colours[ColourCount + 1];
inline int EntryMode = 2;    // 2 insert, 7 overlay
inline int ScreenSave = 180; // seconds, 0 = never
inline int RamCopy = 0;      // -1 on
inline std::string MainMenu = "Main";
inline std::string SystemDir, RamMenuDir, UserMenuDirs, BatchDir, CommandsDir;
inline std::string SystemPassword, QuitPassword, EntryPassword, CreatorPassword;
inline std::string TempFileName = "QUADRANX";

inline constexpr int SetupRecordLength = 488;
inline const std::string SetupMarker = "SetupEnd";
inline const std::string VersionText = "Quadrant 1.2 ";

// The record shipped in a fresh program file.
std::string FreshSetupRecord();
void LoadSetupDefaults(bool& reinit);
void ParseSetupRecord(const std::string& text);
std::string BuildSetupRecord();
void SaveSetup();
void ReadPersonalSetup();

}  // namespace startup
