// Reading and writing the files the tools are given: "-" is standard input or
// output; an output file is replaced whole, so that a failed run keeps the old one.
#pragma once
#include <string>

namespace tools {

bool ReadInput(const std::string& path, std::string& data);
// A regular file is written under a fresh name beside it and renamed over it, with
// its permissions (through a link, its target is replaced); a device, pipe or
// terminal is written in place.
bool WriteOutput(const std::string& path, const std::string& data);

}  // namespace tools
