// Gives a program file its setup block: appends "SetupEnd", the fresh record and the
// version text. A file that already ends in a block gets the fresh record in that
// block instead, so running the tool twice never leaves two blocks.
//
//   setuptrailer FILE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "startup/setup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: setuptrailer FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  std::string file;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "setuptrailer: cannot read %s\n", path.c_str());
      return 1;
    }
    file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string block = startup::SetupBlockOf(startup::FreshSetupRecord());
  int offset = 0;
  bool atEnd = startup::FindSetupBlock(file, startup::SetupSearchDistance, offset) &&
               offset + startup::SetupRecordLength + static_cast<long>(startup::VersionText.size()) ==
                   static_cast<long>(file.size());
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  if (!out) {
    std::fprintf(stderr, "setuptrailer: cannot write %s\n", path.c_str());
    return 1;
  }
  if (atEnd)
    out.seekp(offset - static_cast<long>(startup::SetupMarker.size()));
  else
    out.seekp(0, std::ios::end);
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "setuptrailer: writing %s failed\n", path.c_str());
    return 1;
  }
  return 0;
}
