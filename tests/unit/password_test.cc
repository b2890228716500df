// Stored password forms and the comparison of typed passwords with them.
#include "dialogs/password.h"
#include "dialogs/state.h"

#include <gtest/gtest.h>

#include <string>

#include "menus/menufile.h"
#include "menus/state.h"
#include "menus/menutext.h"
#include "settings/setup.h"
#include "startup/setup.h"

namespace {

using dialogs::MatchPassword;
using dialogs::Scramble;

// This mark stands unscrambled in front of a protected value, while the password end is scrambled
// with the rest and can be found only after unscrambling with the right key.
const std::string Protected = "\xAF";
const std::string End = "\xAE";

class PasswordTest : public ::testing::Test {
 protected:
  // The keys and the creator password are globals that outlive a test, so each test starts from
  // the defaults, and TearDown takes the creator password away again.
  void SetUp() override {
    dialogs::MenuKey = dialogs::DefaultMenuKey;
    dialogs::SelectionKey = dialogs::DefaultSelectionKey;
    settings::CreatorPassword.clear();
  }
  void TearDown() override { settings::CreatorPassword.clear(); }
};

// Expected bytes worked out by hand: each key byte rotated right by one bit, then
// XORed into every ninth text byte. MenuKey "Qd7#mK2vX" rotates to A8 32 9B 91 B6 A5
// 19 3B 2C, SelectionKey "p9Lw$3eRz" to 38 9C 26 BB 12 99 B2 29 3D.
struct StoredForm {
  const char* what;
  bool menuKey;
  std::string plain;
  std::string stored;
};

// BOSS shows the working: 42 xor 38 is 7A, 4F xor 9C is D3. In the header form the tenth byte, r,
// starts the key again: 72 xor A8 is DA.
TEST_F(PasswordTest, ScrambleGivesTheStoredFormsByteForByte) {
  const StoredForm forms[] = {
      {"setup password BOSS", false, "BOSS\xAE", "\x7A\xD3\x75\xE8\xBC"},
      {"menu header OPEN, first-character IDs, title Secret", true, "OPEN\xAE" "1Secret",
       "\xE7\x62\xDE\xDF\x18\x94\x4A\x5E\x4F\xDA\x57\xEF"},
      {"selection record of a protected menu", true,
       "Hidden\xF9\xF9\xF9\x01" "echo\xF9",
       "\xE0\x5B\xFF\xF5\xD3\xCB\xE0\xC2\xD5\xA9\x57\xF8\xF9\xD9\x5C"},
      {"protected selection PW", false, "PW\xAE\xF9\xF9\x01" "dir\xF9",
       "\x68\xCB\x88\x42\xEB\x98\xD6\x40\x4F\xC1"},
  };
  for (const auto& f : forms) {
    const std::string& key = f.menuKey ? dialogs::MenuKey : dialogs::SelectionKey;
    EXPECT_EQ(Scramble(key, f.plain), f.stored) << f.what;
    // XOR with the same key bytes undoes itself, so one function both scrambles and unscrambles.
    EXPECT_EQ(Scramble(key, f.stored), f.plain) << f.what;
  }
}

TEST_F(PasswordTest, AProtectedMenuFileHoldsTheseForms) {
  std::string bytes, error;
  ASSERT_TRUE(menus::TextToMenuFile(
      "type: first\ntitle: Secret\npassword: OPEN\n"
      "selection: Hidden\nmode: shell\ncommand: echo\n",
      false, bytes, error))
      << error;
  // Records are counted from 1: records[1] is the header, records[2] the selection. The selection
  // has no password of its own and so no AF; it is scrambled only because the header is protected.
  std::string records[4];
  int count = 0;
  menus::SplitRecords(bytes, records, 3, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(records[1], Protected + "\xE7\x62\xDE\xDF\x18\x94\x4A\x5E\x4F\xDA\x57\xEF");
  EXPECT_EQ(records[2], "\xE0\x5B\xFF\xF5\xD3\xCB\xE0\xC2\xD5\xA9\x57\xF8\xF9\xD9\x5C");
}

TEST_F(PasswordTest, AnEightCharacterPasswordFitsTheSetupField) {
  std::string stored = Protected + Scramble(dialogs::SelectionKey, "ABCDEFGH" + End);
  // The mark, eight characters and the password end make 10 bytes. With nothing after the end, a
  // match leaves stored empty.
  EXPECT_EQ(stored.size(), 10u);
  std::string typed = "ABCDEFGH";
  bool ok = false;
  MatchPassword(stored, typed, 0, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(typed, "ABCDEFGH");
  EXPECT_EQ(stored, "");
}

struct MatchCase {
  const char* what;
  std::string stored;  // plain form; scrambled with the key of storedMode
  // 0 scrambles the stored value with SelectionKey, anything else with MenuKey. In mode, which
  // MatchPassword is given, 0 again goes with SelectionKey and both 1 and -1 with MenuKey, so a
  // case can make the two disagree.
  int storedMode;
  std::string creator;  // plain form, "" = none
  std::string typed;
  int mode;
  bool ok;
  std::string typedAfter, storedAfter;  // when ok
};

TEST_F(PasswordTest, MatchPassword) {
  const std::string selection = "PW" + End + "\xF9\xF9\x01" "dir\xF9";
  const std::string header = "OPEN" + End + "1Secret";
  const std::string noEnd = "PWpayload";
  // A match does more than set ok: typed becomes the item's own password, even when the creator's
  // was typed, and stored shrinks to the part after the password end. So BOSS on the selection
  // turns into PW. Without a password end even the creator password is refused.
  const MatchCase cases[] = {
      {"own password", selection, 0, "", "PW", 0, true, "PW", "\xF9\xF9\x01" "dir\xF9"},
      {"wrong password", selection, 0, "", "PX", 0, false, "", ""},
      {"a prefix of it", selection, 0, "", "P", 0, false, "", ""},
      {"longer than it", selection, 0, "", "PWX", 0, false, "", ""},
      {"lower case is not upper-cased here", selection, 0, "", "pw", 0, false, "", ""},
      {"nothing typed", selection, 0, "", "", 0, false, "", ""},
      {"menu password with MenuKey", header, 1, "", "OPEN", -1, true, "OPEN", "1Secret"},
      {"menu password looked up with the other key", header, 1, "", "OPEN", 0, false, "", ""},
      {"creator password on a selection", selection, 0, "BOSS" + End, "BOSS", 0, true, "PW",
       "\xF9\xF9\x01" "dir\xF9"},
      {"creator password on a menu", header, 1, "BOSS" + End, "BOSS", -1, true, "OPEN",
       "1Secret"},
      {"own password while a creator is set", header, 1, "BOSS" + End, "OPEN", 1, true, "OPEN",
       "1Secret"},
      {"wrong password while a creator is set", header, 1, "BOSS" + End, "BOS", -1, false, "",
       ""},
      {"no password end: own password", noEnd, 0, "BOSS" + End, "PW", 0, false, "", ""},
      {"no password end: creator password", noEnd, 0, "BOSS" + End, "BOSS", 0, false, "", ""},
      {"empty password part", End + "payload", 0, "", "", 0, true, "", "payload"},
  };
  for (const auto& c : cases) {
    const std::string& key = c.storedMode ? dialogs::MenuKey : dialogs::SelectionKey;
    std::string stored = Protected + Scramble(key, c.stored);
    // The creator password is scrambled with SelectionKey whatever key the item uses, so matching
    // it on a protected menu involves both keys.
    settings::CreatorPassword =
        c.creator.empty() ? "" : Protected + Scramble(dialogs::SelectionKey, c.creator);
    const std::string before = stored;
    std::string typed = c.typed;
    // Starting from the opposite result catches a call that leaves ok unset.
    bool ok = !c.ok;
    MatchPassword(stored, typed, c.mode, ok);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(typed, c.typedAfter) << c.what;
      EXPECT_EQ(stored, c.storedAfter) << c.what;
    } else {
      // A refusal must leave both values as they were, so that the same stored value can be tried
      // again.
      EXPECT_EQ(typed, c.typed) << c.what;
      EXPECT_EQ(stored, before) << c.what;
    }
  }
}

TEST_F(PasswordTest, CreatorPasswordWithoutItsMarkerIsNoPassword) {
  // Only a stored value beginning with the marker counts as set.
  std::string stored = Protected + Scramble(dialogs::SelectionKey, "PW" + End);
  settings::CreatorPassword = Scramble(dialogs::SelectionKey, "BOSS" + End);
  std::string typed = "BOSS";
  bool ok = true;
  MatchPassword(stored, typed, 0, ok);
  EXPECT_FALSE(ok);
}

TEST_F(PasswordTest, UnprotectedValuesNeedNoPassword) {
  // The first byte decides, and none of these starts with AF. The last one starts with AE, the
  // password end, which must not be taken for the mark.
  for (const std::string stored : {"", "PLAIN", "1Title", "\xAE" "x"})
    EXPECT_TRUE(dialogs::CheckPassword("Enter password", stored)) << stored;
}

}  // namespace
