// The record scrambler, its keys and the password check.
#include "dialogs/password.h"

#include "common/markers.h"
#include "platform/process.h"

namespace dialogs {

namespace {

constexpr int ScrambleKeyLength = 9;

bool IsScrambleKey(const std::string& key) {
  if (key.size() != ScrambleKeyLength) return false;
  for (char c : key)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace

std::string Scramble(const std::string& key, const std::string& text) {
  std::string out = text;
  const size_t k = key.size();
  for (size_t i = 0; i < k; ++i) {
    unsigned c = static_cast<unsigned char>(key[i]);
    c = (c >> 1) | ((c & 1) << 7);
    for (size_t j = i; j < out.size(); j += k)
      out[j] = static_cast<char>(static_cast<unsigned char>(out[j]) ^ c);
  }
  return out;
}

bool InitScrambleKeys(std::string& error) {
  std::string menuKey = platform::GetEnv("QUADRANT_MENU_KEY");
  std::string selectionKey = platform::GetEnv("QUADRANT_SELECTION_KEY");
  if (menuKey.empty()) menuKey = DefaultMenuKey;
  if (selectionKey.empty()) selectionKey = DefaultSelectionKey;
  if (!IsScrambleKey(menuKey)) {
    error = "QUADRANT_MENU_KEY must be exactly 9 printable ASCII characters.";
    return false;
  }
  if (!IsScrambleKey(selectionKey)) {
    error = "QUADRANT_SELECTION_KEY must be exactly 9 printable ASCII characters.";
    return false;
  }
  MenuKey = menuKey;
  SelectionKey = selectionKey;
  error.clear();
  return true;
}

bool CheckPassword(const std::string& /*prompt*/, const std::string& stored) {
  if (stored.empty() || stored[0] != common::ProtectedMark) return true;
  // The prompt is not there yet: a protected item counts as abandoned.
  return false;
}

}  // namespace dialogs
