// The picker's ReadDirectory over generated host directories, read through the DOS
// find emulation: names with odd bytes, names that differ only in case, directories
// and files of one name, and a directory of thousands of entries. The list is
// sorted and within its limit, its width the longest name; message 904 comes
// exactly when the limit cut it; every name opens an entry of the kind listed; and
// every plain lower-case name that matches is there when nothing was cut, and up to
// the last name listed when the limit cut the list; the
// pattern test (FileStatus) finds a match exactly when the list has names.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/fileutil.h"
#include "fuzzsupport.h"
#include "picker/picker.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"

namespace {

namespace fs = std::filesystem;
namespace hl = platform::headless;

struct Entry {
  std::string name;  // host bytes
  bool directory;
};

std::string Base;
std::vector<Entry> Big;

struct PatternModel {
  const char* pattern;
  // For plain lower-case names only: whether the DOS name matches; -1 = not modelled.
  int (*matches)(const std::string& base, const std::string& ext);
};
const PatternModel Patterns[] = {
    {"*.*", [](const std::string&, const std::string&) { return 1; }},
    {"*.TXT", [](const std::string&, const std::string& e) { return e == "TXT" ? 1 : 0; }},
    {"*", [](const std::string&, const std::string& e) { return e.empty() ? 1 : 0; }},
    {"A*.*", [](const std::string& b, const std::string&) { return b[0] == 'A' ? 1 : 0; }},
    {"*.MNU", [](const std::string&, const std::string& e) { return e == "MNU" ? 1 : 0; }},
    {"?.?", [](const std::string& b, const std::string& e) {
       return b.size() == 1 && e.size() <= 1 ? 1 : 0; }},
    {"G00*.T?T", [](const std::string&, const std::string&) { return -1; }},
    {"..", [](const std::string&, const std::string&) { return -1; }},
};

// A name of lower-case letters, digits and "_" in 8.3 form: its DOS form is known.
bool Plain(const std::string& name, std::string& base, std::string& ext) {
  size_t dot = name.find('.');
  base = name.substr(0, dot);
  ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (char c : base + ext)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  for (auto* s : {&base, &ext})
    for (char& c : *s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return true;
}

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

void Make(const std::string& dir, const std::vector<Entry>& entries) {
  fs::create_directories(dir);
  for (const auto& e : entries) {
    std::string path = dir + "/" + e.name;
    if (e.directory)
      mkdir(path.c_str(), 0755);
    else
      std::ofstream(path) << "x";
  }
}

void Init() {
  Base = fuzzsupport::TempDir("fuzz_readdir");
  // Thousands of files: lower, upper and mixed spellings of some names, a few
  // directories among them.
  for (int i = 0; i < 2600; ++i) {
    char name[16];
    snprintf(name, sizeof name, "g%04d.txt", i);
    Big.push_back({name, false});
    if (i % 97 == 0) Big.push_back({AsciiUpper(name), false});
    if (i % 89 == 0) Big.push_back({"G" + std::string(name + 1), i % 2 == 0});
  }
  for (int i = 0; i < 30; ++i) Big.push_back({"d" + std::to_string(i), true});
  Make(Base + "/big", Big);
  platform::ClearDrives();
  platform::SetDrive('C', Base);
  platform::SelectDrive('C');
  for (int i = 1; i <= settings::ColourCount; ++i) settings::Colours[i] = settings::DefaultColours[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Base.empty()) Init();
  if (size < 2) return 0;
  const int options = data[0], limitByte = data[1];
  const int attributes = (options & 1) ? picker::DirectoryAttribute : 0;
  // As the picker asks: menu names are files.
  const bool dropExtension = (options & 2) && attributes == 0;
  const int where = (options >> 2) & 3;
  const PatternModel& model = Patterns[(options >> 4) & 7];
  const int limit = limitByte < 200 ? 1 + limitByte % 40 : limitByte < 230 ? 500 : 1000;

  std::vector<Entry> entries;
  std::string dosDir, hostDir;
  if (where == 2) {
    entries = Big;
    dosDir = "C:\\BIG\\";
    hostDir = Base + "/big";
  } else if (where == 3) {
    dosDir = (options & 0x80) ? "Q:\\" : "C:\\NOPE\\";
  } else {
    for (auto& part : fuzzsupport::Split(fuzzsupport::Bytes(data + 2, size - 2), '\n')) {
      if (entries.size() >= 200) break;
      bool directory = !part.empty() && part[0] == '/';
      std::string name = directory ? part.substr(1) : part;
      for (char& c : name)
        if (c == '/' || c == '\0') c = '-';
      if (name.empty() || name == "." || name == ".." || name.size() > 200) continue;
      entries.push_back({name, directory});
    }
    dosDir = "C:\\RUN\\";
    hostDir = Base + "/run";
    std::error_code ignored;
    fs::remove_all(hostDir, ignored);
    Make(hostDir, entries);
  }

  hl::Enable();
  screen::InitWindows();
  std::string message;
  hl::PushCall([&] { message = hl::RowText(23); });
  hl::PushKeys(" ");
  std::vector<std::string> names{"stale"};
  int count = -1, width = -1, status = -1;
  picker::ReadDirectory(names, count, width, limit, dosDir + model.pattern, attributes, status,
                        dropExtension);
  const bool shown = hl::ScriptDone();
  FUZZ_REQUIRE(screen::WindowCount == 0);

  FUZZ_REQUIRE(count >= 0 && count <= limit);
  FUZZ_REQUIRE(names.size() == static_cast<size_t>(count) + 1);
  FUZZ_REQUIRE(std::is_sorted(names.begin() + 1, names.end()));
  size_t longest = 0;
  for (size_t i = 1; i < names.size(); ++i) longest = std::max(longest, names[i].size());
  FUZZ_REQUIRE(static_cast<size_t>(width) == longest);
  FUZZ_REQUIRE((count > 0) == (status == 0));
  if (where == 3) FUZZ_REQUIRE(status == 3 || status == 15);
  FUZZ_REQUIRE(!shown || count == limit);
  if (shown)
    FUZZ_REQUIRE(message.find("Directory contains too many files/directories, will show first " +
                              std::to_string(limit)) != std::string::npos);

  // The pattern test before a picker opens agrees with the search it opens.
  if (attributes == 0 && std::string(model.pattern) != "..") {
    const int fileStatus = files::FileStatus(dosDir + model.pattern);
    if (where == 3)
      FUZZ_REQUIRE(fileStatus == status);
    else
      FUZZ_REQUIRE(fileStatus == (status == 0 ? -1 : 18));
  }

  std::set<std::string> listed;
  for (size_t i = 1; i < names.size(); ++i) {
    const std::string& n = names[i];
    FUZZ_REQUIRE(!n.empty() && n.size() <= 12 && n != ".");
    FUZZ_REQUIRE(n.find_first_of("abcdefghijklmnopqrstuvwxyz*?\\/ ") == std::string::npos);
    if (dropExtension) {
      FUZZ_REQUIRE(n.find('.') == std::string::npos);
      continue;
    }
    FUZZ_REQUIRE(listed.insert(n).second);  // one DOS name, one entry
    if (n == "..") {
      FUZZ_REQUIRE(attributes == picker::DirectoryAttribute);
      continue;
    }
    // What is listed opens an entry of the kind listed.
    std::string host;
    FUZZ_REQUIRE(platform::HostPath(dosDir + n, host) == 0);
    struct stat st;
    FUZZ_REQUIRE(stat(host.c_str(), &st) == 0);
    FUZZ_REQUIRE(S_ISDIR(st.st_mode) == (attributes == picker::DirectoryAttribute));
  }

  // Every plain name that matches, unless another spelling stands for it.
  if (dropExtension || where == 3) return 0;
  std::multiset<std::string> spellings;
  for (const auto& e : entries) spellings.insert(AsciiUpper(e.name));
  size_t expected = 0;
  bool complete = count < limit;
  for (const auto& e : entries) {
    std::string base, ext;
    if (!Plain(e.name, base, ext) || spellings.count(AsciiUpper(e.name)) != 1) continue;
    int match = model.matches(base, ext);
    if (match < 0) break;
    if (!match || e.directory != (attributes == picker::DirectoryAttribute)) continue;
    ++expected;
    // Cut at the limit, the list holds the first names in order: every one up to
    // the last listed.
    const std::string dos = ext.empty() ? base : base + "." + ext;
    if (complete || (count > 0 && dos <= names.back())) FUZZ_REQUIRE(listed.count(dos) == 1);
  }
  if (expected > static_cast<size_t>(limit)) FUZZ_REQUIRE(shown);
  return 0;
}
