/*
 * Asks for a value in the bottom window, checks it by its flag bits and keeps accepted values for
 * recall. PromptField runs the loop: it edits, walks the history, and on Enter hands the text to
 * ValidateEntry, whose message or cancelled result sends the user back to the field. ValidateEntry
 * may itself ask about overwriting or open the file picker. The history is one string shared by
 * all prompts, EntryHistory, with entries parted by LineMark and numbered from 1, the oldest.
 * EditNumberField wraps the same loop for integers.
 */
#include "dialogs/prompt.h"

#include <algorithm>

#include "common/hooks.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/message.h"
#include "dialogs/status.h"
#include "dialogs/state.h"
#include "files/fileutil.h"
#include "screen/editor.h"
#include "screen/keyboard.h"
#include "common/scanner.h"
#include "screen/windows.h"
#include "screen/state.h"
#include "settings/places.h"
#include "settings/setup.h"

namespace dialogs {

using common::Len;
using common::Mid;
using common::Trim;

namespace {

constexpr int PromptHelpTopic = 6;
const std::string LineMarkText(1, common::LineMark);

const std::string RequiredMessage = "This is a required field - you must enter a value";
const std::string ColourMessage = "Value entered is not on Color Chart";
const std::string DriveMessage = "Directory must include drive (ex. C:\\QUADRANT)";
const std::string NoDirectoryMessage = "Directory entered does not exist";
const std::string InvalidNameMessage = "Invalid name";
const std::string InvalidFileMessage = "Invalid file name";

// What a file status means for a file name that was typed.
std::string FileStatusMessage(int status) {
  switch (status) {
    case -2:
      return InvalidFileMessage;
    case 2:
      return "File not found";
    case 3:
      return "Invalid drive or path";
    case 18:
      return "File name has no matches";
    default:
      return "Error accessing file";
  }
}

// One more than the number of marks: "A■B■C" holds two marks and three entries. The empty string
// needs its own test, or it would count as one entry.
int HistoryCount() {
  if (EntryHistory.empty()) return 0;
  return static_cast<int>(std::count(EntryHistory.begin(), EntryHistory.end(),
                                     common::LineMark)) + 1;
}

std::string HistoryEntry(int n) {
  std::string text = EntryHistory, item;
  int none = 0;
  common::ScanItem(text, n, common::ScanEmptyWhenNone, LineMarkText, item, none);
  return item;
}

// Adds an accepted value as the newest entry, dropping the oldest beyond the limit.
void RememberEntry(const std::string& value) {
  // Only a repeat of the newest entry is skipped; an older equal one stays and the value is added
  // again.
  std::string entry = Trim(value);
  if (entry.empty()) return;
  int count = HistoryCount();
  if (count > 0 && HistoryEntry(count) == entry) return;
  // Right keeps one character more than the limit, which shows whether the cut fell on a border.
  // If the first character is a mark, dropping it leaves whole entries; otherwise the oldest entry
  // left may be cut and goes up to the next mark. The first entry ever, "A", arrives as "■A" and
  // becomes "A". An entry of more than 500 characters leaves no mark to find and so empties the
  // history.
  std::string history = common::Right(EntryHistory + LineMarkText + entry, EntryHistoryLimit + 1);
  if (Len(history) > EntryHistoryLimit || history[0] == common::LineMark) {
    int mark = common::InStr(history, LineMarkText);
    history = mark > 0 ? Mid(history, mark + 1) : std::string();
  }
  EntryHistory = history;
}

}  // namespace

// The kinds are tested in a fixed order and each branch returns, so of several kind bits only the
// first one found here is checked. The loop repeats only after a file was picked.
void ValidateEntry(std::string& value, int flags, std::string& message, bool& cancelled) {
  for (;;) {
    message.clear();
    cancelled = false;
    bool expand = flags & (FieldExpanded | FieldEnvironment);
    // Only the checks use the expanded text; value keeps its %NAME% as typed.
    std::string e = expand && common::ExpandEnvironmentHook ? common::ExpandEnvironmentHook(value) : value;
    if (e != value && (flags & FieldEnvironment)) return;
    // Tested after expansion, so under FieldExpanded a name that expands to blanks counts as
    // empty.
    if (Trim(e).empty()) {
      if (flags & (FieldRequired | FieldColour)) message = RequiredMessage;
      return;
    }
    if (flags & FieldColour) {
      long n = common::Val(e);
      // The attribute is 16 * background + foreground. 31 is 15 on 1 and passes; 17 is 1 on 1,
      // text nobody could read, and is refused.
      long background = n / 16;
      if (n < 1 || n > 127 || n - 16 * background == background) message = ColourMessage;
      return;
    }
    if (flags & (FieldDirectory | FieldDrive | FieldDirectoryList)) {
      if ((flags & FieldDrive) && Mid(e, 2, 2) != ":\\") {
        message = DriveMessage;
      } else if (flags & FieldDirectoryList) {
        std::string foundDir;
        int status = 0, error = 0;
        // BADFILE is just a probe name: what counts is whether its directory can be reached, not
        // whether the file is found.
        files::SearchPathList(e, "BADFILE", 2, foundDir, status, error);
        if (error != 0) message = error == -3 ? DriveMessage : NoDirectoryMessage;
      } else {
        // An unmapped drive is as missing as a missing directory.
        int status = files::FileStatus(e + "BADFILE");
        if (status == files::DirectoryNotFound || status == files::DriveInvalid)
          message = NoDirectoryMessage;
      }
      return;
    }
    if (flags & FieldMenuName) {
      // split is the position of the last "\" or ":", so "C:\MENUS\MAIN" gives 9 and a name length
      // of 13 - 9 = 4. A menu file that does not exist yet is accepted.
      int split = 0;
      for (int i = Len(e); i >= 1; --i)
        if (common::CharAt(e, i) == '\\' || common::CharAt(e, i) == ':') {
          split = i;
          break;
        }
      int status = files::FileStatus(e + ".MNU");
      // A drive or directory alone names no menu.
      int nameLength = Len(e) - split;
      if (nameLength == 0 || nameLength > 8 ||
          (status != files::FileExists && status != files::FileNotFound))
        message = InvalidNameMessage;
      return;
    }
    if (flags & (FieldOutputFile | FieldInputFile)) {
      int status = files::FileStatus(e);
      if (status == files::PatternMatches) {
        if (!common::FilePicker) {
          // No list to choose from: a pattern is no file name.
          message = InvalidFileMessage;
          return;
        }
        std::string picked;
        int pickStatus = 0;
        common::FilePicker(picked, e, false, pickStatus, "");
        if (pickStatus == -1 || picked.empty()) {
          cancelled = true;
          return;
        }
        value = picked;
        // The picked name goes through all checks again, so an existing output file still brings
        // the overwrite question.
        continue;
      }
      if (status == 0) {
        // N and Esc both count as declined; PromptField then returns to editing instead of giving
        // up.
        if ((flags & FieldOutputFile) && AskConfirm("Overwrite file " + e) != "Y")
          cancelled = true;
        return;
      }
      if (status == 2) {
        if (flags & FieldInputFile) message = FileStatusMessage(status);
        return;
      }
      message = FileStatusMessage(status);
      return;
    }
    // A name start-up could not use would keep the program from starting again.
    if ((flags & FieldEnvironment) && settings::TempNameSplit(e) < 0)
      message = InvalidFileMessage;
    return;
  }
}

void PromptField(std::string& value, const std::string& question, int flags, int width,
                 bool& cancelled) {
  // Recalls and edits write straight into value, so Esc needs this copy to restore it.
  const std::string oldValue = value;
  const int colour = settings::Colours[settings::PromptWindow];
  const bool concealed = flags & FieldConcealed;
  screen::OpenWindow(screen::BottomWindow, colour);
  screen::WriteTitle(screen::TitleTopLeft, " " + question + " ", colour);

  using common::KeyString;
  std::string exitKeys = KeyString(common::KeyEnter);
  // Without the history keys a concealed field cannot bring earlier answers into view; its own
  // value is not remembered either.
  if (!concealed)
    exitKeys += KeyString(common::KeyUp) + KeyString(common::KeyPgUp) +
                KeyString(common::KeyDown) + KeyString(common::KeyPgDn);
  exitKeys += KeyString(common::KeyEsc);

  const int entryMode = settings::EntryMode + (concealed ? screen::EditConcealed : 0);
  int mode = entryMode;
  // Until a recall brings an entry, recalling counts from behind the newest entry.
  int historyAt = 0;
  std::string message;
  for (;;) {
    if (!message.empty())
      screen::WriteTitle(screen::TitleBottomCentre, " " + message + " ", colour + 128);
    int changed = 0, key = 0;
    {
      HelpScope help(PromptHelpTopic);
      screen::EditField(value,
                        {.row = 1,
                         .col = 2,
                         .width = 76,
                         .maxLen = width,
                         .attr = colour,
                         .exitKeys = exitKeys,
                         .flags = mode},
                        changed, key);
    }
    // The message stood on the bottom border, so that side is redrawn after one round of editing,
    // leaving the field inside alone.
    if (!message.empty()) {
      screen::RedrawWindowBox(screen::BottomSide, colour, screen::SingleBorder,
                              screen::LeaveInside);
      message.clear();
    }
    mode = entryMode | screen::EditResume;

    if (key == common::KeyUp || key == common::KeyPgUp || key == common::KeyDown ||
        key == common::KeyPgDn) {
      int count = HistoryCount();
      // With three entries and no recall yet, at is 4: Up brings entry 3, the newest, while Down
      // wants 5 and beeps.
      int at = historyAt == 0 ? count + 1 : historyAt;
      int wanted = 0;
      if (key == common::KeyUp)
        wanted = at - 1;
      else if (key == common::KeyDown)
        wanted = at + 1;
      else if (key == common::KeyPgUp)
        wanted = 1;
      else
        wanted = count;
      if (wanted >= 1 && wanted <= count) {
        historyAt = wanted;
        // An answer to a wider question must not bring more than this field can hold.
        value = common::Left(HistoryEntry(wanted), width);
      } else {
        // Nothing that way: the walk stays at the end it ran into.
        if (historyAt != 0) historyAt = std::clamp(wanted, 1, count);
        screen::Beep();
      }
      // A recalled value is new to the editor, so this round drops EditResume again.
      mode = entryMode;
      continue;
    }
    if (key == common::KeyEsc) {
      cancelled = true;
      value = oldValue;
      break;
    }
    // Enter.
    if (flags & (FieldOutputFile | FieldInputFile | FieldMenuName)) value = Trim(value);
    // ValidateEntry appends its probe name directly, so the "\" must be there first. It stays in
    // value after a refusal, and the test keeps a second one from being added.
    if ((flags & (FieldDirectory | FieldDrive)) && !(flags & FieldDirectoryList) &&
        common::Right(value, 1) != "\\")
      value += '\\';
    ValidateEntry(value, flags, message, cancelled);
    if (!message.empty() || cancelled) continue;
    // Upper-casing comes before RememberEntry, so the history holds the value as the caller gets
    // it.
    if (flags & FieldUpper) value = common::UCase(value);
    cancelled = false;
    if (!concealed) RememberEntry(value);
    break;
  }
  UpdateStatusLine();
  screen::CloseWindow();
}

void EditNumberField(int& number, const std::string& question, int flags, int width,
                     bool& cancelled) {
  // The sign is dropped: -5 is offered as 5, and Enter then stores 5. A text without a number
  // gives 0, and on Esc number keeps its value.
  std::string text = std::to_string(number < 0 ? -static_cast<long>(number) : number);
  PromptField(text, question, flags | FieldNumeric, width, cancelled);
  if (!cancelled) number = static_cast<int>(common::Val(text));
}

void SetEntryHistory(const std::string& history) {
  // RememberEntry never leaves more than the limit, so a history it built passes through uncut.
  EntryHistory = common::Left(history, EntryHistoryLimit);
}

}  // namespace dialogs
