// Temporary host directories that tests map as DOS drives, and whole host files.
#pragma once
#include <string>

namespace testsupport {

// A new directory under the system's temporary directory, its name starting with
// prefix; "" (and a failed test) when none can be made.
std::string MakeTempDir(const std::string& prefix);

// Whole host files, byte for byte. Writing makes the missing parent directories;
// reading a missing file gives "".
void WriteHost(const std::string& path, const std::string& bytes);
std::string ReadHost(const std::string& path);

// A temporary directory for drives to stand on. The drive table is emptied when
// one is made and again when it goes, so that no mapping outlives its test; going,
// it also moves the host working directory out and removes the directory with all
// it holds, even what a test left without write permission.
class TempDrive {
 public:
  explicit TempDrive(const std::string& prefix);
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& Root() const { return root_; }
  // Maps the drive to the directory, or to a sub-directory of it (made when missing).
  void Map(char letter, const std::string& sub = "") const;

 private:
  std::string root_;
};

}  // namespace testsupport
