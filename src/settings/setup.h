// All user settings: the values of the 488-character setup record that rides in
// the program file, the record's layout and its defaults, and the program's place
// and temporary-file names. Every screen reads them; loading and saving them is
// start-up's job.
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

// The program's place, its caller and its temporary-file names.
inline std::string DosVersion;
inline std::string ExeDir;
inline std::string ExeName = "QUADRANT.EXE";
inline std::string CallerBatch = "MENU.BAT";
inline std::string TempBase;
inline std::string SetupFileDir;
inline bool PersonalSetup = false;

}  // namespace settings
