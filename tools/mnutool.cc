// mnutool: converts menu files and the keys file between their stored form and a
// readable text form (see menus/menutext.h).
//   mnutool to-mnu IN.txt OUT.MNU     (OUT ending in .KYS: the keys file)
//   mnutool to-text IN.MNU OUT.txt    (IN ending in .KYS: the keys file)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "dialogs/password.h"
#include "menus/menutext.h"

namespace {

bool ReadFile(const std::string& path, std::string& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  data = buffer.str();
  return !in.bad();
}

// Written beside the target and renamed over it, so a failed run keeps the old file.
bool WriteFile(const std::string& path, const std::string& data) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool IsKeysFile(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (auto& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return ext == ".KYS";
}

int Usage() {
  std::cerr << "usage: mnutool to-mnu IN.txt OUT.MNU|QUADRANT.KYS\n"
               "       mnutool to-text IN.MNU|QUADRANT.KYS OUT.txt\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string command = argv[1], inPath = argv[2], outPath = argv[3];
  std::string error;
  if (!dialogs::InitScrambleKeys(error)) {
    std::cerr << "mnutool: " << error << "\n";
    return 1;
  }
  std::string input, output;
  if (command != "to-mnu" && command != "to-text") return Usage();
  if (!ReadFile(inPath, input)) {
    std::cerr << "mnutool: cannot read " << inPath << "\n";
    return 1;
  }
  if (command == "to-mnu") {
    if (!menus::TextToMenuFile(input, IsKeysFile(outPath), output, error)) {
      std::cerr << inPath << ": " << error << "\n";
      return 1;
    }
  } else {
    menus::MenuFileToText(input, IsKeysFile(inPath), output);
  }
  if (!WriteFile(outPath, output)) {
    std::cerr << "mnutool: cannot write " << outPath << "\n";
    return 1;
  }
  return 0;
}
