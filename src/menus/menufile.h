// Menu files and the keys file (length-prefixed records), and the menu table.
#pragma once
#include <cstdint>
#include <string>

namespace menus {

inline constexpr int MaxSelections = 99;
// An alpha-numeric menu has IDs A..Z and 0..9 only.
inline constexpr int MaxAlphaSelections = 36;
// The batch builder takes the first 8 characters of a sub-menu name.
inline constexpr int SubMenuNameLength = 8;
// No sound menu file comes near this (100 records of at most 65537 bytes); a larger
// one is not read into memory.
inline constexpr int64_t MaxMenuFileBytes = 16 * 1024 * 1024;
inline constexpr int MaxLevels = 10;
// The programmable keys Alt-A..Alt-Z.
inline constexpr int KeyCount = 26;
inline const std::string KeysFileName = "QUADRANT.KYS";

// The menu table, the key table and the menu path are members of menus::Global
// (menus/state.h).

// What a load found of a file, so that a save can tell whether someone else has
// changed the file since.
struct FileStamp {
  std::string fileName;  // as loaded ("MAIN.MNU", "QUADRANT.KYS"); "" = nothing read
  bool exists = false;
  int64_t size = 0;
  uint64_t checksum = 0;
  // The file is there but could not be read as one: it is never written over.
  bool unreadable = false;
};

// What a menu file holds: header and entries 1..count, each a description and its
// packed selection. The keys file is one too: the 26 keys' labels and actions,
// with no header.
struct Menu {
  std::string title;
  int idType = 0;
  std::string password;  // "" = not protected
  int count = 0;
  std::string descriptions[MaxSelections + 1];
  std::string commands[MaxSelections + 1];
  int width = 0;    // of the longest description, as the list shows them
  FileStamp stamp;  // what the last load of its file read
};
// A key table with every key undefined and unlabelled.
Menu EmptyKeyTable();
// The entry at (1..count + 1) is the new one; those from at on move one up.
void InsertEntry(Menu& menu, int at, const std::string& description, const std::string& packed);
void ReplaceEntry(Menu& menu, int at, const std::string& description, const std::string& packed);
// Takes entry at out; the entries after it move one down.
void RemoveEntry(Menu& menu, int at);
// For i from first to last by step (+1 or -1): element i receives element i + step.
void ShiftEntries(std::string entries[], int first, int last, int step);

uint64_t Checksum(const std::string& bytes);
FileStamp StampOf(const std::string& fileName, bool exists, const std::string& bytes);
// Whether the stamp is the one of that file (names compared as DOS does, in any case).
bool StampNames(const FileStamp& stamp, const std::string& fileName);
// Same existence, size and checksum.
bool SameContent(const FileStamp& a, const FileStamp& b);

// The password a selection run brings: the level it opens takes it.
void SetPasswordInForce(const std::string& password);

// result: 0 loaded, -1 not found, 1 password abandoned, 2 unusable name or path.
void LoadMenuFile(const std::string& name, std::string& candidatePassword, int& result);

// A directory as the start of a path: "\\" added unless it ends in one or in ":".
std::string WithBackslash(const std::string& dir);

// Whether a RAM copy of a file of fileSize bytes is made with freeBytes free in
// ramDir: with 3000 bytes to spare, or just fitting when ramDir lies on another
// drive than batchDir.
bool RamCopyFits(int64_t freeBytes, int64_t fileSize, const std::string& ramDir,
                 const std::string& batchDir);

// Splits a whole file into its records, records[1..count] (the array holds
// maxRecords + 1 entries); stops after maxRecords records or at a record that runs
// past the end. Returns false when the file was damaged: a record or its length ran
// past the end (the sound records before it are still given).
bool SplitRecords(const std::string& data, std::string records[], int maxRecords, int& count);
// Reads the record starting at byte pos (0-based) and moves pos behind it. False,
// with pos unchanged, at the end of the data or when the record runs past it.
bool NextRecord(const std::string& data, size_t& pos, std::string& record);
// 2-byte little-endian length + text. A record holds at most 65535 bytes; longer
// text is cut there, so that the file stays readable.
std::string JoinRecord(const std::string& text);
inline constexpr int MaxRecordLength = 65535;

}  // namespace menus
