// The record scrambler and its keys.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "dialogs/password.h"
#include "dialogs/state.h"

namespace {

// The round trip alone would also pass for a function that changes nothing, so the test checks the
// scrambled text against the plain one as well.
TEST(ScrambleTest, IsItsOwnInverseOnEveryByteValue) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  std::string text = all + all + "x";  // not a multiple of the key length
  // The third key brings bytes with the top bit set. Its literal is split because \x80 would
  // otherwise take the hex digits abcdef into the escape.
  for (const std::string& key : {dialogs::DefaultMenuKey, dialogs::DefaultSelectionKey,
                                 std::string("\x01\xFF\x80" "abcdef", 9)}) {
    std::string once = dialogs::Scramble(key, text);
    EXPECT_EQ(once.size(), text.size());
    EXPECT_NE(once, text);
    EXPECT_EQ(dialogs::Scramble(key, once), text);
  }
}

TEST(ScrambleTest, XorsWithTheKeyByteRotatedRight) {
  // 'A' = 41h rotates to A0h; 'B' = 42h to 21h; 'a' = 61h (odd) to B0h.
  const std::string key = "ABaABaABa";
  // XOR with zero leaves the key byte itself, so the output shows the rotated key. Eleven bytes
  // outrun the nine of the key, and positions 9 and 10 start again with A0h and 21h.
  std::string zeros(11, '\0');
  std::string out = dialogs::Scramble(key, zeros);
  const unsigned char expected[11] = {0xA0, 0x21, 0xB0, 0xA0, 0x21, 0xB0,
                                      0xA0, 0x21, 0xB0, 0xA0, 0x21};
  // The cast is needed where char is signed: A0h would otherwise compare as -96, not 160.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(static_cast<unsigned char>(out[i]), expected[i]) << i;
  EXPECT_EQ(dialogs::Scramble(key, ""), "");
}

TEST(ScrambleTest, DefaultKeysAreNinePrintableCharacters) {
  for (const std::string& key : {dialogs::DefaultMenuKey, dialogs::DefaultSelectionKey}) {
    ASSERT_EQ(key.size(), 9u);
    for (char c : key) EXPECT_TRUE(c >= 0x20 && c <= 0x7E);
  }
  EXPECT_NE(dialogs::DefaultMenuKey, dialogs::DefaultSelectionKey);
}

TEST(ScrambleTest, KeysComeFromTheEnvironment) {
  std::string error;
  // Both variables must be unset first, or a value from the caller's environment would replace the
  // defaults.
  unsetenv("QUADRANT_MENU_KEY");
  unsetenv("QUADRANT_SELECTION_KEY");
  ASSERT_TRUE(dialogs::InitScrambleKeys(error));
  EXPECT_EQ(dialogs::MenuKey, dialogs::DefaultMenuKey);
  EXPECT_EQ(dialogs::SelectionKey, dialogs::DefaultSelectionKey);

  setenv("QUADRANT_MENU_KEY", "123456789", 1);
  setenv("QUADRANT_SELECTION_KEY", "a b c d e", 1);
  ASSERT_TRUE(dialogs::InitScrambleKeys(error)) << error;
  EXPECT_EQ(dialogs::MenuKey, "123456789");
  EXPECT_EQ(dialogs::SelectionKey, "a b c d e");

  // A bad value changes neither key.
  const char* bad[] = {"12345678", "1234567890", "1234\t6789", ("1234\xC3\xA9" "6789")};
  // Two values have the wrong length and one holds a tab. The last has nine characters but ten
  // bytes.
  for (const char* value : bad) {
    // The menu key is valid and new here, so finding the old one afterwards proves that neither
    // key was stored.
    setenv("QUADRANT_MENU_KEY", "987654321", 1);
    setenv("QUADRANT_SELECTION_KEY", value, 1);
    error.clear();
    EXPECT_FALSE(dialogs::InitScrambleKeys(error)) << value;
    EXPECT_NE(error.find("QUADRANT_SELECTION_KEY"), std::string::npos);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(dialogs::MenuKey, "123456789");
    EXPECT_EQ(dialogs::SelectionKey, "a b c d e");
  }
  setenv("QUADRANT_MENU_KEY", "short", 1);
  EXPECT_FALSE(dialogs::InitScrambleKeys(error));
  EXPECT_NE(error.find("QUADRANT_MENU_KEY"), std::string::npos);

  // The keys are globals, so the defaults are loaded again for the tests that follow.
  unsetenv("QUADRANT_MENU_KEY");
  unsetenv("QUADRANT_SELECTION_KEY");
  ASSERT_TRUE(dialogs::InitScrambleKeys(error));
}

TEST(ScrambleTest, CheckPasswordPassesUnprotectedValues) {
  EXPECT_TRUE(dialogs::CheckPassword("p", ""));
  EXPECT_TRUE(dialogs::CheckPassword("p", "PLAIN"));
}

}  // namespace
