// The packed command part of a selection and the names built from parameters.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/password.h"
#include "dialogs/state.h"
#include "maint/selform.h"
#include "menus/selection.h"

namespace {

const std::string F = "\xF9";  // field mark
const std::string L = "\xFE";  // line mark

struct PackCase {
  const char* what;
  std::string initialInput, inputPrompt;
  int mode;
  std::string commands, subMenu, expected;
};

std::string Pack(const std::string& password, const std::string& initialInput,
                 const std::string& inputPrompt, int mode, const std::string& commands,
                 const std::string& subMenu) {
  menus::Selection selection;
  selection.password = password;
  selection.initialInput = initialInput;
  selection.inputPrompt = inputPrompt;
  selection.mode = mode;
  selection.commands = commands;
  selection.subMenu = subMenu;
  return menus::Pack(selection);
}

TEST(PackSelectionTest, PlainRecords) {
  const PackCase cases[] = {
      {"commands in exit mode", "", "", 0, "DIR", "", F + F + std::string(1, '\0') + "DIR" + F},
      {"commands in shell mode", "", "", 1, "A" + L + "B", "", F + F + "\x01" "A" + L + "B" + F},
      {"a mode byte from a file", "", "", 3, "X", "", F + F + "\x03" "X" + F},
      {"sub-menu only: no mode character", "", "", 1, "", "SUB", F + F + F + "SUB"},
      {"every field", " *.TXT", "Which files", 1, "TYPE %1", "%1",
       " *.TXT" + F + "Which files" + F + "\x01" "TYPE %1" + F + "%1"},
      {"nothing at all", "", "", 0, "", "", F + F + F},
  };
  for (const PackCase& c : cases)
    EXPECT_EQ(Pack("", c.initialInput, c.inputPrompt, c.mode, c.commands, c.subMenu), c.expected)
        << c.what;
}

TEST(PackSelectionTest, ProtectedRecordsUnscrambleWithTheSelectionKey) {
  dialogs::SelectionKey = dialogs::DefaultSelectionKey;
  struct Case {
    std::string password, commands, subMenu;
  } cases[] = {{"SECRET", "DIR", ""}, {"A", "", "SUB"}, {"12345678", "X" + L + "Y", "M"}};
  for (const Case& c : cases) {
    std::string packed = Pack(c.password, "in", "ask", 1, c.commands, c.subMenu);
    std::string plain = Pack("", "in", "ask", 1, c.commands, c.subMenu);
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(packed[0], '\xAF') << c.password;
    EXPECT_EQ(packed.find(c.password), std::string::npos) << "password in clear";
    EXPECT_EQ(dialogs::Scramble(dialogs::SelectionKey, packed.substr(1)),
              c.password + "\xAE" + plain);
  }
  // A key set at start-up is the one used.
  dialogs::SelectionKey = "Zz9Yy8Xx7";
  std::string packed = Pack("PW", "", "", 0, "DIR", "");
  EXPECT_EQ(dialogs::Scramble("Zz9Yy8Xx7", packed.substr(1)),
            "PW\xAE" + F + F + std::string(1, '\0') + "DIR" + F);
  dialogs::SelectionKey = dialogs::DefaultSelectionKey;
}

TEST(HasParameterMarkerTest, Cases) {
  struct Case {
    const char* name;
    bool marker;
  } cases[] = {
      {"%1", true},      {"&1", true},    {"%0", true},    {"&9", true},     {"%A%", true},
      {"%%", true},      {"MENU%1", true}, {"A&2B", true},  {"%NAME%X", true}, {"%", false},
      {"&A", false},     {"&", false},    {"A%B", false},  {"MAIN", false},   {"", false},
      {"1%", false},     {"&&", false},   {"%&1", true},   {"&%1", true},    {"1&", false},
  };
  for (const Case& c : cases) EXPECT_EQ(maint::HasParameterMarker(c.name), c.marker) << c.name;
}

}  // namespace
