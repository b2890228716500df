// Texts cut to a frame's width: a path in them loses its middle first.
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

namespace {

TEST(FitText, PathsLoseTheirMiddleFirst) {
  const struct {
    const char* text;
    int width;
    const char* fitted;
  } cases[] = {
      {"Cannot write C:\\MAIN.MNU", 76, "Cannot write C:\\MAIN.MNU"},  // fits: unchanged
      {"Overwrite file z:\\tmp\\work\\abcdefghij\\lfn.bat", 40,
       "Overwrite file z:\\tmp\\...\\lfn.bat"},
      {"Overwrite file z:\\tmp\\work\\abcdefghij\\lfn.bat", 44,
       "Overwrite file z:\\tmp\\...\\abcdefghij\\lfn.bat"},
      // The punctuation after the path and the reason stay.
      {"Cannot write C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\MAIN.MNU: Permission denied", 50,
       "Cannot write C:\\...\\MAIN.MNU: Permission denied"},
      {"Cannot write C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\MAIN.MNU: Permission denied", 59,
       "Cannot write C:\\AAAAAAAA\\...\\MAIN.MNU: Permission denied"},
      // The longest path is the one shortened; a directory's trailing "\" stays.
      {"Copy A:\\X to Z:\\LONG\\LONGER\\LONGEST\\ now", 28, "Copy A:\\X to Z:\\...\\ now"},
      // Nothing to take from the middle, or still too long: cut at the width.
      {"Overwrite file C:\\XXXXXXXXXXXXXXXXXXXX", 20, "Overwrite file C:\\XX"},
      {"Cannot write C:\\A\\B\\VERYLONGFILENAME.TXT", 20, "Cannot write C:\\...\\"},
      {"no path here at all", 7, "no path"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    std::string fitted = common::FitText(c.text, c.width);
    EXPECT_EQ(fitted, c.fitted) << c.text << " / " << c.width;
    EXPECT_LE(common::Len(fitted), c.width) << c.text;
  }
}

}  // namespace
