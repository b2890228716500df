#include "toolfiles.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace tools {

namespace {

namespace fs = std::filesystem;

bool ReadStream(std::FILE* in, std::string& data) {
  data.clear();
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) data.append(buffer, n);
  return !std::ferror(in);
}

bool WriteStream(std::FILE* out, const std::string& data) {
  return std::fwrite(data.data(), 1, data.size(), out) == data.size() && std::fflush(out) == 0;
}

// Written beside the target under a fresh name and renamed over it, with the old
// file's permissions, so that a failed run keeps the old file.
bool ReplaceRegularFile(const fs::path& target, const std::string& data) {
  std::error_code error;
  const fs::file_status old = fs::status(target, error);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path temporary = target;
    temporary += ".tool-" + std::to_string(random() % 1000000);
    // "x": never an existing file, nor one a planted link points to. (Windows' C
    // library has no "x"; a name nothing stands at is taken there.)
#ifdef _WIN32
    if (fs::exists(fs::symlink_status(temporary, error))) continue;
    std::FILE* out = _wfopen(temporary.c_str(), L"wb");
#else
    std::FILE* out = std::fopen(temporary.c_str(), "wbx");
#endif
    if (!out) {
      if (fs::exists(fs::symlink_status(temporary, error))) continue;
      return false;
    }
    bool ok = WriteStream(out, data);
    ok = std::fclose(out) == 0 && ok;
    if (ok && fs::is_regular_file(old)) fs::permissions(temporary, old.permissions(), error);
    if (ok) fs::rename(temporary, target, error);
    if (!ok || error) {
      fs::remove(temporary, error);
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace

bool ReadInput(const std::string& path, std::string& data) {
  if (path == "-") return ReadStream(stdin, data);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  bool ok = ReadStream(in, data);
  std::fclose(in);
  return ok;
}

bool WriteOutput(const std::string& path, const std::string& data) {
  if (path == "-") return WriteStream(stdout, data);
  std::error_code error;
  const fs::file_status target = fs::status(path, error);
  if (fs::exists(target) && !fs::is_regular_file(target)) {
    if (fs::is_directory(target)) return false;
    // A device, a pipe, a terminal: written in place, never replaced.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = WriteStream(out, data);
    return std::fclose(out) == 0 && ok;
  }
  // The same file as standard output (/dev/stdout, /dev/fd/1 on a redirection):
  // written through it, so that the shell's redirection stays as it was.
  if (fs::exists(target) && fs::equivalent(path, "/dev/stdout", error) && !error)
    return WriteStream(stdout, data);
  // A link to a regular file stays a link: its target is replaced.
  fs::path real = path;
  if (fs::is_symlink(fs::symlink_status(path, error))) {
    real = fs::canonical(path, error);
    if (error) return false;
  }
  return ReplaceRegularFile(real, data);
}

}  // namespace tools
