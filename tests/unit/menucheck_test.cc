// The text form held to what the program can load and reach: what is refused,
// what is stored in the form the program accepts, and what passes untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/menufile.h"
#include "menus/state.h"
#include "menus/menutext.h"

namespace {

std::string Selections(int n, int first = 1) {
  std::string text;
  for (int i = first; i < first + n; ++i) text += "selection: S" + std::to_string(i) + "\n";
  return text;
}

std::string Keys(const std::string& letters) {
  std::string text;
  for (char c : letters) text += std::string("key: Alt-") + c + "\ncommand: echo\n";
  return text;
}

TEST(MenuCheckTest, RefusesWhatTheProgramCannotUse) {
  struct Case {
    const char* what;
    std::string text;
    bool keys;
    // Both count from 1. In a menu the header is record 1 even when the text has no line for it,
    // so the first selection is record 2. A keys file has no header, and its first key is record
    // 1.
    int line, record;
    const char* reason;
  };
  // The count cases expect the notice at the first selection past the limit. A raw line counts as
  // a selection, and the type can come from a raw header: hex 30 is the digit 0, the alpha type,
  // which allows 36.
  const Case cases[] = {
      {"menu password of 9", "password: ABCDEFGHI\n", false, 1, 1, "longer than 8"},
      {"selection password of 9", "selection: a\npassword: ABCDEFGHI\n", false, 2, 2,
       "longer than 8"},
      {"key password of 9", "key: Alt-C\npassword: ABCDEFGHI\n", true, 2, 1, "longer than 8"},
      {"blank menu password", "title: t\npassword:\n", false, 2, 1, "blank password"},
      {"blanks only", "selection: a\npassword: \\x20\\x20\n", false, 2, 2, "blank password"},
      {"control character", "selection: a\npassword: A\\x09B\n", false, 2, 2, "cannot be typed"},
      {"protected mark", "selection: a\npassword: A\xC2\xBB\n", false, 2, 2, "cannot be typed"},
      {"line mark", "password: A\xE2\x96\xA0\n", false, 1, 1, "cannot be typed"},
      {"100 selections", "type: numeric\n" + Selections(100), false, 101, 101,
       "more than 99 selections"},
      {"37 in an alpha menu", "type: alpha\n" + Selections(37), false, 38, 38, "more than 36"},
      {"37 without a type line", Selections(37), false, 37, 38, "more than 36"},
      {"raw records count", "type: alpha\n" + Selections(36) + "raw: 41F9F9F9F9\n", false, 38, 38,
       "more than 36"},
      {"raw alpha header", "rawheader: 3054\n" + Selections(37), false, 38, 38, "more than 36"},
      {"key twice", Keys("CQ") + "key: alt-c Again\n", true, 5, 3, "Alt-C given twice (line 1)"},
      {"raw key record twice", Keys("C") + "raw: 2E41F9\n", true, 3, 2, "Alt-C given twice"},
      {"record for no key", "raw: 41F9\n", true, 1, 1, "a record for no key"},
      {"long sub-menu", "selection: a\nsubmenu: ACCOUNTING\n", false, 2, 2, "opens ACCOUNTI"},
      {"no header", "noheader:\n", false, 1, 1, "without header"},
      {"tail", "title: t\ntail: 0102\n", false, 2, 2, "never read"},
      {"an error of the text", "selection: a\nbogus: 1\n", false, 2, 2, "unknown line"},
  };
  for (const auto& c : cases) {
    // Filled beforehand, so that the comparison below proves a refusal empties the output instead
    // of leaving it alone.
    std::string bytes = "untouched";
    std::vector<menus::TextNotice> notices;
    EXPECT_FALSE(menus::CheckMenuText(c.text, c.keys, bytes, notices)) << c.what;
    EXPECT_EQ(bytes, "") << c.what;
    // Fatal on a mismatch, because the checks after it index the first notice.
    ASSERT_EQ(notices.size(), 1u) << c.what;
    EXPECT_FALSE(notices[0].stored) << c.what;
    EXPECT_EQ(notices[0].line, c.line) << c.what;
    EXPECT_EQ(notices[0].record, c.record) << c.what;
    EXPECT_NE(notices[0].reason.find(c.reason), std::string::npos)
        << c.what << ": " << notices[0].reason;
  }
}

// Passwords that can be repaired are accepted, changed and reported. The expected bytes come from
// converting the corrected text, so the comparison covers the whole file. Two repairs to one
// password give two notices: "ab " loses its blank and is upper-cased.
TEST(MenuCheckTest, StoresPasswordsInTheFormThePromptGives) {
  struct Case {
    const char* what;
    std::string text, stored;  // the text, and the text whose file is written instead
    int notices;
  };
  const Case cases[] = {
      {"lower-case menu password", "title: t\npassword: secret\n", "title: t\npassword: SECRET\n",
       1},
      {"mixed-case selection password", "selection: a\npassword: MiXed1\n",
       "selection: a\npassword: MIXED1\n", 1},
      {"blank at the end", "selection: a\npassword: AB\\x20\n", "selection: a\npassword: AB\n", 1},
      {"both", "key: Alt-C\npassword: ab \n", "key: Alt-C\npassword: AB\n", 2},
  };
  for (const auto& c : cases) {
    // rfind with position 0 matches at the very start or not at all, so this picks the keys form
    // just for texts that begin with a key line.
    const bool keys = c.text.rfind("key:", 0) == 0;
    std::string bytes, wanted, error;
    std::vector<menus::TextNotice> notices;
    ASSERT_TRUE(menus::TextToMenuFile(c.stored, keys, wanted, error)) << error;
    EXPECT_TRUE(menus::CheckMenuText(c.text, keys, bytes, notices)) << c.what;
    EXPECT_EQ(bytes, wanted) << c.what;
    ASSERT_EQ(static_cast<int>(notices.size()), c.notices) << c.what;
    for (const auto& n : notices) {
      EXPECT_TRUE(n.stored) << c.what;
      // The password is on the second line of each text above.
      EXPECT_EQ(n.line, 2) << c.what;
      EXPECT_FALSE(n.remedy.empty()) << c.what;
    }
  }
}

// Texts exactly at a limit, or outside its reach, must convert to the same bytes as without the
// check and give no notice. The "first" type is not held to 36 selections, and sub-menu names with
// % or & parts pass although their text is longer than 8.
TEST(MenuCheckTest, TakesEverythingAtTheLimits) {
  const std::string cases[] = {
      "type: numeric\n" + Selections(99),
      "type: alpha\n" + Selections(36),
      "type: first\n" + Selections(37),
      "rawheader: 3254\n" + Selections(40),  // numeric, from its raw form
      "password: ABCDEFGH\nselection: a\npassword: \\x20LEAD\nsubmenu: ABCDEFGH\n",
      "selection: a\nsubmenu: SUB%1%2%3%4\nselection: b\nsubmenu: &DATE&&TIME&\n",
      "selection: a\npassword: \xC3\xA4\xC3\xB6\n",  // the prompt upper-cases A-Z only
      "",
  };
  for (const auto& text : cases) {
    std::string bytes, wanted, error;
    std::vector<menus::TextNotice> notices;
    ASSERT_TRUE(menus::TextToMenuFile(text, false, wanted, error)) << error;
    EXPECT_TRUE(menus::CheckMenuText(text, false, bytes, notices)) << text;
    // The message is built only when the expectation fails, and then there is a first notice to
    // read.
    EXPECT_TRUE(notices.empty()) << text << notices[0].reason;
    EXPECT_EQ(bytes, wanted) << text;
  }
  std::string bytes;
  std::vector<menus::TextNotice> notices;
  EXPECT_TRUE(menus::CheckMenuText(Keys("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), true, bytes, notices));
  EXPECT_TRUE(notices.empty());
}

TEST(MenuCheckTest, ReportsEveryRefusalOnce) {
  std::string text =
      "type: alpha\npassword: toolongpassword\n" + Selections(120) + "selection: last\npassword:\n";
  std::string bytes;
  std::vector<menus::TextNotice> notices;
  EXPECT_FALSE(menus::CheckMenuText(text, false, bytes, notices));
  std::vector<int> lines;
  for (const auto& n : notices) lines.push_back(n.line);
  EXPECT_EQ(lines, (std::vector<int>{2, 39, 102, 124}));
}

}  // namespace
