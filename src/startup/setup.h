// Loading and saving the setup record: from the program file's trailer, the
// setup file and the personal setup file, with the defaults of a fresh program.
#pragma once
#include <string>

namespace startup {

// Sets the hooks through which the layers below reach this one (common/hooks.h).
void InstallHooks();

// The record carried by the running program's file; false when it has none.
bool ReadProgramRecord(std::string& record);

void LoadSetupDefaults(bool& reinit);
// LoadSetupDefaults over a given image record (reinit false) instead of the
// program file's.
void LoadSetupFromImage(const std::string& image, bool& reinit);
void SaveSetup();
// When permissions keep this user from changing the program file (a shared
// installation) and U: is usable: the setup is the user's own, U:\TEMPBASE.SET
// (PersonalSetup and SetupFileDir set). onlyWhenSaved: only when that file
// exists (start-up).
bool UsePersonalSetupInstead(bool onlyWhenSaved);
// Patches the record into the program file at path (a DOS path) by replacing the
// whole file; true when written.
bool WriteSetupIntoFile(const std::string& path, const std::string& record, int distance);
// The personal setup file SetupFileDir + TempBase + ".SET" over the current values,
// but for the temporary-file name and the system directory.
void ReadPersonalSetup();

}  // namespace startup
