// Where the program and its files are: its version of DOS and its own file, the
// batch that calls it, the temporary-file names, the personal setup and the setup
// directories. Start-up decides when each is taken; the values are set here.
#pragma once
#include <string>

namespace settings {

// The directory of a personal setup file, the user's own drive.
inline const std::string PersonalSetupDir = "U:\\";

// The running system's version, which the defaults depend on.
void TakeDosVersion();
// The program's own directory and file name; false when there is none.
bool LocateProgramFile();
// The batch that started the program (/M), which an exit-mode run calls again.
void NameCallerBatch(const std::string& batch);

// Where a temporary-file name, its references expanded, splits into directory and
// base name: the place of its last ":" or "\" (0 without one), or -1 when it is no
// usable name (the base must be 1 to 8 file-name characters).
int TempNameSplit(const std::string& name);
// The base name, the setup file's directory and whether the setup is personal (a
// base other than the default's, made by the environment), from the temporary-file
// name with its references expanded; false, and nothing changed, when it is no
// usable name.
bool TakeTempName(const std::string& expanded);
// From now on the setup is this user's own: PersonalSetupDir + TempBase + ".SET".
void MakeSetupPersonal();

// The empty batch, user-menu and system directories become the program's.
void DefaultDirectories();
// dir becomes defaultDir when it names no directory; changed is then raised.
void ProbeDirectory(std::string& dir, const std::string& defaultDir, bool& changed);
// Each setup directory that names no directory gets its initial value (the first
// entry of the user-menu list stands for the list); true when one changed.
bool ResetMissingDirectories();
// The login set beside the program, for a login menu whose setup keeps the
// default main menu: it offers no way to a shell.
void UseLoginMenus();

}  // namespace settings
