// The record scrambler, its keys, and asking for and comparing passwords.
#include "dialogs/password.h"

#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/status.h"
#include "dialogs/state.h"
#include "platform/process.h"
#include "screen/editor.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/setup.h"

namespace dialogs {

namespace {

// The two refusal texts in InitScrambleKeys spell out this 9, so they must change along with it.
constexpr int ScrambleKeyLength = 9;

// compare clips its range to the end of s, so a text shorter than prefix is merely unequal and an
// empty one does not throw.
bool BeginsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Bytes above 0x7E are refused whether char is signed or not: as negative numbers they fall below
// 0x20.
bool IsScrambleKey(const std::string& key) {
  if (key.size() != ScrambleKeyLength) return false;
  for (char c : key)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace

bool IsProtected(const std::string& stored) {
  return !stored.empty() && stored[0] == common::ProtectedMark;
}

// The password must not hold PasswordEnd itself, since MatchPassword cuts at the first one it
// finds.
std::string Protect(const std::string& key, const std::string& password,
                    const std::string& payload) {
  return common::ProtectedMark + Scramble(key, password + common::PasswordEnd + payload);
}

// Each key byte is rotated right by one bit and XORed into every k-th byte: with 9 key characters
// the first one covers offsets 0, 9, 18 and so on. A key byte 0x41 works as 0xA0. XOR undoes
// itself, so the same call with the same key both scrambles and restores, and the length never
// changes. An empty key returns the text as it is.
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
  // A variable set to an empty text counts as not set.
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
  // Assigned only after both values have passed, so a bad second key cannot leave a new first one
  // in force.
  MenuKey = menuKey;
  SelectionKey = selectionKey;
  error.clear();
  return true;
}

void MatchPassword(std::string& stored, std::string& typed, int mode, bool& ok) {
  const std::string& key = mode != 0 ? MenuKey : SelectionKey;
  // The first byte is dropped without a look at it; callers test IsProtected first.
  std::string plain = Scramble(key, stored.empty() ? stored : stored.substr(1));
  // The end mark belongs to the comparison, so "ABC" does not open an item whose password is
  // "ABCD".
  const std::string wanted = typed + common::PasswordEnd;
  ok = BeginsWith(plain, wanted);
  // The creator password is scrambled with SelectionKey whatever mode says.
  const std::string& creator = settings::CreatorPassword;
  if (!ok && !creator.empty() && creator[0] == common::ProtectedMark)
    ok = BeginsWith(Scramble(SelectionKey, creator.substr(1)), wanted);
  if (!ok) return;
  size_t end = plain.find(common::PasswordEnd);
  if (end == std::string::npos) {
    // Damaged: no password to hand back and no payload to trust, so the creator
    // password does not open it either.
    ok = false;
    return;
  }
  typed = plain.substr(0, end);
  stored = plain.substr(end + 1);
}

// On success remembered receives the item's own password, even if the creator password was typed,
// so it can open the next item without a prompt.
void PasswordPrompt(const std::string& prompt, std::string& stored, std::string& remembered,
                    int mode, bool& aborted) {
  aborted = false;
  if (!IsProtected(stored)) return;
  if (!remembered.empty()) {
    std::string payload = stored, plain = remembered;
    bool ok = false;
    MatchPassword(payload, plain, mode, ok);
    if (ok) {
      stored = payload;
      remembered = plain;
      return;
    }
  }
  const int colour = settings::Colours[settings::PromptWindow];
  screen::OpenWindow(screen::BottomWindow, colour);
  screen::WriteTitle(screen::TitleTopLeft, " " + prompt + " ", colour);
  const std::string exitKeys = common::KeyString(common::KeyEsc) +
                               common::KeyString(common::KeyEnter);
  for (;;) {
    std::string typed;
    int changed = 0, exitKey = 0;
    screen::EditField(typed,
                      {.row = 1,
                       .col = 2,
                       .width = 76,
                       .maxLen = PasswordLength,
                       .attr = colour,
                       .exitKeys = exitKeys,
                       .flags = screen::EditConcealed + settings::EntryMode},
                      changed, exitKey);
    if (exitKey == common::KeyEsc) {
      aborted = true;
      break;
    }
    // Only upper-case letters get through here, so a password stored with lower-case ones would
    // not match.
    typed = common::UCase(typed);
    std::string payload = stored;
    bool ok = false;
    MatchPassword(payload, typed, mode, ok);
    if (ok) {
      stored = payload;
      remembered = typed;
      break;
    }
    // Adding 128 sets the blink bit of the text attribute.
    screen::WriteTitle(screen::TitleBottomCentre, " Password entered is not correct ",
                       colour + 128);
  }
  UpdateStatusLine();
  screen::CloseWindow();
}

// Works on a copy with nothing remembered, so a protected value always brings up the prompt, and
// the payload is dropped.
bool CheckPassword(const std::string& prompt, const std::string& stored) {
  if (!IsProtected(stored)) return true;
  std::string copy = stored, remembered;
  bool aborted = false;
  PasswordPrompt(prompt, copy, remembered, 0, aborted);
  return !aborted;
}

}  // namespace dialogs
