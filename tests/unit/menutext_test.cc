// The readable text form of menu and keys files, both ways.
#include "menus/menutext.h"

#include <random>

#include <gtest/gtest.h>

#include "common/keycodes.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "menus/menufile.h"
#include "menus/state.h"

namespace {

using menus::JoinRecord;

std::string ToFile(const std::string& text, bool keys = false) {
  std::string bytes, error;
  EXPECT_TRUE(menus::TextToMenuFile(text, keys, bytes, error)) << error;
  return bytes;
}

// The conversion has no failure result to check: damaged bytes give a text as well, as the round
// trips below rely on.
std::string ToText(const std::string& bytes, bool keys = false) {
  std::string text;
  menus::MenuFileToText(bytes, keys, text);
  return text;
}

// Texts in the form the converter writes, so that text -> file -> text is exact.
const char* const CanonicalMenus[] = {
    "type: alpha\n"
    "title: Main - &DATE&\n"
    "\n"
    "selection: Date\n"
    "mode: exit\n"
    "command: date\n"
    "command: cal\n"
    "\n"
    "selection: List a directory\n"
    "input: C:\\UTIL\n"
    "prompt: Directory\n"
    "mode: shell\n"
    "command: ls -la %0\n"
    "command: printf '\\n'\n"
    "\n"
    "selection: Tools\n"
    "submenu: TOOLS\n",

    "type: numeric\n"
    "title: Protected \xC3\xA9t\xC3\xA9 \xE2\x95\x90\n"  // CP437 glyphs
    "password: SECRET\n"
    "\n"
    "selection: Guarded selection\n"
    "password: SEL\n"
    "mode: 5\n"
    "command: echo one\n"
    "command:\n"
    "command: echo three\n"
    "\n"
    "selection: Odd bytes \\x01\\xFF and a blank at the end\\x20\n"
    "mode: shell\n"
    "\n"
    "selection:\n"
    "input: a\\\\x41 b\\\\\\\n",

    ("type: first\n"
     "title:\n"),
};

// Starts with a blank line because the writer puts one before each entry and a keys file has no
// header lines above the first.
const char* const CanonicalKeys =
    "\n"
    "key: Alt-C Calendar\n"
    "mode: shell\n"
    "command: cal\n"
    "\n"
    "key: Alt-Q\n"
    "password: KEYPW\n"
    "mode: exit\n"
    "command: exit\n";

TEST(MenuTextTest, TextToFileToTextIsExact) {
  for (const char* text : CanonicalMenus) EXPECT_EQ(ToText(ToFile(text)), text);
  EXPECT_EQ(ToText(ToFile(CanonicalKeys, true), true), CanonicalKeys);
}

TEST(MenuTextTest, FileLayout) {
  std::string bytes = ToFile(
      "type: numeric\ntitle: T\nselection: D\ninput: i\nprompt: p\nmode: shell\n"
      "command: a\ncommand: b\nsubmenu: S\nselection: Only a menu\nsubmenu: SUB\n"
      "selection: Mode only\nmode: 2\n");
  // The fields run description, input, prompt, mode byte with commands, submenu. Commands are
  // joined by 0xFE. "Only a menu" has no mode byte at all, while "Mode only" has byte 2 and no
  // command after it.
  EXPECT_EQ(bytes, JoinRecord("2T") + JoinRecord("D\xF9i\xF9p\xF9\x01" "a\xFE" "b\xF9S") +
                       JoinRecord("Only a menu\xF9\xF9\xF9\xF9SUB") +
                       JoinRecord("Mode only\xF9\xF9\xF9\x02\xF9"));
  // Commands without a mode line run in exit mode.
  EXPECT_EQ(ToFile("selection: D\ncommand: x\n"),
            JoinRecord("0") + JoinRecord("D\xF9\xF9\xF9" + std::string(1, '\0') + "x\xF9"));
}

TEST(MenuTextTest, ProtectedFormsAreScrambledWithTheirKeys) {
  std::string bytes = ToFile(
      "type: first\ntitle: Hidden\npassword: PW\nselection: D\npassword: SP\nmode: shell\n"
      "command: c\n");
  using dialogs::MenuKey;
  using dialogs::Scramble;
  using dialogs::SelectionKey;
  // A protected selection keeps its description outside this part: the mark 0xAF is followed by
  // the password, its end mark 0xAE and the remaining fields, scrambled together with
  // SelectionKey.
  std::string packed = "\xAF" + Scramble(SelectionKey, "SP\xAE\xF9\xF9\x01" "c\xF9");
  // The header is scrambled after its mark, with the password and 0xAE in front of the type digit.
  // The selection record is scrambled whole with MenuKey and without a mark of its own, so its
  // protected part is scrambled twice, SelectionKey first.
  EXPECT_EQ(bytes, JoinRecord("\xAF" + Scramble(MenuKey, "PW\xAE" "1Hidden")) +
                       JoinRecord(Scramble(MenuKey, "D\xF9" + packed)));
}

TEST(MenuTextTest, KeysFileLayout) {
  // The scan codes are indexed from 0, so 2 is C and 16 is Q.
  std::string c(1, static_cast<char>(common::LetterScanCodes[2]));
  std::string q(1, static_cast<char>(common::LetterScanCodes[16]));
  // The lower-case alt-q is stored as Alt-Q, and an entry with just a submenu has no mode byte.
  EXPECT_EQ(ToFile("key: Alt-C Calendar\nmode: shell\ncommand: cal\nkey: alt-q\nsubmenu: X\n",
                   true),
            JoinRecord(c + "Alt-C Calendar\xF9\xF9\xF9\x01" "cal\xF9") +
                JoinRecord(q + "Alt-Q\xF9\xF9\xF9\xF9X"));
  // A keys file has no header record, so an empty text gives an empty file.
  EXPECT_EQ(ToFile("", true), "");
}

std::string Rec(const std::string& s) { return JoinRecord(s); }

TEST(MenuTextTest, DamagedFilesSurviveFileToTextToFile) {
  using dialogs::MenuKey;
  using dialogs::Scramble;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The text may take any form as long as it turns back into the same bytes. That holds for
  // contents that fit no normal line, such as a missing password end, a wrong number of fields or
  // a length that runs past the end of the file.
  const Case menus[] = {
      {"empty", ""},
      {"one byte", "\x07"},
      {"empty header", Rec("")},
      {"header type 7", Rec("7Title")},
      {"header not a digit", Rec("xTitle") + Rec("a\xF9\xF9\xF9\xF9")},
      {"protected header without password end", Rec("\xAF" + Scramble(MenuKey, "0T"))},
      {"protected header with empty password", Rec("\xAF" + Scramble(MenuKey, "\xAE" "0T"))},
      {"protected header only the mark", Rec("\xAF")},
      {"protected header, field mark in the password",
       Rec("\xAF" + Scramble(MenuKey, "P\xF9W\xAE" "0T"))},
      {"protected selection, field mark in the password",
       Rec("0T") + Rec("d\xF9\xAF" + dialogs::Scramble(dialogs::SelectionKey,
                                                        "P\xF9\xAE" "\xF9\xF9\xF9"))},
      {"record without field mark", Rec("0T") + Rec("just text")},
      {"record with three fields", Rec("0T") + Rec("d\xF9" "a\xF9" "b\xF9" "c")},
      {"record with five fields", Rec("0T") + Rec("d\xF9" "a\xF9" "b\xF9" "c\xF9" "e\xF9" "f")},
      {"empty record", Rec("0T") + Rec("")},
      {"protected selection without password end",
       Rec("0T") + Rec("d\xF9\xAF" + dialogs::Scramble(dialogs::SelectionKey, "xx"))},
      {"truncated last record", Rec("0T") + Rec("a\xF9\xF9\xF9\xF9") + std::string("\x30\x00" "ab", 4)},
      {"length past the end", std::string("\xFF\xFF", 2) + "abc"},
      {"scrambled records, damaged",
       Rec("\xAF" + Scramble(MenuKey, "P\xAE" "0T")) + Rec("plain, not scrambled") +
           Rec(Scramble(MenuKey, "good\xF9\xF9\xF9\xF9"))},
      {"damaged header, records still scrambled",
       Rec("\xAF" + Scramble(MenuKey, "no end")) + Rec(Scramble(MenuKey, "d\xF9\xF9\xF9\xF9"))},
      {"every byte in a description",
       [] {
         // Holds 255 byte values. The field mark 0xF9 is left out because it would end the
         // description early; the other marks are ordinary bytes at this place.
         std::string all;
         for (int i = 0; i < 256; ++i)
           if (i != 0xF9) all += static_cast<char>(i);
         return Rec("0" + all) + Rec(all + "\xF9" + all.substr(0, 40) + "\xF9\xF9\xF9");
       }()},
  };
  for (const auto& c : menus) {
    std::string text = ToText(c.bytes);
    std::string back, error;
    ASSERT_TRUE(menus::TextToMenuFile(text, false, back, error)) << c.what << ": " << error;
    EXPECT_EQ(back, c.bytes) << c.what << "\n" << text;
  }
  // 0x1E is the scan code of A, so the second and third cases have a label that does not fit the
  // code or does not separate the description with a blank. Neither may be tidied up on the way
  // through the text.
  const Case keys[] = {
      {"empty", ""},
      {"unknown scan code", Rec("\x01" "Alt-A\xF9\xF9\xF9\xF9")},
      {"scan code of another letter", Rec("\x1E" "Alt-B\xF9\xF9\xF9\xF9")},
      {"no blank before the description", Rec("\x1E" "Alt-AB\xF9\xF9\xF9\xF9")},
      {"no action", Rec("\x1E" "Alt-A\xF9")},
      {"no field mark", Rec("\x1E" "Alt-A")},
      {"tail", Rec("\x1E" "Alt-A\xF9\xF9\xF9\xF9") + "\x01"},
  };
  for (const auto& c : keys) {
    std::string text = ToText(c.bytes, true);
    std::string back, error;
    ASSERT_TRUE(menus::TextToMenuFile(text, true, back, error)) << c.what << ": " << error;
    EXPECT_EQ(back, c.bytes) << c.what << "\n" << text;
  }
}

TEST(MenuTextTest, RandomFilesSurviveFileToTextToFile) {
  std::mt19937 random(99);
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    // Mostly well-framed records with random contents, sometimes a random tail.
    int records = static_cast<int>(random() % 6);
    for (int r = 0; r < records; ++r) {
      std::string text(random() % 40, '\0');
      // About a quarter of the bytes are field marks, so records with too few, enough and too many
      // fields all turn up often; evenly random bytes would seldom contain one.
      for (auto& b : text) b = static_cast<char>(random() % 4 == 0 ? 0xF9 : random());
      bytes += Rec(text);
    }
    // The tail is one to three copies of a single byte, mostly too short or too large a length to
    // form a record.
    if (random() % 3 == 0) bytes += std::string(1 + random() % 3, static_cast<char>(random()));
    // The same bytes are read as a menu and as a keys file, since either reader may be given a
    // file that does not suit it.
    for (bool keys : {false, true}) {
      std::string text = ToText(bytes, keys);
      std::string back, error;
      ASSERT_TRUE(menus::TextToMenuFile(text, keys, back, error)) << error << "\n" << text;
      ASSERT_EQ(back, bytes) << text;
    }
  }
}

TEST(MenuTextTest, BadTextsAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    bool keys;
    // The beginning expected of the error message; lines count from 1.
    const char* line;
  };
  // A mode must fit one byte, so 256 is refused. The glyphs for 0xF9, 0xFE and 0xAE are refused in
  // values because those bytes separate fields, separate commands and end a password in the file.
  // Menu lines are refused in a keys text and key lines in a menu text.
  const Case cases[] = {
      {"title: x\nbogus: y\n", false, "line 2:"},
      {"no colon here\n", false, "line 1:"},
      {"type: sideways\n", false, "line 1:"},
      {"type: alpha\ntype: alpha\n", false, "line 2:"},
      {"selection: a\ntitle: late\n", false, "line 2:"},
      {"command: outside\n", false, "line 1:"},
      {"selection: a\nmode: 256\n", false, "line 2:"},
      {"selection: a\nmode: shel\n", false, "line 2:"},
      {"selection: a\nmode:\n", false, "line 2:"},
      {"selection: a\nmode: 0000\n", false, "line 2:"},
      {"selection: a\nmode: 2x\n", false, "line 2:"},
      {"selection: a\nmode: exit\nmode: shell\n", false, "line 3:"},
      {"selection: a\ncommand: x\xE2\x96\xA0y\n", false, "line 2:"},  // line mark
      {"selection: a\xE2\x88\x99" "b\n", false, "line 1:"},            // field mark
      {"selection: a\npassword: P\xC2\xAB\n", false, "line 2:"},       // password end
      {"selection: euro \xE2\x82\xAC\n", false, "line 1:"},            // not in CP437
      {"raw: 0g\n", false, "line 1:"},
      {"raw: 012\n", false, "line 1:"},
      {"tail: 00\nselection: a\n", false, "line 2:"},
      {"noheader:\nselection: a\n", false, "line 2:"},
      {"title: t\nnoheader:\n", false, "line 2:"},
      {"password: P\nrawheader: 00\n", false, "line 2:"},
      {"key: Alt-C\n", false, "line 1:"},
      {"selection: a\n", true, "line 1:"},
      {"title: t\n", true, "line 1:"},
      {"key: Ctrl-C\n", true, "line 1:"},
      {"key: Alt-1\n", true, "line 1:"},
      {"key: Alt-CX\n", true, "line 1:"},
  };
  for (const auto& c : cases) {
    // The starting value shows that a refused text leaves bytes empty, so a caller cannot count on
    // keeping earlier contents.
    std::string bytes = "untouched", error;
    EXPECT_FALSE(menus::TextToMenuFile(c.text, c.keys, bytes, error)) << c.text;
    // rfind with position 0 finds the text at the very start or not at all, so this checks a
    // prefix.
    EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.text << " -> " << error;
    EXPECT_EQ(bytes, "") << c.text;
  }
}

TEST(MenuTextTest, CommentsBlankLinesAndCarriageReturns) {
  // The comment and the empty line give no record, and the carriage return before the line feed
  // does not end up in the title.
  EXPECT_EQ(ToFile("# a comment\r\n\r\ntype: numeric\r\ntitle: T\r\n"), JoinRecord("2T"));
  // The type can also be given as its digit.
  EXPECT_EQ(ToFile("type: 1\n"), JoinRecord("1"));
}

TEST(MenuTextTest, ValueNotation) {
  struct Case {
    std::string cp437;
    std::string text;
  };
  // A backslash stands for itself unless that could be misread. In \\server the first is doubled
  // because another follows, and the second stays single before the s, which makes three. A
  // backslash before x41 or before an escape is doubled too. Of trailing blanks just the last is
  // written as \x20. Control bytes, 0x7F and 0xFF become \x escapes, and other CP437 characters
  // become UTF-8.
  const Case cases[] = {
      {"C:\\UTIL\\", "C:\\UTIL\\"},
      {"\\\\server", "\\\\\\server"},
      {"\\x41", "\\\\x41"},
      {"tab\there", "tab\\x09here"},
      {"end ", "end\\x20"},
      {"a\\ ", "a\\\\\\x20"},
      {"\\\x01", "\\\\\\x01"},
      {"  ", " \\x20"},
      {"\x82\xC9\xFF\x7F", "\xC3\xA9\xE2\x95\x94\\xFF\\x7F"},
      {std::string(1, '\0'), "\\x00"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(menus::EncodeTextValue(c.cp437), c.text) << c.text;
    std::string back, error;
    ASSERT_TRUE(menus::DecodeTextValue(c.text, back, error)) << error;
    EXPECT_EQ(back, c.cp437) << c.text;
  }
  // What the writer never produces still reads sensibly.
  std::string back, error;
  // \x4g lacks a second hex digit, \n is no escape here and the last backslash has nothing after
  // it, so all three are kept as they stand.
  ASSERT_TRUE(menus::DecodeTextValue("\\x4g \\n \\", back, error));
  EXPECT_EQ(back, "\\x4g \\n \\");
  ASSERT_TRUE(menus::DecodeTextValue("\xFF", back, error));  // not UTF-8: byte for byte
  EXPECT_EQ(back, "\xFF");
}

}  // namespace
