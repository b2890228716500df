#include "exec/cmdquote.h"

#include <gtest/gtest.h>

#include "common/keycodes.h"
#include "exec/batch.h"
#include "exec/state.h"
#include "exec/substitute.h"
#include "support/envvar.h"
#include "support/state.h"

namespace {

TEST(CmdQuote, ProcessorByBaseName) {
  EXPECT_TRUE(exec::IsCmdProcessor("C:\\WINDOWS\\system32\\cmd.exe"));
  EXPECT_TRUE(exec::IsCmdProcessor("CMD.EXE"));
  EXPECT_TRUE(exec::IsCmdProcessor("cmd"));
  EXPECT_FALSE(exec::IsCmdProcessor("C:\\COMMAND.COM"));
  EXPECT_FALSE(exec::IsCmdProcessor("/bin/sh"));
  EXPECT_FALSE(exec::IsCmdProcessor("C:\\tools\\notcmd.exe"));
}

TEST(CmdQuote, TypedValuesForThePlaceTheyStand) {
  struct Case {
    std::string value;
    std::string outside, inside;
  } cases[] = {
      {"plain *.txt", "plain *.txt", "plain *.txt"},
      {"a&b|c", "a^&b^|c", "a&b|c"},
      {"<in >out", "^<in ^>out", "<in >out"},
      {"(x)^y", "^(x^)^^y", "(x)^y"},
      {"100%", "100%%", "100%%"},
      {"%PATH%", "%%PATH%%", "%%PATH%%"},
      {"say \"hi\"", "say ^\"hi^\"", "say \"^\"\"hi\"^\"\""},
      {"!x!,;=", "!x!,;=", "!x!,;="},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exec::QuoteForCmd(c.value, false), c.outside) << c.value;
    EXPECT_EQ(exec::QuoteForCmd(c.value, true), c.inside) << c.value;
  }
}

TEST(CmdQuote, ALineQuotesOnlyWhatWasTyped) {
  testsupport::FreshSetup();
  exec::Parameters[0] = "a&b";
  exec::Parameters[1] = "x\"y";
  exec::ParameterLine = "a&b x\"y";
  exec::Variables[2] = "v|w";
  exec::VariableTyped[2] = true;
  exec::Variables[3] = "author&text";
  exec::VariableTyped[3] = false;
  struct Case {
    std::string line, written;
  } cases[] = {
      {"echo %0> out.txt", "echo a^&b> out.txt"},
      {"echo \"%0\" & dir", "echo \"a&b\" & dir"},
      {"echo \"%1\"", "echo \"x\"^\"\"y\""},
      {"echo %#", "echo a^&b x^\"y"},
      {"echo &2 &3", "echo v^|w author&text"},
      {"echo ^\"%0", "echo ^\"a^&b"},   // the author's escaped quote opens nothing
      {"echo ^%0", "echo a^&b"},        // an author's caret does not take the value's first
      {"echo 100%% %0", "echo 100%% a^&b"},
  };
  for (const Case& c : cases) EXPECT_EQ(exec::SubstituteForCmd(c.line), c.written) << c.line;
  exec::VariableTyped[2] = false;
}

// A variable assigned under the DOS dialect is typed text only when typed text went
// into it: the author's own value stays command syntax.
TEST(CmdQuote, AVariableIsQuotedOnlyWhenTypedTextWentIn) {
  testsupport::FreshSetup();
  exec::ParameterLine = "a&b";
  exec::SplitParameters();
  EXPECT_EQ(exec::ProcessBatchLine("&4=author&text", exec::Dialect::Dos), "");
  EXPECT_EQ(exec::ProcessBatchLine("&5=typed %0", exec::Dialect::Dos), "");
  EXPECT_EQ(exec::SubstituteForCmd("echo &4 &5"), "echo author&text typed a^&b");
  exec::VariableTyped[5] = false;
}

// Under cmd the pending keys of the re-invoking line hold nothing cmd acts on and
// no NUL (which would end cmd's line); COMMAND.COM gets them as DOS wrote them.
TEST(CmdQuote, PendingKeysTravelInTheNotationUnderCmd) {
  const std::string keys = std::string("a&b%") + common::ExtendedKey(common::ScanF1) +
                           common::ExtendedKey(common::LetterScanCodes[2]) + "@ x";
  {
    testsupport::EnvVar comspec("COMSPEC", "C:\\WINDOWS\\system32\\cmd.exe");
    EXPECT_EQ(exec::KeysForCommandLine(keys, exec::Dialect::Dos), "a@-26b@-25@+3B@C@@@-20x");
  }
  testsupport::EnvVar comspec("COMSPEC", "C:\\COMMAND.COM");
  EXPECT_EQ(exec::KeysForCommandLine(keys, exec::Dialect::Dos),
            std::string("a&b%") + common::ExtendedKey(common::ScanF1) + "@C@@ x");
}

}  // namespace
