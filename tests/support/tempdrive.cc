/*
 * Gives each TempDrive a host directory of its own and maps DOS drive letters onto it. The drive
 * table is global, so two TempDrives alive together would clear each other's mappings.
 */
#include "support/tempdrive.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/dos.h"

namespace testsupport {

namespace fs = std::filesystem;

std::string MakeTempDir(const std::string& prefix) {
  // mkdtemp replaces the six X in place, so it needs a writable string.
  std::string tmpl = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
  char* made = mkdtemp(tmpl.data());
  EXPECT_NE(made, nullptr) << "no temporary directory for " << prefix;
  return made ? std::string(made) : std::string();
}

void WriteHost(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TempDrive::TempDrive(const std::string& prefix) : root_(MakeTempDir(prefix)) {
  platform::ClearDrives();
}

TempDrive::~TempDrive() {
  // The drive's directory may be the working directory: leave it before removing it.
  (void)!chdir("/");
  platform::ClearDrives();
  // Empty when no directory could be made: there is nothing to remove.
  if (root_.empty()) return;
  // The error_code overloads report failure without throwing filesystem_error, which would end the
  // program if it left a destructor.
  std::error_code ignored;
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

void TempDrive::Map(char letter, const std::string& sub) const {
  std::string dir = root_;
  if (!sub.empty()) {
    dir += "/" + sub;
    fs::create_directories(dir);
  }
  platform::SetDrive(letter, dir);
}

}  // namespace testsupport
