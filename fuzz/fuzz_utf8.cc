// UTF-8 to CP437 at the host boundary, and the text form's value notation.
// Any bytes convert without reading past their end, one CP437 character for each
// UTF-8 sequence or stray byte; every CP437 text survives the way out and back
// (as host text and as screen text, where NUL shows as a blank); "lossless" is
// false exactly when a character CP437 lacks was met; and a value written in the
// text form reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/cp437.h"
#include "fuzzsupport.h"
#include "menus/menutext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzzsupport::Bytes(data, size);

  // Walk the input as the converter should: sequences and stray bytes.
  size_t characters = 0;
  bool representable = true;
  for (size_t i = 0; i < size;) {
    char32_t cp = 0;
    int length = common::Utf8SequenceLength(data + i, size - i, &cp);
    FUZZ_REQUIRE(length <= static_cast<int>(size - i));
    if (length > 0) {
      if (common::Cp437FromCodePoint(cp) < 0) representable = false;
      i += static_cast<size_t>(length);
    } else {
      ++i;
    }
    ++characters;
  }
  bool lossless = true;
  const std::string cp437 = common::Utf8ToCp437(bytes, &lossless);
  FUZZ_REQUIRE(cp437.size() == characters && lossless == representable);
  FUZZ_REQUIRE(common::Utf8ToCp437(bytes) == cp437);

  // CP437 out to the host and back.
  for (const std::string& text : {bytes, cp437}) {
    bool back = true;
    FUZZ_REQUIRE(common::Utf8ToCp437(common::Cp437ToUtf8(text), &back) == text && back);
    std::string shown = text;
    for (auto& c : shown)
      if (c == '\0') c = ' ';
    FUZZ_REQUIRE(common::Utf8ToCp437(common::Cp437ToUtf8Display(text)) == shown);
  }

  // The text form's notation, both ways.
  std::string decoded, error;
  FUZZ_REQUIRE(menus::DecodeTextValue(menus::EncodeTextValue(bytes), decoded, error) &&
               decoded == bytes);
  if (menus::DecodeTextValue(bytes, decoded, error)) {
    std::string again;
    FUZZ_REQUIRE(menus::DecodeTextValue(menus::EncodeTextValue(decoded), again, error) &&
                 again == decoded);
  } else {
    FUZZ_REQUIRE(error.rfind("character U+", 0) == 0);
  }
  return 0;
}
