// DOS names and the find-first transfer area, apart from any host file system:
// which names DOS can show, how a search pattern matches them, and how an entry is
// laid out in the 43-byte area.
#pragma once
#include <cstdint>
#include <string>

namespace platform::dosnames {

inline constexpr int DtaLength = 43;

// Characters DOS refuses in a file name; the wildcards are handled apart.
bool BadNameChar(unsigned char c);
bool HasWildcard(const std::string& name);
bool HasBadChar(const std::string& name);
// A host name (UTF-8) DOS can see: converts to CP437 without loss and fits 8.3;
// dosName is then its upper-case CP437 form.
bool FitsDos(const std::string& hostName, std::string& dosName);
// The 11-character name and extension as DOS matches them.
std::string FcbForm(const std::string& name);
// A search pattern as DOS parses it: "*" fills the rest of its part with "?",
// characters beyond a part's width are ignored.
std::string PatternTemplate(const std::string& pattern);
bool TemplateMatches(const std::string& tmpl, const std::string& fcb);

struct Entry {
  unsigned char attribute = 0;
  uint16_t time = 0, date = 0;
  uint32_t size = 0;
  std::string name;
};
// DOS time and date words of a local time; before 1980 gives 1 January 1980.
void DosStamp(int year, int month, int day, int hour, int minute, int second, uint16_t& time,
              uint16_t& date);
void PutLe(std::string& dta, int at, uint32_t v, int bytes);
uint32_t GetLe(const std::string& dta, int at, int bytes);
// Bytes 21..42 of the area: attribute, time, date, size, name.
void FillDta(std::string& dta, const Entry& e);

}  // namespace platform::dosnames
