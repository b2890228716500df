// DOS find-first / find-next on the drive table (drives.h).
#pragma once
#include <string>

namespace platform {

// INT 21h 4Eh/4Fh with a 43-byte transfer area: byte 21 the attribute, bytes
// 22..25 time and date, 26..29 size, 30..42 the name, zero-terminated. Names
// that do not fit 8.3 and dot-files are not reported; "." and ".." are, in
// sub-directories, when the mask asks for directories.
// deferDetails: where the directory listing tells the kind of an entry, its time,
// date, size and read-only bit are read only by CompleteFindData (the name and the
// directory bit are there at once); the search's next entries likewise.
int FindFirstFile(const std::string& pattern, int attributes, std::string& dta,
                  bool deferDetails = false);
int FindNextFile(std::string& dta);
// Fills in the details a deferring search left out of the entry the transfer area
// holds; nothing to do for any other. Valid until the search's next FindNextFile.
void CompleteFindData(std::string& dta);
// The status FindFirstFile would give, without reading the whole directory: Ok as
// soon as one entry matches.
int FindAnyFile(const std::string& pattern, int attributes);

}  // namespace platform
