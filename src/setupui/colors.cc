/*
 * Runs the colour dialogue of the setup: a list of categories, for most of them a second list of
 * five colour entries, and a chart on which a number is typed. ColorCategoryList hands references
 * into Colours down to ColorChart, so an edit changes the setting itself at once. When the changed
 * colour belongs to windows standing under the dialogue, RebuildScreen takes the stack down and
 * builds it up again. Windows and choice levels are opened and closed in pairs, and every path has
 * to keep the two stacks in step.
 */
#include "setupui/colors.h"

#include <array>

#include "common/text.h"
#include "dialogs/prompt.h"
#include "dialogs/state.h"
#include "dialogs/status.h"
#include "menus/keys.h"
#include "menus/navigation.h"
#include "menus/state.h"
#include "menus/sysmenu.h"
#include "screen/choice.h"
#include "screen/state.h"
#include "screen/windows.h"
#include "settings/setup.h"
#include "setupui/setupmenu.h"

namespace setupui {

using namespace settings;

namespace {

constexpr int ChartColour = 7;  // the chart's frame is white on black whatever the setup
// Each attribute takes four cells, so a row shows 16 of them and 8 rows show all 128. A row
// therefore shares one background: 112 is 7 * 16 and opens the last row.
constexpr int ChartRows = 8, ChartColumns = 64, ChartCells = ChartRows * ChartColumns;
constexpr int AttributeCount = 128;
constexpr int ColorsHelpTopic = 19;

struct Category {
  const char* text;
  // Matters only for categories with five colours; the others carry 0, which never reaches
  // ColorCategory.
  int kind;
  // The setup colours the entries edit; a category without a list has one.
  Colour colours[5];
  int count;
};

// The colours of a row stand in the order of the entries of ColorEntryText: window, title, ID,
// description, bar. This is the reverse of their order in the Colour enum, so the two must not be
// mixed up.
const Category Categories[CategoryCount + 1] = {
    {"", 0, {}, 0},
    {"User defined menus", KindUserMenus,
     {UserWindow, UserTitle, UserId, UserDescription, UserBar}, 5},
    {"Pop-up system menus", KindSystemMenus,
     {SystemWindow, SystemTitle, SystemId, SystemDescription, SystemBar}, 5},
    {"Selection update window", KindNotShown,
     {SelectionUpdateWindow, SelectionUpdateTitle, SelectionUpdateId, SelectionUpdateDescription,
      SelectionUpdateBar}, 5},
    {"Menu update window", KindNotShown,
     {MenuUpdateWindow, MenuUpdateTitle, MenuUpdateId, MenuUpdateDescription, MenuUpdateBar}, 5},
    {"Help menu / window", KindNotShown, {HelpWindow, HelpTitle, HelpId, HelpDescription, HelpBar},
     5},
    {"Input prompt window", 0, {PromptWindow}, 1},
    {"Warning message window", 0, {WarningWindow}, 1},
    {"Bottom line", 0, {StatusLine}, 1}};

// Row numbers in Categories; they have to follow when rows are moved.
constexpr int UserMenusCategory = 1, SystemMenusCategory = 2, BottomLineCategory = 8;

// The category texts as the choice list takes them, 1-based.
const std::string* CategoryItems() {
  // Built once and kept for the whole run, so the pointer handed out stays valid.
  static const auto items = [] {
    std::array<std::string, CategoryCount + 1> texts;
    for (int n = 1; n <= CategoryCount; ++n) texts[n] = Categories[n].text;
    return texts;
  }();
  return items.data();
}

// Adds one window and one choice level, which ColorCategoryList or RebuildScreen takes off again.
// The system menu colours are read at this moment, so reopening the list is what makes a change to
// them visible.
void OpenCategoryList(int item) {
  screen::OpenWindow({.row = 4, .col = 2, .height = 6, .width = 51}, Colours[SystemWindow]);
  screen::ChoiceLevelPush(Colours[SystemId], Colours[SystemDescription], Colours[SystemBar]);
  screen::ChoiceListInit(item, CategoryItems(), CategoryCount, 23, screen::IdFirstLetter, 0);
}

void OpenColorList(const std::string* items, int item) {
  PopupList(items, 1, 52, "", 5, 24);
  // Needed when RebuildScreen comes back to the entry that was just edited, which may be a later
  // one.
  if (item != 1) screen::ChoiceListSetCurrent(item, items);
}

// The windows a changed colour belongs to are on the screen under the dialogue:
// close everything down to them, draw them again and open the dialogue where it was.
void RebuildScreen(int kind, const std::string* items, int item) {
  // Counts the windows above the part that can stay. The user menu kind takes one more, the menu
  // window itself, which is drawn again below. The count must match what is reopened here, or the
  // closing calls in ColorCategory and ColorCategoryList hit the wrong windows.
  const int open = kind == KindUserMenus ? 4 : 3;
  for (int i = 0; i < open; ++i) {
    screen::ChoiceLevelPop();
    screen::CloseWindow();
  }
  // Reopened from the bottom up, since each window covers those before it. The menu window shows
  // either the keys list or the menu, whichever Path says was there.
  if (kind == KindUserMenus) {
    menus::OpenMenuWindow();
    if (menus::Path.KeysShown())
      menus::ShowKeysList(menus::Path.KeysSelection());
    else
      menus::DrawMenu();
  }
  menus::OpenSystemWindow();
  BeginSetupBar(SetupColorsEntry);
  OpenCategoryList(kind == KindUserMenus ? UserMenusCategory : SystemMenusCategory);
  OpenColorList(items, item);
}

}  // namespace

std::string CategoryEntryText(int n) {
  return n >= 1 && n <= CategoryCount ? Categories[n].text : "";
}

std::string ColorEntryText(int kind, int n) {
  switch (n) {
    case 1: return kind == KindNotShown ? "Window / Border / text" : "Window / Border";
    case 2:
      if (kind == KindSystemMenus) return "Title / Message";
      return kind == KindNotShown ? "Title / highlighted text" : "Title";
    case 3: return "ID for selection";
    case 4: return "Description of selection";
    case 5: return "Selection Bar";
    default: return "";
  }
}

std::string ChartCharacters() {
  std::string text;
  text.reserve(ChartCells);
  // The number is set to the right of its four cells: 7 becomes three blanks and "7", 112 becomes
  // one blank and "112". This lines up with the four equal attributes per number in
  // ChartAttributes.
  for (int a = 0; a < AttributeCount; ++a) text += common::Right("   " + std::to_string(a), 4);
  return text;
}

const std::string& ChartAttributes() {
  static const std::string text = [] {
    std::string t;
    t.reserve(ChartCells);
    for (int a = 0; a < AttributeCount; ++a) t.append(4, static_cast<char>(a));
    return t;
  }();
  return text;
}

void ColorChart(int& colour, const std::string& name, bool& changed) {
  const std::string& attributes = ChartAttributes();
  screen::OpenWindow({.row = 12, .col = 8, .height = 10, .width = 66}, ChartColour);
  screen::WriteTitle(screen::TitleTopCentre, " Color Chart ", ChartColour);
  // The window's frame takes one cell on each side, so the inside starts at 13, 9 and measures
  // exactly 8 by 64.
  screen::PutBlock(13, 9, ChartRows, ChartColumns, ChartCharacters(), attributes);
  const int old = colour;
  bool cancelled = false;
  dialogs::EditNumberField(colour, "Select Color (number) from chart above for " + name,
                           dialogs::FieldRequired | dialogs::FieldColour, 3, cancelled);
  // The chart must be gone before the caller acts on changed, because RebuildScreen does not count
  // it among the windows to close.
  screen::CloseWindow();
  // Compares values, so typing the old number again causes no redraw.
  changed = colour != old;
}

void ColorCategory(int kind, int& c1, int& c2, int& c3, int& c4, int& c5) {
  // 1-based like the choice numbers; slot 0 is never used, because choice 0 leaves the loop.
  int* colours[6] = {nullptr, &c1, &c2, &c3, &c4, &c5};
  std::string items[6];
  for (int n = 1; n <= 5; ++n) items[n] = ColorEntryText(kind, n);
  OpenColorList(items, 1);
  for (;;) {
    int choice = 0;
    screen::ChoiceMenuRun(choice, 0, items);
    if (choice == 0) break;
    bool changed = false;
    ColorChart(*colours[choice], items[choice], changed);
    // For KindNotShown no window on the screen needs the new colour, so the lists just stay open.
    if (changed && kind != KindNotShown) RebuildScreen(kind, items, choice);
  }
  // Fits after a rebuild as well, since RebuildScreen leaves a new colour list on top in place of
  // the old one.
  screen::ChoiceLevelPop();
  screen::CloseWindow();
}

void ColorCategoryList() {
  dialogs::HelpScope help(ColorsHelpTopic);
  const std::string* items = CategoryItems();
  OpenCategoryList(1);
  for (;;) {
    int choice = 0;
    screen::ChoiceMenuRun(choice, 0, items);
    if (choice == 0) break;
    const Category& category = Categories[choice];
    // Categories with a single colour go straight to the chart, without a second list.
    if (category.count == 5) {
      const Colour* c = category.colours;
      ColorCategory(category.kind, Colours[c[0]], Colours[c[1]], Colours[c[2]], Colours[c[3]],
                    Colours[c[4]]);
    } else {
      bool changed = false;
      ColorChart(Colours[category.colours[0]], category.text, changed);
      // The bottom line stays visible during the dialogue, so it is redrawn at once, whether or
      // not the number changed.
      if (choice == BottomLineCategory) dialogs::UpdateStatusLine();
    }
  }
  screen::ChoiceLevelPop();
  screen::CloseWindow();
}

}  // namespace setupui
