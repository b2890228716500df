// The temporary-file name resolved and the setup directories checked, with what
// start-up tells when they are unusable.
#pragma once

namespace startup {

// TempFileName with its environment references expanded gives TempBase and the
// setup file's place; a name that is no usable one ends the start with its line.
void ResolveTempName();
// Directories that no longer exist get their initial values; the user is told and
// the setup saved.
void CheckSetupDirectories();

}  // namespace startup
