/*
 * Draws boxes, windows, titles and blocks on the headless platform and checks the result cell by
 * cell. The fixture switches the platform on and empties the window stack before a test; the test
 * then draws, reads characters and attributes back, and compares them with CP437 bytes or an
 * earlier snapshot. The stack is global, seen through WindowCount and CurrentWindow. Rows run from
 * 1 to 25 and columns from 1 to 80, while positions in the strings read back start at 0.
 */
#include "screen/windows.h"
#include "screen/state.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "platform/video.h"

namespace {

namespace hl = platform::headless;

// Tests count on the state SetUp leaves: no window open, and blank cells of attribute 7, which is
// what the checks outside a drawn rectangle compare with.
class Windows : public testing::Test {
 protected:
  void SetUp() override {
    hl::Enable();
    screen::InitWindows();
  }

  // Unsigned, so that a frame byte such as 0xDA compares equal to the table value; as a signed
  // char it would be negative.
  static unsigned char Ch(int row, int col) { return platform::CellAt(row, col).ch; }
  // A screen row as CP437 bytes, one per column.
  static std::string Row(int row) {
    std::string s;
    for (int c = 1; c <= 80; ++c) s += static_cast<char>(Ch(row, c));
    return s;
  }

  // Every cell a different character and attribute, so that a restore is seen.
  static void Pattern() {
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        // The letter moves by 1 from column to column and by 7 from row to row, so a block put
        // back one cell off shows. Cell (1, 1) gets 'A' + 8, an 'I'.
        char ch = static_cast<char>('A' + (r * 7 + c) % 26);
        // Runs from 1 to 100 and is never 0, which lets a shadow's attribute 0 be told from an
        // untouched cell.
        char at = static_cast<char>(1 + (r + c) % 100);
        platform::PutCells(r, c, &ch, &at, 1);
      }
  }

  // Two bytes for a cell, character then attribute, row after row: 4000 bytes, with the character
  // of cell (r, c) at 2 * ((r - 1) * 80 + c - 1).
  static std::string Snapshot() {
    std::string s;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        platform::Cell cell = platform::CellAt(r, c);
        s += static_cast<char>(cell.ch);
        s += static_cast<char>(cell.attr);
      }
    return s;
  }
};

struct StyleCase {
  int border;
  unsigned char tl, top, tr, left, right, bl, bottom, br;
};

class BoxStyles : public Windows, public testing::WithParamInterface<StyleCase> {};

TEST_P(BoxStyles, DrawsTheFrameOfTheStyle) {
  const StyleCase& s = GetParam();
  // Height 4 and width 6 from (3, 5) give rows 3 to 6 and columns 5 to 10, the bounds the checks
  // below use.
  screen::DrawBox(screen::AllSides, 3, 5, 4, 6, 0x1E, s.border, screen::LeaveInside);
  EXPECT_EQ(Ch(3, 5), s.tl);
  EXPECT_EQ(Ch(3, 6), s.top);
  EXPECT_EQ(Ch(3, 9), s.top);
  EXPECT_EQ(Ch(3, 10), s.tr);
  EXPECT_EQ(Ch(4, 5), s.left);
  EXPECT_EQ(Ch(5, 5), s.left);
  EXPECT_EQ(Ch(4, 10), s.right);
  EXPECT_EQ(Ch(6, 5), s.bl);
  EXPECT_EQ(Ch(6, 7), s.bottom);
  EXPECT_EQ(Ch(6, 10), s.br);
  EXPECT_EQ(hl::AttrAt(6, 10), 0x1E);
  // Nothing outside the rectangle.
  EXPECT_EQ(Ch(3, 11), ' ');
  EXPECT_EQ(Ch(7, 5), ' ');
  EXPECT_EQ(Ch(2, 5), ' ');
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxStyles,
    testing::Values(
        StyleCase{screen::SingleBorder, 0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},
        StyleCase{screen::DoubleBorder, 0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},
        StyleCase{screen::DoubleSidesBorder, 0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},
        StyleCase{screen::SingleSidesBorder, 0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},
        StyleCase{screen::MarkedBorder, 0x11, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC}));

// A corner belongs to both sides that meet in it: LeftSide alone draws T and L, TopSide alone T
// and U. The values 0 and 16 draw the whole frame, as AllSides does.
struct SidesCase {
  int sides;
  // Rows of the 4 x 5 box at (2, 2) as they should read ('.' = untouched).
  const char* rows[4];
};

class BoxSides : public Windows, public testing::WithParamInterface<SidesCase> {};

TEST_P(BoxSides, DrawsOnlyTheSidesAsked) {
  const SidesCase& c = GetParam();
  screen::FillBlock(1, 1, 10, 10, ".", 7);
  screen::DrawBox(c.sides, 2, 2, 4, 5, 7, screen::SingleBorder, screen::LeaveInside);
  for (int r = 0; r < 4; ++r) {
    std::string want;
    for (const char* p = c.rows[r]; *p; ++p) {
      switch (*p) {
        case 'T': want += "\xDA"; break;
        case 'U': want += "\xBF"; break;
        case 'L': want += "\xC0"; break;
        case 'J': want += "\xD9"; break;
        case '-': want += "\xC4"; break;
        case '|': want += "\xB3"; break;
        default: want += *p;
      }
    }
    std::string got;
    for (int col = 2; col <= 6; ++col) got += static_cast<char>(Ch(2 + r, col));
    EXPECT_EQ(got, want) << "sides " << c.sides << " row " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoxSides,
    testing::Values(SidesCase{screen::AllSides, {"T---U", "|...|", "|...|", "L---J"}},
                    SidesCase{0, {"T---U", "|...|", "|...|", "L---J"}},
                    SidesCase{16, {"T---U", "|...|", "|...|", "L---J"}},
                    SidesCase{screen::TopSide, {"T---U", ".....", ".....", "....."}},
                    SidesCase{screen::BottomSide, {".....", ".....", ".....", "L---J"}},
                    SidesCase{screen::LeftSide, {"T....", "|....", "|....", "L...."}},
                    SidesCase{screen::RightSide, {"....U", "....|", "....|", "....J"}}));

// A height or width of 1 has no room for two corners, and a style may draw no frame. The whole
// rectangle is then blanked in the given attribute, although LeaveInside was asked.
TEST_F(Windows, BoxThatCannotHaveAFrameIsFilledWithBlanks) {
  struct {
    int height, width, border;
  } cases[] = {{1, 6, screen::SingleBorder},
               {4, 1, screen::SingleBorder},
               {4, 6, screen::NoBorder},
               {4, 6, 6}};  // no such style
  for (auto& c : cases) {
    screen::FillBlock(1, 1, 10, 10, "x", 7);
    screen::DrawBox(screen::AllSides, 2, 2, c.height, c.width, 0x4F, c.border, screen::LeaveInside);
    for (int r = 2; r < 2 + c.height; ++r)
      for (int col = 2; col < 2 + c.width; ++col) {
        EXPECT_EQ(Ch(r, col), ' ');
        EXPECT_EQ(hl::AttrAt(r, col), 0x4F);
      }
    EXPECT_EQ(Ch(2 + c.height, 2), 'x');
  }
}

// The inside of this box is rows 3 to 4 and columns 3 to 5. The first draw must leave its x there,
// or the blanks seen after the second would prove nothing.
TEST_F(Windows, ClearInsideBlanksTheInterior) {
  screen::FillBlock(1, 1, 10, 10, "x", 7);
  screen::DrawBox(screen::AllSides, 2, 2, 4, 5, 7, screen::DoubleBorder, screen::LeaveInside);
  EXPECT_EQ(Ch(3, 3), 'x');
  screen::DrawBox(screen::AllSides, 2, 2, 4, 5, 7, screen::DoubleBorder, screen::ClearInside);
  EXPECT_EQ(Ch(3, 3), ' ');
  EXPECT_EQ(Ch(4, 5), ' ');
}

TEST_F(Windows, EightWindowsOpenAndTheNinthEndsTheProgram) {
  for (int i = 1; i <= 8; ++i)
    screen::OpenWindow({.row = i, .col = i, .height = 5, .width = 10}, 7);
  EXPECT_EQ(screen::WindowCount, 8);
  EXPECT_EQ(screen::CurrentWindow, 8);
  // Ending the program shows up as a ProcessEnded exception on the headless platform, so a normal
  // return from OpenWindow is the failure.
  try {
    screen::OpenWindow({.row = 10, .col = 10, .height = 5, .width = 10}, 0x1F);
    FAIL() << "the ninth window opened";
  } catch (const hl::ProcessEnded& e) {
    EXPECT_NE(e.status, 0);
  }
  auto lines = hl::PrintedLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Too many windows - increase number of dimensioned windows to: 9");
  // Windows 1 to 5 all covered row 5, yet it reads blank in attribute 7: the screen was cleared on
  // the way out.
  EXPECT_EQ(Row(5), std::string(80, ' '));
  EXPECT_EQ(hl::AttrAt(5, 5), 7);
}

TEST_F(Windows, ClosingWithNoWindowEndsTheProgram) {
  try {
    screen::CloseWindow();
    FAIL() << "closed a window that was not there";
  } catch (const hl::ProcessEnded& e) {
    EXPECT_NE(e.status, 0);
  }
  auto lines = hl::PrintedLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "NO WINDOW TO REMOVE");
}

TEST_F(Windows, ClosingRestoresWhatWasUnderIncludingTheShadow) {
  // The last two cases reach past the screen. A left shadow at column 1 would fall on columns -1
  // and 0, and the window from row 22 and column 75 would run to row 27 and column 86, so saving
  // and restoring must cut at the same edges.
  struct {
    int row, col, shadow, explode;
  } cases[] = {{5, 10, screen::NoShadow, screen::NoExplode},
               {5, 10, screen::ShadowLeft, screen::NoExplode},
               {5, 10, screen::ShadowRight, screen::Explode},
               {20, 1, screen::ShadowLeft, screen::Explode},
               {22, 75, screen::ShadowRight, screen::NoExplode}};
  for (auto& c : cases) {
    Pattern();
    std::string before = Snapshot();
    screen::OpenWindow({.row = c.row, .col = c.col, .height = 6, .width = 12}, 0x1F,
                       {.border = screen::DoubleBorder, .shadow = c.shadow, .explode = c.explode});
    // Without this a window that drew nothing would pass the restore check below.
    EXPECT_NE(Snapshot(), before);
    screen::CloseWindow();
    EXPECT_EQ(Snapshot(), before) << "window at " << c.row << "," << c.col << " shadow "
                                  << c.shadow;
    EXPECT_EQ(screen::WindowCount, 0);
    EXPECT_EQ(screen::CurrentWindow, 0);
  }
}

TEST_F(Windows, ShadowIsBlackOnBlackOnTheSideAsked) {
  Pattern();
  screen::OpenWindow({.row = 5, .col = 10, .height = 4, .width = 8}, 0x1F,
                     {.shadow = screen::ShadowRight});  // frame rows 5..8, cols 10..17
  // Right: two columns beside rows 6..8; below: row 9 from column 12, 8 wide.
  for (int r = 6; r <= 8; ++r) {
    EXPECT_EQ(hl::AttrAt(r, 18), 0);
    EXPECT_EQ(hl::AttrAt(r, 19), 0);
  }
  // The shadow starts one row below the top of the frame, so row 5 keeps its pattern, whose
  // attributes are never 0.
  EXPECT_NE(hl::AttrAt(5, 18), 0);
  EXPECT_EQ(hl::AttrAt(9, 12), 0);
  EXPECT_EQ(hl::AttrAt(9, 19), 0);
  EXPECT_NE(hl::AttrAt(9, 11), 0);
  EXPECT_NE(hl::AttrAt(9, 20), 0);
  screen::CloseWindow();

  Pattern();
  screen::OpenWindow({.row = 5, .col = 10, .height = 4, .width = 8}, 0x1F,
                     {.shadow = screen::ShadowLeft});
  // Now the two columns are 8 and 9, left of the frame, and the row below runs from column 8 to
  // 15, so column 16 stays bare although the frame reaches 17.
  for (int r = 6; r <= 8; ++r) {
    EXPECT_EQ(hl::AttrAt(r, 8), 0);
    EXPECT_EQ(hl::AttrAt(r, 9), 0);
  }
  EXPECT_EQ(hl::AttrAt(9, 8), 0);
  EXPECT_EQ(hl::AttrAt(9, 15), 0);
  EXPECT_NE(hl::AttrAt(9, 16), 0);
  screen::CloseWindow();
}

TEST_F(Windows, ExplodingEndsWithTheSameFrame) {
  screen::OpenWindow({.row = 3, .col = 4, .height = 9, .width = 30}, 0x1F,
                     {.border = screen::DoubleBorder});
  std::string plain = Snapshot();
  // Closed before the second open, so that both snapshots show one window over the same
  // background.
  screen::CloseWindow();
  screen::OpenWindow({.row = 3, .col = 4, .height = 9, .width = 30}, 0x1F,
                     {.border = screen::DoubleBorder, .explode = screen::Explode});
  EXPECT_EQ(Snapshot(), plain);
  screen::CloseWindow();
}

TEST_F(Windows, WindowWithoutSaveUnderStaysVisible) {
  screen::OpenWindow({.row = 3, .col = 3, .height = 5, .width = 10}, 0x1F,
                     {.saveUnder = screen::NoSaveUnder});
  std::string drawn = Snapshot();
  // With NoSaveUnder there is nothing to put back: closing takes the window off the stack and
  // leaves its cells.
  screen::CloseWindow();
  EXPECT_EQ(Snapshot(), drawn);
  EXPECT_EQ(screen::WindowCount, 0);
}

TEST_F(Windows, CurrentWindowRules) {
  screen::OpenWindow({.row = 1, .col = 1, .height = 10, .width = 40}, 7);  // A
  screen::OpenWindow({.row = 5, .col = 5, .height = 10, .width = 40}, 7);  // B
  EXPECT_EQ(screen::CurrentWindow, 2);
  // CloseWindow takes the newest window, not the current one, so B goes and A stays current.
  screen::CurrentWindow = 1;
  screen::CloseWindow();  // B, while A is current
  EXPECT_EQ(screen::CurrentWindow, 1);
  EXPECT_EQ(screen::WindowCount, 1);

  screen::OpenWindow({.row = 5, .col = 5, .height = 10, .width = 40}, 7);  // B again, current
  screen::CloseWindow();
  EXPECT_EQ(screen::CurrentWindow, 1);
  screen::CloseWindow();
  EXPECT_EQ(screen::CurrentWindow, 0);
}

TEST_F(Windows, OutputRelativeToTheCurrentWindow) {
  screen::OpenWindow({.row = 4, .col = 11, .height = 6, .width = 20}, 0x1F);
  // Row and column are offsets from the frame's corner: (1, 2) lands at 4 + 1 and 11 + 2, so row
  // 5, column 13.
  screen::WriteInWindow(1, 2, "abc", 0x1E);
  EXPECT_EQ(Row(5).substr(12, 3), "abc");
  EXPECT_EQ(hl::AttrAt(5, 13), 0x1E);
  EXPECT_EQ(hl::AttrAt(5, 16), 0x1F);

  // A text as wide as the window is centred at column 0, over the frame.
  screen::WriteCentred(2, std::string(20, '#'), 0x1F);
  EXPECT_EQ(Row(6).substr(10, 20), std::string(20, '#'));
  // (20 - 2) / 2 is 9, so the text starts 9 columns into the window, at column 20.
  screen::WriteCentred(3, "ab", 0x1F);
  EXPECT_EQ(Row(7).substr(10 + 9, 2), "ab");
  screen::WriteAt(1, 1, "", 0x70);  // nothing at all
  EXPECT_EQ(hl::AttrAt(1, 1), 7);
}

TEST_F(Windows, TitlesOnTheFrame) {
  screen::OpenWindow({.row = 2, .col = 1, .height = 5, .width = 30}, 7);  // rows 2..6, cols 1..30
  // For a title of four characters the left one starts two columns in, at 3; the centred one at 1
  // + (30 - 4) / 2 = 14; the right one at 25, leaving column 29 as frame before the corner at 30.
  struct {
    int position, row, col;
  } cases[] = {{screen::TitleTopLeft, 2, 3},       {screen::TitleTopCentre, 2, 14},
               {screen::TitleTopRight, 2, 25},     {screen::TitleBottomLeft, 6, 3},
               {screen::TitleBottomCentre, 6, 14}, {screen::TitleBottomRight, 6, 25}};
  for (auto& c : cases) {
    screen::WriteTitle(c.position, " ab ", 0x70);
    EXPECT_EQ(Row(c.row).substr(c.col - 1, 4), " ab ") << "position " << c.position;
    EXPECT_EQ(hl::AttrAt(c.row, c.col), 0x70);
    screen::RedrawWindowBox(screen::AllSides, 7, screen::SingleBorder, screen::LeaveInside);
  }
  std::string before = Snapshot();
  screen::WriteTitle(7, " ab ", 0x70);  // no such positions
  screen::WriteTitle(0, " ab ", 0x70);
  EXPECT_EQ(Snapshot(), before);
}

// Row 2 and 6 of a window at rows 2..6, columns 1..30 (single frame) as they read
// after a title: the corners stay, the text is cut to the inside.
TEST_F(Windows, TitlesLongerThanTheFrameAreCutToItsInside) {
  const std::string top = "\xDA" + std::string(28, '\xC4') + "\xBF";
  const std::string bottom = "\xC0" + std::string(28, '\xC4') + "\xD9";
  // The titles of 42 characters come out as these strings, with a blank at the end: a title that
  // ends in a blank keeps one after the cut, at the cost of one x. The title of 100 x has none and
  // fills all 27 columns.
  const std::string fits27 = " " + std::string(25, 'x') + " ";
  const std::string fits28 = " " + std::string(26, 'x') + " ";
  struct Case {
    int position;
    std::string text, row;
  } cases[] = {
      // Left: columns 3..29, one frame cell before the text as for a short title.
      {screen::TitleTopLeft, " " + std::string(40, 'x') + " ", "\xDA\xC4" + fits27 + "\xBF"},
      {screen::TitleTopLeft, fits27, "\xDA\xC4" + fits27 + "\xBF"},
      {screen::TitleTopLeft, fits27 + "y", "\xDA\xC4" + fits27 + "\xBF"},
      {screen::TitleBottomLeft, std::string(100, 'x'), "\xC0\xC4" + std::string(27, 'x') + "\xD9"},
      // Centre: the whole inside, columns 2..29.
      {screen::TitleTopCentre, " " + std::string(40, 'x') + " ", "\xDA" + fits28 + "\xBF"},
      {screen::TitleBottomCentre, fits28, "\xC0" + fits28 + "\xD9"},
      // Right: columns 2..28, one frame cell after the text as for a short title.
      {screen::TitleTopRight, " " + std::string(40, 'x') + " ", "\xDA" + fits27 + "\xC4\xBF"},
      {screen::TitleBottomRight, " " + std::string(40, 'x') + " ", "\xC0" + fits27 + "\xC4\xD9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("position " + std::to_string(c.position) + ", length " +
                 std::to_string(c.text.size()));
    screen::OpenWindow({.row = 2, .col = 1, .height = 5, .width = 30}, 7);
    screen::WriteTitle(c.position, c.text, 0x70);
    bool onTop = c.position <= screen::TitleTopRight;
    int row = onTop ? 2 : 6;
    // Reads one column more than the window has, so a title running past the corner is seen at
    // column 31.
    EXPECT_EQ(Row(row).substr(0, 31), c.row + " ");
    EXPECT_EQ(Row(onTop ? 6 : 2).substr(0, 30), onTop ? bottom : top);
    EXPECT_EQ(hl::AttrAt(row, 1), 7) << "the corner took the title's colour";
    EXPECT_EQ(hl::AttrAt(row, 30), 7) << "the corner took the title's colour";
    screen::CloseWindow();
  }
  // A window too narrow for any text between its corners gets none.
  screen::OpenWindow({.row = 2, .col = 1, .height = 3, .width = 3}, 7);
  // Three columns leave one inside, at column 2. A left title would start at column 3, which is
  // the corner, so nothing is written.
  std::string before = Snapshot();
  for (int position : {screen::TitleTopLeft, screen::TitleTopRight, screen::TitleBottomLeft,
                       screen::TitleBottomRight})
    screen::WriteTitle(position, " ab ", 0x70);
  EXPECT_EQ(Snapshot(), before);
  screen::WriteTitle(screen::TitleTopCentre, " ab ", 0x70);
  // The centred title may use that one column and is cut to a single blank, which replaces the
  // line cell.
  EXPECT_EQ(Row(2).substr(0, 4), "\xDA \xBF ");
  screen::CloseWindow();
}

TEST_F(Windows, ClearWindowClearsTheInsideOrAllOfAFlatWindow) {
  screen::FillBlock(1, 1, 25, 80, "x", 7);
  screen::OpenWindow({.row = 2, .col = 2, .height = 5, .width = 10}, 0x1F);
  screen::FillBlock(3, 3, 3, 8, "y", 7);
  screen::ClearWindow();
  EXPECT_EQ(Ch(3, 3), ' ');
  EXPECT_EQ(hl::AttrAt(3, 3), 0x1F);
  EXPECT_EQ(Ch(2, 2), 0xDA);  // frame kept
  screen::CloseWindow();

  // Without a border there is no frame to keep, so the clear covers rows 10 to 11 and columns 2 to
  // 11 in full.
  screen::OpenWindow({.row = 10, .col = 2, .height = 2, .width = 10}, 0x2F,
                     {.border = screen::NoBorder});
  screen::FillBlock(10, 2, 2, 10, "y", 7);
  screen::ClearWindow();
  EXPECT_EQ(Ch(10, 2), ' ');
  EXPECT_EQ(Ch(11, 11), ' ');
  EXPECT_EQ(hl::AttrAt(11, 11), 0x2F);
  EXPECT_EQ(Ch(12, 2), 'x');
  screen::CloseWindow();
}

TEST_F(Windows, SaveAndPutBlockRoundTrip) {
  Pattern();
  std::string chars, attrs;
  // Rows 3 to 4 and columns 4 to 8, stored row by row, so index 5 is the first cell of the second
  // row, (4, 4).
  screen::SaveBlock(3, 4, 2, 5, chars, attrs);
  ASSERT_EQ(chars.size(), 10u);
  ASSERT_EQ(attrs.size(), 10u);
  EXPECT_EQ(static_cast<unsigned char>(chars[5]), Ch(4, 4));
  screen::PutBlock(10, 20, 2, 5, chars, attrs);
  EXPECT_EQ(Ch(11, 20), Ch(4, 4));
  EXPECT_EQ(hl::AttrAt(11, 24), hl::AttrAt(4, 8));

  // Nothing for an empty string or an empty extent; a short string writes what it has.
  std::string before = Snapshot();
  screen::PutBlock(1, 1, 0, 5, chars, attrs);
  screen::PutBlock(1, 1, 2, 5, "", "");
  EXPECT_EQ(Snapshot(), before);
  screen::PutBlock(1, 1, 3, 4, "abcdef", "\x01\x01\x01\x01\x01\x01");
  EXPECT_EQ(Row(1).substr(0, 4), "abcd");
  EXPECT_EQ(Row(2).substr(0, 2), "ef");
  // Cell (2, 3) lies 80 + 2 cells into the snapshot, at two bytes each, and must be as before.
  EXPECT_EQ(Ch(2, 3), static_cast<unsigned char>(before[2 * (80 + 2)]));
}

TEST_F(Windows, RectanglesOffTheScreenAreClipped) {
  screen::FillBlock(24, 78, 5, 10, "z", 0x33);
  EXPECT_EQ(Ch(25, 80), 'z');
  EXPECT_EQ(Ch(24, 77), ' ');
  // Rows -2 to 3 and columns -3 to 4: only the bottom and right sides reach the screen, and (3, 2)
  // is on the bottom one.
  screen::DrawBox(screen::AllSides, -2, -3, 6, 8, 7, screen::SingleBorder, screen::ClearInside);
  EXPECT_EQ(Ch(3, 2), 0xC4);
  screen::WriteAt(1, 79, "abcdef", 7);
  EXPECT_EQ(Row(1).substr(78, 2), "ab");
  std::string chars, attrs;
  // Cells off the screen read as blanks, so the block keeps its full 3 by 3 size.
  screen::SaveBlock(-5, -5, 3, 3, chars, attrs);
  EXPECT_EQ(chars, std::string(9, ' '));
  screen::SaveBlock(1, 1, 30000, 30000, chars, attrs);  // a wild request stays bounded
  EXPECT_LE(chars.size(), 1000u * 1000u);
}

TEST_F(Windows, WholeScreenSaveAndRestore) {
  Pattern();
  std::string before = Snapshot();
  screen::SaveWholeScreen();
  EXPECT_EQ(screen::WholeScreenChars.size(), 2000u);
  // Changes every cell, so the match below can come only from the restore.
  platform::ClearScreen(0);
  screen::RestoreWholeScreen();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(screen::WholeScreenChars.empty());
  EXPECT_TRUE(screen::WholeScreenAttrs.empty());
}

TEST_F(Windows, ScrollBlockMovesOneLineAndBlanksTheFreedOne) {
  screen::WriteAt(3, 5, "one", 7);
  screen::WriteAt(4, 5, "two", 7);
  screen::WriteAt(5, 5, "three", 7);
  // 0 scrolls rows 3 to 5 up by one within columns 5 to 9; the freed bottom row takes the
  // attribute given.
  screen::ScrollBlock(0, 3, 5, 5, 9, 0x1F);
  EXPECT_EQ(Row(3).substr(4, 5), "two  ");
  EXPECT_EQ(Row(4).substr(4, 5), "three");
  EXPECT_EQ(Row(5).substr(4, 5), "     ");
  EXPECT_EQ(hl::AttrAt(5, 5), 0x1F);
  screen::ScrollBlock(1, 3, 5, 5, 9, 0x2F);
  EXPECT_EQ(Row(3).substr(4, 5), "     ");
  EXPECT_EQ(Row(4).substr(4, 5), "two  ");
  EXPECT_EQ(hl::AttrAt(3, 5), 0x2F);
}

TEST_F(Windows, InitWindowsEmptiesTheStack) {
  screen::OpenWindow({.row = 1, .col = 1, .height = 5, .width = 5}, 7);
  // Called with a window still open, so both counters have to go from 1 back to 0.
  screen::InitWindows();
  EXPECT_EQ(screen::WindowCount, 0);
  EXPECT_EQ(screen::CurrentWindow, 0);
  EXPECT_EQ(screen::VideoModeNumber, 3);
  EXPECT_EQ(screen::VideoSegment, 0xB800);
}

}  // namespace
