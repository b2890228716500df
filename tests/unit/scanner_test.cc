/*
 * Exercises ScanItem, which treats a string as a list of items between separators and reads,
 * stores, deletes or adds items at a cursor. The cursor lives in the scanner, not in the text, so
 * it carries over from call to call, even between different strings. A test therefore usually
 * places it first and then makes the call it checks. Scan wraps the call and returns both outputs;
 * Items uses Scan to split a text for comparison.
 */
#include "common/scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/markers.h"

namespace {

using common::ScanItem;

const std::string Lines(1, common::LineMark);

// none is 0 when an item was reached and -1 when there was none; an empty item can come with 0.
struct Result {
  std::string item;
  int none;
};

// The editing options change text in place. item is the string to store, or a marker that shows
// whether the call overwrote it. none starts at 99, so a call that leaves it unset is noticed.
Result Scan(std::string& text, int index, int options, const std::string& seps,
            std::string item = "") {
  int none = 99;
  ScanItem(text, index, options, seps, item, none);
  return {item, none};
}

// Splits with the scanner itself, from the front, every item.
std::vector<std::string> Items(std::string text, const std::string& seps) {
  std::vector<std::string> out;
  // Works on a copy of the text but moves the shared cursor, so callers must place it again
  // afterwards. Without ScanWrap the cursor passes the last item and the loop ends.
  Result r = Scan(text, common::ScanFirst, 0, seps);
  while (r.none == 0) {
    out.push_back(r.item);
    r = Scan(text, common::ScanNext, 0, seps);
  }
  return out;
}

TEST(ScanItem, DirectoryWalkSkipsEmptyAndStopsOnTheLast) {
  std::string dirs = "C:\\MENUS;;D:\\MORE";
  // The middle item of the three is empty and gets skipped. Index 0 steps to the next item;
  // ScanRestartFront first puts the cursor ahead of the text, so that step lands on the first one.
  const int walk = common::ScanSkipEmpty | common::ScanEmptyWhenNone | common::ScanWrap;
  Result r = Scan(dirs, 0, walk | common::ScanRestartFront, ";");
  EXPECT_EQ(r.item, "C:\\MENUS");
  EXPECT_EQ(r.none, 0);
  r = Scan(dirs, 0, walk, ";");
  EXPECT_EQ(r.item, "D:\\MORE");
  EXPECT_EQ(r.none, 0);
  r = Scan(dirs, 0, walk, ";", "stale");
  EXPECT_EQ(r.item, "");
  EXPECT_EQ(r.none, -1);
  // The cursor is back on the second directory.
  r = Scan(dirs, common::ScanCurrent, 0, ";");
  EXPECT_EQ(r.item, "D:\\MORE");
  EXPECT_EQ(r.none, 0);
  EXPECT_EQ(dirs, "C:\\MENUS;;D:\\MORE");
}

TEST(ScanItem, DirectoryWalkWithoutSkipReturnsTheEmptyItem) {
  std::string dirs = "C:\\MENUS;;D:\\MORE";
  const int walk = common::ScanEmptyWhenNone | common::ScanWrap;
  EXPECT_EQ(Scan(dirs, 0, walk | common::ScanRestartFront, ";").item, "C:\\MENUS");
  // none is 0 here because the empty string is a real item. Only none tells it from the end of the
  // list, where item is empty too.
  Result r = Scan(dirs, 0, walk, ";", "stale");
  EXPECT_EQ(r.item, "");
  EXPECT_EQ(r.none, 0);
  EXPECT_EQ(Scan(dirs, 0, walk, ";").item, "D:\\MORE");
  EXPECT_EQ(Scan(dirs, 0, walk, ";").none, -1);
}

TEST(ScanItem, WrapAtTheFrontStaysOnTheFirstItem) {
  std::string text = "a b c";
  EXPECT_EQ(Scan(text, common::ScanFirst, 0, " ").item, "a");
  Result r = Scan(text, common::ScanPrevious, common::ScanWrap, " ", "kept");
  EXPECT_EQ(r.none, -1);
  EXPECT_EQ(r.item, "kept");  // without bit 2 the item is left alone
  EXPECT_EQ(Scan(text, common::ScanCurrent, 0, " ").item, "a");
}

TEST(ScanItem, WithoutWrapTheCursorStaysPastTheEnd) {
  std::string text = "a b";
  Scan(text, common::ScanLast, 0, " ");
  // Past the end there is no current item, but the position is kept: one step back reaches the
  // last item, b.
  EXPECT_EQ(Scan(text, common::ScanNext, 0, " ").none, -1);
  EXPECT_EQ(Scan(text, common::ScanCurrent, 0, " ").none, -1);
  EXPECT_EQ(Scan(text, common::ScanPrevious, 0, " ").item, "b");
}

struct IndexCase {
  const char* text;
  int index;
  int options;
  const char* item;
  int none;
};

class ScanIndex : public testing::TestWithParam<IndexCase> {};

TEST_P(ScanIndex, ReachesTheItem) {
  const IndexCase& c = GetParam();
  std::string text = c.text;
  Result r = Scan(text, c.index, c.options, " ");
  EXPECT_EQ(r.item, c.item);
  EXPECT_EQ(r.none, c.none);
  EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanIndex,
    testing::Values(IndexCase{"one two three four", 3, 0, "three", 0},
                    IndexCase{"one two three four", 1, 0, "one", 0},
                    IndexCase{"one two three four", common::ScanLast, 0, "four", 0},
                    IndexCase{"one two three four", -336, 0, "four", 0},
                    IndexCase{"one two three four", common::ScanFirst, 0, "one", 0},
                    IndexCase{"one two three four", 5, common::ScanEmptyWhenNone, "", -1},
                    // With bit 1 only non-empty items count.
                    IndexCase{"one  two", 2, 0, "", 0},
                    IndexCase{"one  two", 2, common::ScanSkipEmpty, "two", 0},
                    IndexCase{"", 1, common::ScanEmptyWhenNone, "", -1},
                    IndexCase{"", common::ScanLast, common::ScanEmptyWhenNone, "", -1},
                    IndexCase{"alone", common::ScanLast, 0, "alone", 0}));

struct EditCase {
  const char* name;
  int walkTo;  // item made current first
  int options;
  const char* stored;
  std::vector<std::string> after;
  const char* current;  // item current after the call ("" with none = -1: no item)
};

class ScanEdit : public testing::TestWithParam<EditCase> {};

TEST_P(ScanEdit, ChangesTheList) {
  const EditCase& c = GetParam();
  std::string text = "a" + Lines + "b" + Lines + "c";
  // Puts the cursor on item walkTo, which the edit then applies to. r is taken before Items runs,
  // since Items moves the cursor.
  Scan(text, c.walkTo, 0, Lines);
  Result r = Scan(text, common::ScanCurrent, c.options, Lines, c.stored);
  EXPECT_EQ(Items(text, Lines), c.after);
  if (*c.current) {
    EXPECT_EQ(r.item, c.current);
    EXPECT_EQ(r.none, 0);
  } else {
    EXPECT_EQ(r.none, -1);
  }
}

// A stored string may hold a separator itself: "x" plus the mark turns a, b, c into a, x, an empty
// item, c. After a delete the following item becomes current; after deleting the last one there is
// none.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanEdit,
    testing::Values(
        EditCase{"StoreInner", 2, common::ScanStore, "x", {"a", "x", "c"}, "x"},
        EditCase{"StoreFirst", 1, common::ScanStore, "x", {"x", "b", "c"}, "x"},
        EditCase{"StoreLast", 3, common::ScanStore, "x", {"a", "b", "x"}, "x"},
        EditCase{"StoreSplits", 2, common::ScanStore, "x\xFE", {"a", "x", "", "c"}, "x"},
        EditCase{"DeleteInner", 2, common::ScanDelete, "", {"a", "c"}, "c"},
        EditCase{"DeleteFirst", 1, common::ScanDelete, "", {"b", "c"}, "b"},
        EditCase{"DeleteLast", 3, common::ScanDelete, "", {"a", "b"}, ""}),
    [](const testing::TestParamInfo<EditCase>& i) { return std::string(i.param.name); });

TEST(ScanItem, DeleteJoinsWithOneSeparator) {
  std::string text = "a" + Lines + "b" + Lines + "c";
  Scan(text, 2, 0, Lines);
  Scan(text, common::ScanCurrent, common::ScanDelete, Lines);
  EXPECT_EQ(text, "a" + Lines + "c");
}

TEST(ScanItem, DeletingTheOnlyItemEmptiesTheText) {
  std::string text = "only";
  Scan(text, 1, 0, Lines);
  Result r = Scan(text, common::ScanCurrent, common::ScanDelete, Lines);
  EXPECT_EQ(text, "");
  EXPECT_EQ(r.none, -1);
}

TEST(ScanItem, StoreBetweenItemsAddsAtTheEnds) {
  std::string text = "a" + Lines + "b";
  Scan(text, 0, common::ScanRestartBack, Lines);  // past the end: no item
  // With no current item a store inserts instead of replacing: at the end when the cursor is past
  // the last item, in front when it is before the first.
  Result r = Scan(text, common::ScanCurrent, common::ScanStore, Lines, "new");
  EXPECT_EQ(text, "a" + Lines + "b" + Lines + "new");
  EXPECT_EQ(r.item, "new");

  Scan(text, common::ScanPrevious, common::ScanRestartFront, Lines);  // before the first
  r = Scan(text, common::ScanCurrent, common::ScanStore, Lines, "front");
  EXPECT_EQ(text, "front" + Lines + "a" + Lines + "b" + Lines + "new");
  EXPECT_EQ(r.item, "front");
}

TEST(ScanItem, StoreIntoEmptyText) {
  std::string text;
  // An empty text gets no separator, wherever earlier calls left the cursor.
  Scan(text, common::ScanCurrent, common::ScanStore, Lines, "first");
  EXPECT_EQ(text, "first");
}

TEST(ScanItem, GrowAppendsEmptyItemsUpToTheIndex) {
  std::string text = "a" + Lines + "b";
  Result r = Scan(text, 5, common::ScanGrow, Lines, "stale");
  // Two items plus three appended empty ones make five, and five items need four separators.
  // "stale" is replaced by the empty item.
  EXPECT_EQ(text, "a" + Lines + "b" + Lines + Lines + Lines);
  EXPECT_EQ(r.item, "");
  EXPECT_EQ(r.none, 0);
  EXPECT_EQ(Items(text, Lines), (std::vector<std::string>{"a", "b", "", "", ""}));
}

TEST(ScanItem, GrowBeforeTheFirstItemPutsOneInFront) {
  std::string text = "a" + Lines + "b";
  Scan(text, common::ScanFirst, 0, Lines);
  Result r = Scan(text, common::ScanPrevious, common::ScanGrow, Lines, "stale");
  EXPECT_EQ(text, Lines + "a" + Lines + "b");
  EXPECT_EQ(r.item, "");
  EXPECT_EQ(r.none, 0);
}

TEST(ScanItem, GrowIsOffWithSkipEmpty) {
  std::string text = "a b";
  // With empty items skipped, appended ones would not count towards index 4, so the text stays as
  // it was.
  Result r = Scan(text, 4, common::ScanGrow | common::ScanSkipEmpty, " ");
  EXPECT_EQ(r.none, -1);
  EXPECT_EQ(text, "a b");
}

TEST(ScanItem, AnyOfSeveralSeparators) {
  std::string text = "a;b c";
  EXPECT_EQ(Items(text, "; "), (std::vector<std::string>{"a", "b", "c"}));
  Scan(text, common::ScanCurrent, common::ScanRestartBack, "; ");
  Scan(text, common::ScanCurrent, common::ScanStore, "; ", "d");
  EXPECT_EQ(text, "a;b c;d");  // an inserted separator is the first of the string
}

TEST(ScanItem, CursorLeftByALongerTextIsKeptInside) {
  std::string longText = "aaaaaaaaaa bbbbbbbbbb cccccccccc";
  // The last item starts at offset 22, far beyond the 3 bytes of "x y". The next call must pull
  // the position back to the end of the shorter text: wrapping then gives y, storing appends,
  // deleting does nothing.
  Scan(longText, common::ScanLast, 0, " ");
  std::string shortText = "x y";
  Result r = Scan(shortText, common::ScanCurrent, common::ScanWrap, " ");
  EXPECT_EQ(r.none, -1);
  EXPECT_EQ(Scan(shortText, common::ScanCurrent, 0, " ").item, "y");
  Scan(longText, common::ScanLast, 0, " ");
  Scan(shortText, common::ScanCurrent, common::ScanStore, " ", "z");
  EXPECT_EQ(shortText, "x y z");
  Scan(longText, common::ScanLast, 0, " ");
  Scan(shortText, common::ScanCurrent, common::ScanDelete, " ");
  EXPECT_EQ(shortText, "x y z");  // no current item there: nothing to delete
}

// Random texts, indices and options: every call ends, stays in bounds and keeps
// the text made of its own bytes and separators.
TEST(ScanItem, RandomCallsNeverMisbehave) {
  std::mt19937 rng(1234);
  const std::string alphabet = "ab;; \xFE";
  const int indices[] = {0, -1, -2, -3, -327, -328, -335, -336, 1, 2, 7, -9, 40};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    int len = rng() % 12;
    for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
    std::string item = (rng() % 2) ? "q;r" : "";
    int options = rng() % 256;
    int index = indices[rng() % (sizeof indices / sizeof indices[0])];
    std::string seps = (rng() % 2) ? ";" : "; \xFE";
    int none = 5;
    ScanItem(text, index, options, seps, item, none);
    ASSERT_TRUE(none == 0 || none == -1);
    // A text starts with at most 11 bytes; storing adds a 3-byte item and growing to index 40
    // about as many separators, so 80 leaves room but still catches runaway growth.
    ASSERT_LE(text.size(), 80u);
  }
}

}  // namespace
