// The command line: any words, as the host passes them, joined into the DOS tail
// and classified. The result must be what the words say, read one by one: /I,
// /K keys, /M caller, the restart marker, a menu name (--login is no name); "?"
// or another "/" word prints the help and ends with status 0. And keys written
// into the re-invoking line in the /K notation come back as the same keys.
//
// Input: the words, separated by NUL bytes. The last word is also taken as keys
// (CP437) for the /K round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "exec/batch.h"
#include "exec/state.h"
#include "fuzzsupport.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "screen/keyboard.h"
#include "screen/state.h"
#include "settings/setup.h"
#include "startup/main.h"

namespace {

struct Outcome {
  bool init = false, restart = false, help = false;
  std::string menu, caller = "CALLER", keys = "KEYS";
};

void Reset() {
  startup::InitRequested = false;
  startup::RestartRequested = false;
  startup::StartMenu.clear();
  settings::CallerBatch = "CALLER";
  screen::PendingKeys = "KEYS";
}

// Runs the command-line reader on host words.
Outcome Parse(const std::vector<std::string>& words, std::string& tail) {
  std::vector<char*> argv{const_cast<char*>("quadrant")};
  for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  platform::SetCommandLine(static_cast<int>(argv.size()), argv.data());
  tail = platform::CommandTail();
  Reset();
  platform::headless::Enable();
  Outcome got;
  try {
    startup::ParseCommandLine(tail);
  } catch (const platform::headless::ProcessEnded& end) {
    FUZZ_REQUIRE(end.status == 0 && !platform::headless::PrintedLines().empty());
    got.help = true;
  }
  got.init = startup::InitRequested;
  got.restart = startup::RestartRequested;
  got.menu = startup::StartMenu;
  got.caller = settings::CallerBatch;
  got.keys = screen::PendingKeys;
  return got;
}

// The same, read word by word from the tail.
Outcome Expected(const std::string& tail) {
  Outcome want;
  for (const auto& word : fuzzsupport::Split(tail, ' ')) {
    if (word.empty()) continue;
    std::string upper = common::UCase(word);
    if (word == "--login") {
      continue;  // the login switch, read before the DOS parameters
    } else if (upper == "/I") {
      want.init = true;
    } else if (word.size() == 1 && word[0] == common::RestartMark) {
      want.restart = true;
    } else if (upper.rfind("/K", 0) == 0) {
      want.keys = startup::TranslateKeys(word.substr(2));
    } else if (upper.rfind("/M", 0) == 0 && word.size() > 2) {
      want.caller = word.substr(2);
    } else if (word[0] == '/' || word == "?") {
      want.help = true;
      return want;
    } else {
      want.menu = word;
    }
  }
  return want;
}

// Keys as they come back from the /K notation of the sh dialect: extended keys
// other than Alt+letter do not travel, nor does a lone NUL at the end.
std::string Travelling(const std::string& keys) {
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '\0') {
      out += keys[i];
      continue;
    }
    if (i + 1 == keys.size()) break;
    unsigned char scan = static_cast<unsigned char>(keys[++i]);
    for (unsigned char code : common::LetterScanCodes)
      if (code == scan) out += std::string(1, '\0') + static_cast<char>(scan);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto words = fuzzsupport::Split(fuzzsupport::Bytes(data, size), '\0');
  std::string tail;
  Outcome got = Parse(words, tail);
  std::string joined;
  for (size_t i = 0; i < words.size(); ++i)
    joined += (i ? " " : "") + common::Utf8ToCp437(words[i]);
  FUZZ_REQUIRE(tail == joined);
  Outcome want = Expected(tail);
  FUZZ_REQUIRE(got.help == want.help);
  if (!want.help) {
    FUZZ_REQUIRE(got.init == want.init && got.restart == want.restart);
    FUZZ_REQUIRE(got.menu == want.menu && got.caller == want.caller && got.keys == want.keys);
  }

  // The /K round trip of pending keys. A blank would split the word (DOS splits
  // its command tail there too), so keys with one are not sent.
  const std::string keys = words.back();
  if (keys.find(' ') != std::string::npos) return 0;
  std::string line = "/K" + exec::KeysForCommandLine(keys, exec::Dialect::Sh);
  std::string host = common::Cp437ToUtf8(line);
  FUZZ_REQUIRE(host.find('\0') == std::string::npos);
  got = Parse({host}, tail);
  FUZZ_REQUIRE(!got.help && got.keys == Travelling(keys));
  return 0;
}
