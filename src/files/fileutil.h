// DOS file-system routines shared by the whole program.
#pragma once
#include <cstdint>
#include <string>

namespace files {

// What FileStatus reports; any other value is the DOS error code of the probe.
enum FileStatusCode : int {
  FileExists = 0,
  FileNotFound = 2,          // no such file in a directory that exists
  DirectoryNotFound = 3,     // no such directory
  DriveInvalid = 15,         // the drive is not mapped
  PatternMatchesNone = 18,   // a wildcard name that matches nothing
  PatternMatches = -1,       // a wildcard name that matches something
  PatternPathNotFound = -2,  // the search for a wildcard name found no such path
};
// A FileStatusCode, or another DOS error code.
int FileStatus(const std::string& path);
int64_t FreeSpace(const std::string& path);
bool OnPath(const std::string& directory);
void ChangeDirectory(const std::string& path);
std::string CurrentDrive();
std::string CurrentDirectory(const std::string& drive);
std::string DosVersionText();
void ProgramPath(std::string& directory, std::string& name);
std::string StripLeading(const std::string& text, char c);
std::string StripTrailing(const std::string& text, char c);
std::string StripBoth(const std::string& text, char c);
void FindFirst(const std::string& pattern, int attributes, int& status);
void FindNext(int& status);
void ReadFindData(std::string& buffer, int length);
// The name and the kind of the entry found last, without reading its other details
// (a stat less per entry of a long listing).
void ReadFoundName(std::string& name, bool& directory);

// Looks for fileName along a ";"-separated directory list. mode 1 = the first
// entry only, 0 = stop at the first hit, other = every entry.
void SearchPathList(const std::string& list, const std::string& fileName, int mode,
                    std::string& foundDir, int& status, int& error);
// A path as DOS shows it on disk: host names are seen upper-cased, and a new file's
// name is too, whatever case the program asked for ("Main.MNU" is MAIN.MNU).
std::string DiskName(const std::string& path);
// The file as on disk and why a call on it failed, for a message:
// "C:\MAIN.MNU: Permission denied".
std::string FailureText(const std::string& path, int status);
// True, with the file's bytes in content, when the file exists and was read;
// false when it does not exist or cannot be read.
bool OpenForReading(const std::string& path, std::string& content);

// Every mutable global of the subsystem in one struct, so that a new process or a
// test starts them all afresh with one assignment (files::Global = {}); the names
// the code uses refer to its members.
struct Globals {
  // The find routines work on FindBuffer, the program's own 43-byte transfer area.
  std::string FindBuffer;
};
inline Globals Global;

inline std::string& FindBuffer = Global.FindBuffer;

}  // namespace files
