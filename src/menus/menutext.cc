// Menu files and the keys file as readable text, and back.
#include "menus/menutext.h"

#include <vector>

#include "common/cp437.h"
#include "common/keycodes.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "menus/menufile.h"
#include "menus/state.h"

namespace menus {

using common::FieldMark;
using common::LineMark;
using common::PasswordEnd;
using common::ProtectedMark;

namespace {

// The index is the type digit that opens a header record, so "numeric" is stored as '2'.
// HeaderLine takes the digit as well as the word.
const char* const TypeNames[3] = {"alpha", "first", "numeric"};

// Hex pairs; blanks between them are allowed.
bool Unhex(const std::string& text, std::string& bytes) {
  // high holds the first digit of a pair, or -1 when none is waiting. Blanks are skipped even
  // inside a pair, so "4 1" gives the byte 41h, and empty text gives no bytes and succeeds.
  bytes.clear();
  int high = -1;
  for (char c : text) {
    if (c == ' ') continue;
    int v = common::HexDigitValue(c);
    if (v < 0) return false;
    if (high < 0) {
      high = v;
    } else {
      bytes += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  // A digit still waiting here means an odd number of them, which is refused.
  return high < 0;
}

// Gives one part more than there are marks: an empty string yields one empty part, and two marks
// side by side yield an empty part between them. ParsePacked relies on this when it counts fields.
std::vector<std::string> Split(const std::string& s, char mark) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(mark, start);
    if (p == std::string::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

// The key slot, 1 for A to 26 for Z, that a scan code belongs to; 0 when it is no letter's code.
int SlotOfScanCode(unsigned char code) {
  for (int k = 1; k <= 26; ++k)
    if (common::LetterScanCodes[k - 1] == code) return k;
  return 0;
}

// The readable parts of a packed selection; false when it does not have them.
struct ReadableSelection {
  std::string password, input, prompt, submenu;
  // Kept apart from mode because 0 is a real mode (exit): without hasMode the third field may be
  // wholly empty, with it that field has at least its mode byte.
  bool hasMode = false;
  int mode = 0;
  std::vector<std::string> commands;
};

// The inverse of PackSelection. After an optional scrambled password come four fields: input,
// prompt, mode byte with commands, sub-menu. On false, sel may be partly filled and must not be
// used.
bool ParsePacked(const std::string& packed, ReadableSelection& sel) {
  std::string plain = packed;
  if (dialogs::IsProtected(plain)) {
    plain = dialogs::Scramble(dialogs::SelectionKey, plain.substr(1));
    // An empty password is turned away too, since PackSelection would write such a selection
    // unprotected and the bytes would differ. When there is no field mark, find gives npos, which
    // is never below end.
    size_t end = plain.find(PasswordEnd);
    // A password holding the field mark has no readable form: the record stays raw.
    if (end == std::string::npos || end == 0 || plain.find(FieldMark) < end) return false;
    sel.password = plain.substr(0, end);
    plain = plain.substr(end + 1);
  }
  std::vector<std::string> fields = Split(plain, FieldMark);
  // Exactly three marks are needed. With any other number the record has no readable form and
  // RecordBlock's caller writes it as hex.
  if (fields.size() != 4) return false;
  sel.input = fields[0];
  sel.prompt = fields[1];
  sel.submenu = fields[3];
  if (!fields[2].empty()) {
    sel.hasMode = true;
    // The cast keeps bytes from 80h up as 128..255, the range the mode line is written and read
    // in, instead of negative numbers.
    sel.mode = static_cast<unsigned char>(fields[2][0]);
    std::string rest = fields[2].substr(1);
    // Splitting an empty rest would give one empty command where the record has none.
    if (!rest.empty()) sel.commands = Split(rest, LineMark);
  }
  return true;
}

// Builds what ParsePacked takes apart. Input "A", mode 1 and the commands DIR and CLS become: A,
// field mark, field mark, byte 1, DIR, line mark, CLS, field mark.
std::string PackSelection(const ReadableSelection& sel) {
  std::string third;
  if (sel.hasMode || !sel.commands.empty()) {
    // Commands need a mode byte in front of them, or the first letter of the first command would
    // be read as the mode; without a mode line it is 0.
    third += static_cast<char>(sel.hasMode ? sel.mode : 0);
    for (size_t i = 0; i < sel.commands.size(); ++i) {
      if (i > 0) third += LineMark;
      third += sel.commands[i];
    }
  }
  // The three marks are written even when fields are empty, because ParsePacked finds a field by
  // its place.
  std::string plain = sel.input + FieldMark + sel.prompt + FieldMark + third + FieldMark +
                      sel.submenu;
  if (sel.password.empty()) return plain;
  return dialogs::Protect(dialogs::SelectionKey, sel.password, plain);
}

// Exactly one blank goes before a value and HandleLine removes exactly one, so a value that starts
// with a blank of its own keeps it.
void Line(std::string& text, const std::string& name, const std::string& value) {
  text += name;
  text += ':';
  if (!value.empty()) {
    text += ' ';
    text += value;
  }
  text += '\n';
}

// Empty fields get no line, as a missing line reads back as an empty field. The mode depends on
// hasMode instead, so that a stored 0 is still written as "exit".
void SelectionLines(std::string& text, const ReadableSelection& sel) {
  if (!sel.password.empty()) Line(text, "password", EncodeTextValue(sel.password));
  if (!sel.input.empty()) Line(text, "input", EncodeTextValue(sel.input));
  if (!sel.prompt.empty()) Line(text, "prompt", EncodeTextValue(sel.prompt));
  if (sel.hasMode) {
    std::string mode = sel.mode == 0 ? "exit" : sel.mode == 1 ? "shell" : std::to_string(sel.mode);
    Line(text, "mode", mode);
  }
  for (const auto& c : sel.commands) Line(text, "command", EncodeTextValue(c));
  if (!sel.submenu.empty()) Line(text, "submenu", EncodeTextValue(sel.submenu));
}

// A key label in its readable form ("Alt-C Calendar"); false when it is not one.
bool ReadableLabel(const std::string& label, std::string& readable) {
  // Byte 0 is the scan code, bytes 1 to 4 are "Alt-" and byte 5 is the letter, which makes six
  // bytes the shortest label.
  if (label.size() < 6 || label.compare(1, 4, "Alt-") != 0) return false;
  char letter = label[5];
  if (letter < 'A' || letter > 'Z') return false;
  // The text shows only the letter, and StartBlock works out the scan code from it. A label whose
  // code belongs to another letter would come back changed, so it is left to the raw form.
  if (SlotOfScanCode(static_cast<unsigned char>(label[0])) != letter - 'A' + 1) return false;
  if (label.size() > 6 && label[6] != ' ') return false;
  readable = label.substr(1);
  return true;
}

// The record's readable block, or false when it has none.
bool RecordBlock(const std::string& record, bool keysFile, std::string& block) {
  // The first field mark ends the description or key label; what follows is the packed selection.
  // A record without any mark has no block.
  size_t mark = record.find(FieldMark);
  if (mark == std::string::npos) return false;
  std::string left = record.substr(0, mark);
  ReadableSelection sel;
  if (!ParsePacked(record.substr(mark + 1), sel)) return false;
  block.clear();
  if (keysFile) {
    std::string readable;
    if (!ReadableLabel(left, readable)) return false;
    Line(block, "key", EncodeTextValue(readable));
  } else {
    Line(block, "selection", EncodeTextValue(left));
  }
  SelectionLines(block, sel);
  return true;
}

// Writes the header as type, title and password lines, or as one rawheader line. protectedMenu is
// set in both cases, since the records that follow are scrambled even when the header itself
// cannot be read.
void HeaderLines(const std::string& header, std::string& text, bool& protectedMenu) {
  protectedMenu = dialogs::IsProtected(header);
  std::string plain = header, password;
  if (protectedMenu) {
    plain = dialogs::Scramble(dialogs::MenuKey, header.substr(1));
    size_t end = plain.find(PasswordEnd);
    // Clearing plain makes the type check below fail, which sends an unreadable protected header
    // to rawheader.
    if (end == std::string::npos || end == 0 || plain.find(FieldMark) < end) plain.clear();
    else {
      password = plain.substr(0, end);
      plain = plain.substr(end + 1);
    }
  }
  if (plain.empty() || plain[0] < '0' || plain[0] > '2') {
    // The hex is of the header as stored, still scrambled if it was, because FinishHeader writes a
    // raw header back untouched.
    Line(text, "rawheader", common::HexText(header));
    return;
  }
  Line(text, "type", TypeNames[plain[0] - '0']);
  Line(text, "title", EncodeTextValue(plain.substr(1)));
  if (protectedMenu) Line(text, "password", EncodeTextValue(password));
}

}  // namespace

// Works in two passes: bytes become tokens (the character, its UTF-8 glyph or an \xHH escape),
// then the tokens are joined with backslashes doubled where needed. DecodeTextValue must undo the
// result exactly.
std::string EncodeTextValue(const std::string& s) {
  // Each byte as a token first: a backslash is doubled only where the next token
  // would otherwise read as part of an escape.
  std::vector<std::string> tokens;
  tokens.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    bool last = i + 1 == s.size();
    // Only the last blank of a value is escaped, so that it stays visible and survives an editor
    // that trims line ends; blanks elsewhere are written plainly.
    bool escape = b < 0x20 || b == 0x7F || b == 0xFF || (b == ' ' && last);
    std::string token;
    if (!escape && b >= 0x80) {
      char32_t glyph = common::Cp437Glyph[b];
      // A glyph is used only if it maps back to the same byte; otherwise decoding would give
      // another byte, so this one is escaped.
      if (common::Cp437FromCodePoint(glyph) == b)
        common::AppendUtf8(token, glyph);
      else
        escape = true;
    }
    if (escape) {
      token = "\\x" + common::HexText(std::string(1, static_cast<char>(b)));
    } else if (token.empty()) {
      token = std::string(1, static_cast<char>(b));
    }
    tokens.push_back(token);
  }
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    out += tokens[i];
    // C:\DOS stays as it is, while C:\xyz becomes C:\\xyz. Escapes start with a backslash
    // themselves, so a backslash before a control byte is doubled too: a backslash and byte 01h
    // give \\\x01.
    if (tokens[i] == "\\" && i + 1 < tokens.size() &&
        (tokens[i + 1][0] == '\\' || tokens[i + 1][0] == 'x'))
      out += '\\';
  }
  return out;
}

// Reads the value from left to right into CP437 bytes. On false, cp437 holds what was decoded
// before the offending character.
bool DecodeTextValue(const std::string& utf8, std::string& cp437, std::string& error) {
  cp437.clear();
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b == '\\') {
      // The doubled backslash is tested before the hex escape, so \\x41 gives the four characters
      // \x41, while \x41 gives the single byte 41h.
      if (i + 1 < n && utf8[i + 1] == '\\') {
        cp437 += '\\';
        i += 2;
        continue;
      }
      if (i + 3 < n && utf8[i + 1] == 'x' && common::HexDigitValue(utf8[i + 2]) >= 0 &&
          common::HexDigitValue(utf8[i + 3]) >= 0) {
        cp437 += static_cast<char>(common::HexDigitValue(utf8[i + 2]) * 16 + common::HexDigitValue(utf8[i + 3]));
        i += 4;
        continue;
      }
      // A backslash that starts neither form stands for itself, also at the end of the value or
      // before an x without two hex digits.
      cp437 += '\\';
      ++i;
      continue;
    }
    if (b < 0x80) {
      cp437 += static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t cp = 0;
    int length = common::Utf8SequenceLength(reinterpret_cast<const unsigned char*>(utf8.data()) + i,
                                            n - i, &cp);
    if (length <= 0) {
      // Not UTF-8: the byte stands for itself.
      cp437 += static_cast<char>(b);
      ++i;
      continue;
    }
    int code = common::Cp437FromCodePoint(cp);
    if (code < 0) {
      // The code point is shown as three bytes, high byte first: the euro sign gives 00, 20 and
      // AC.
      error = "character U+" + common::HexText(std::string{static_cast<char>((cp >> 16) & 0xFF),
                                               static_cast<char>((cp >> 8) & 0xFF),
                                               static_cast<char>(cp & 0xFF)}) +
              " is not in code page 437";
      return false;
    }
    cp437 += static_cast<char>(code);
    i += static_cast<size_t>(length);
  }
  return true;
}

// NextRecord moves pos past a record and returns false when no whole one is left. In a menu file
// the first record is the header, which also decides whether the others must be unscrambled.
void MenuFileToText(const std::string& fileBytes, bool keysFile, std::string& text) {
  text.clear();
  size_t pos = 0;
  std::string record;
  bool protectedMenu = false;
  if (!keysFile) {
    if (NextRecord(fileBytes, pos, record))
      HeaderLines(record, text, protectedMenu);
    else
      Line(text, "noheader", "");
  }
  while (NextRecord(fileBytes, pos, record)) {
    // The unscrambled copy serves only the readable form. The raw line below takes the stored
    // record, because RawLine writes its bytes back without scrambling them.
    std::string plain = protectedMenu ? dialogs::Scramble(dialogs::MenuKey, record) : record;
    std::string block;
    text += '\n';
    if (RecordBlock(plain, keysFile, block))
      text += block;
    else
      Line(text, "raw", common::HexText(record));
  }
  // Bytes that do not make up a whole record are kept as the tail, after the last record.
  if (pos < fileBytes.size()) {
    text += '\n';
    Line(text, "tail", common::HexText(fileBytes.substr(pos)));
  }
}

namespace {

// Reads the text line by line and appends records to out. HandleLine sends a line to its handler;
// a block is collected in left and sel and written only when the next block, a raw or tail line or
// the end of the text closes it. A false result ends the parse.
struct Parser {
  Parser(bool keys, std::string& output) : keysFile(keys), out(output) {}

  bool keysFile;
  std::string& out;
  // The same message twice: error starts with the line number, for TextToMenuFile; failure goes
  // without it, as a TextNotice has its own line field.
  std::string error, failure;
  int lineNumber = 0;
  // Set when the text is held to what the program can load and reach.
  std::vector<TextNotice>* notices = nullptr;
  bool refused = false;
  // records counts what Emit has written, the header included, so the record being read is records
  // + 1.
  int records = 0, selections = 0;
  int keyLines[27] = {};  // the line that defined each key slot

  // Header.
  bool headerDone = false, haveType = false, haveTitle = false, havePassword = false;
  bool rawHeader = false, noHeader = false;
  int type = 0;
  std::string title, menuPassword, header;
  bool protectedMenu = false;
  // The open block.
  bool inBlock = false, blockIsKey = false;
  // What goes before the first field mark: the description, or for a key its scan code and label.
  std::string left;
  ReadableSelection sel;
  // These catch a line given twice even when its first value was empty.
  bool haveInput = false, havePrompt = false, haveSubmenu = false, haveSelPassword = false;
  bool tailDone = false;
  // The number the open block's record will have, for notices raised by the lines inside the
  // block.
  int blockRecord = 0;

  // Returns false so that callers can report and stop in one statement.
  bool Fail(const std::string& message) {
    failure = message;
    error = "line " + std::to_string(lineNumber) + ": " + message;
    return false;
  }

  // A notice at the current line; a refusal unless stored.
  void Notice(int record, bool stored, const std::string& reason, const std::string& remedy = "") {
    // notices must be set here; the callers test it first. A refusal does not stop the parse, so
    // one pass can collect several.
    notices->push_back(TextNotice{lineNumber, record, stored, reason, remedy});
    if (!stored) refused = true;
  }

  // The ID type the program will see: a raw header is read as the loader reads it.
  int MenuType() const {
    if (!rawHeader) return type;
    std::string plain = header;
    if (dialogs::IsProtected(plain)) {
      plain = dialogs::Scramble(dialogs::MenuKey, plain.substr(1));
      size_t end = plain.find(PasswordEnd);
      plain = end == std::string::npos ? std::string() : plain.substr(end + 1);
    }
    return !plain.empty() && plain[0] >= '0' && plain[0] <= '2' ? plain[0] - '0' : 0;
  }

  // One more selection record: the program reads 99, an alpha menu shows 36.
  void CountSelection() {
    if (!notices || keysFile) return;
    ++selections;
    // The block before has been written and this record has not, so its number is one past the
    // count.
    const int record = records + 1;
    // Testing for equality gives one notice at the selection that crosses the limit, not one for
    // each that follows. An alpha menu with 100 selections gets two: at the 37th and at the 100th.
    if (selections == MaxSelections + 1)
      Notice(record, false, "more than 99 selections: the program reads the first 99 only");
    else if (selections == MaxAlphaSelections + 1 && MenuType() == 0)
      Notice(record, false,
             "more than 36 selections in an alpha menu: its IDs A-Z and 0-9 reach the first "
             "36 only");
  }

  // A key record for slot k (0: none); a later record for a key replaces an earlier one.
  void CountKey(int k) {
    // Only a raw record can bring 0, as StartBlock has already checked the letter. For a third
    // record of a key the notice still names the line of the first.
    if (!notices) return;
    const int record = records + 1;
    if (k == 0) {
      Notice(record, false, "a record for no key: the program skips it");
    } else if (keyLines[k] != 0) {
      Notice(record, false,
             std::string("Alt-") + static_cast<char>('A' + k - 1) + " given twice (line " +
                 std::to_string(keyLines[k]) + "): the program keeps the last one only");
    } else {
      keyLines[k] = lineNumber;
    }
  }

  // A password as the prompt can give it: typed upper-cased, at most 8 characters,
  // without the marker bytes the field refuses, its blanks at the end dropped.
  void HoldPassword(std::string& password, int record) {
    if (!notices) return;
    // Read as unsigned char, so that bytes from 80h up do not count as below 20h.
    for (unsigned char c : password)
      if (c < 0x20 || c == static_cast<unsigned char>(ProtectedMark) ||
          c == static_cast<unsigned char>(common::LineMark)) {
        Notice(record, false,
               "the password holds " + EncodeTextValue(std::string(1, static_cast<char>(c))) +
                   ", which cannot be typed");
        return;
      }
    // Trimming comes before the length check: six letters and three blanks pass as six characters
    // and are stored without the blanks.
    std::string trimmed = common::RTrim(password);
    if (trimmed.empty()) {
      Notice(record, false, "blank password: leave the line out for none");
      return;
    }
    if (common::Len(trimmed) > dialogs::PasswordLength) {
      Notice(record, false, "password longer than 8 characters: the prompt takes 8");
      return;
    }
    if (trimmed != password) {
      Notice(record, true, "blanks at the end of a password cannot be typed",
             "stored without them");
      // The caller's string is changed in place, before FinishHeader or PackSelection scrambles
      // anything with it.
      password = trimmed;
    }
    if (common::UCase(password) != password) {
      Notice(record, true, "password in lower case: what is typed is upper-cased",
             "stored in upper case");
      password = common::UCase(password);
    }
  }

  // Writes the header record once, when the first block, raw or tail line arrives or the text
  // ends. Type numeric and title Main give "2Main"; with neither line given the record is just
  // "0".
  bool FinishHeader() {
    if (headerDone) return true;
    headerDone = true;
    if (keysFile || noHeader) return true;
    if (!rawHeader) {
      std::string plain = std::string(1, static_cast<char>('0' + type)) + title;
      if (menuPassword.empty())
        header = plain;
      else
        header = dialogs::Protect(dialogs::MenuKey, menuPassword, plain);
    }
    // Taken from the finished record and not from menuPassword, so a protected raw header also
    // makes Emit scramble the blocks that follow.
    protectedMenu = dialogs::IsProtected(header);
    // Written without scrambling: a protected header already is scrambled, and a raw one is given
    // as stored.
    return Emit(header, false);
  }

  // scramble is true for readable blocks only, and takes effect only in a protected menu. The
  // header must therefore be finished before any block is written.
  bool Emit(const std::string& record, bool scramble) {
    std::string stored = scramble && protectedMenu ? dialogs::Scramble(dialogs::MenuKey, record)
                                                   : record;
    if (stored.size() > MaxRecordLength) return Fail("record longer than 65535 bytes");
    out += JoinRecord(stored);
    ++records;
    return true;
  }

  // Does nothing when no block is open, so callers need not check. A failure in here carries the
  // number of the line that closed the block, not of the one that opened it.
  bool FinishBlock() {
    if (!inBlock) return true;
    inBlock = false;
    return Emit(left + FieldMark + PackSelection(sel), true);
  }

  // Decodes a value and refuses a field mark, which would add a field and make ParsePacked reject
  // the record. allowMarks is for the title, which runs to the end of the header and is not split
  // into fields.
  bool Value(const std::string& raw, std::string& value, bool allowMarks = false) {
    std::string why;
    if (!DecodeTextValue(raw, value, why)) return Fail(why);
    if (!allowMarks && value.find(FieldMark) != std::string::npos)
      return Fail("a value cannot hold the field mark \xE2\x88\x99");
    return true;
  }

  // The header comes in one of three forms that cannot be mixed: type, title and password lines in
  // any order, one rawheader, or noheader.
  bool HeaderLine(const std::string& name, const std::string& raw) {
    if (keysFile) return Fail("a keys file has no " + name + " line");
    // By then the header record is already in out and cannot be changed.
    if (headerDone) return Fail(name + " must come before the first selection");
    if (noHeader || rawHeader) return Fail("the header is already given");
    if (name == "type") {
      if (haveType) return Fail("type given twice");
      haveType = true;
      for (int t = 0; t < 3; ++t)
        if (raw == TypeNames[t] || raw == std::string(1, static_cast<char>('0' + t))) {
          type = t;
          return true;
        }
      return Fail("type must be alpha, first or numeric");
    }
    if (name == "title") {
      if (haveTitle) return Fail("title given twice");
      haveTitle = true;
      return Value(raw, title, true);
    }
    if (name == "password") {
      if (havePassword) return Fail("password given twice");
      havePassword = true;
      if (!Value(raw, menuPassword)) return false;
      // Reading cuts the password at the first such mark, so one inside it would move the rest
      // into the header text.
      if (menuPassword.find(PasswordEnd) != std::string::npos)
        return Fail("a password cannot hold \xC2\xAB");
      HoldPassword(menuPassword, 1);
      return true;
    }
    // Only rawheader and noheader get this far, and neither can follow a readable header line.
    if (haveType || haveTitle || havePassword) return Fail("the header is already given");
    if (name == "rawheader") {
      rawHeader = true;
      if (!Unhex(raw, header)) return Fail("bad hex");
      return true;
    }
    noHeader = true;  // "noheader"
    if (!raw.empty()) return Fail("noheader takes no value");
    if (notices) Notice(1, false, "a menu file without header cannot be loaded");
    return true;
  }

  // Closes the block before and the header, then opens a block for a selection or key. Its record
  // is written later, by FinishBlock.
  bool StartBlock(const std::string& name, const std::string& raw) {
    if (!FinishBlock()) return false;
    if (!FinishHeader()) return false;
    if (noHeader) return Fail("a file without header has no records");
    if (tailDone) return Fail("nothing may follow the tail");
    bool isKey = name == "key";
    if (isKey != keysFile)
      return Fail(keysFile ? "a keys file holds key blocks, not selections"
                           : "a menu file holds selections, not keys");
    std::string value;
    if (!Value(raw, value)) return false;
    if (isKey) {
      // Letter case is free on input: "alt-c Calendar" becomes "Alt-C Calendar" with the scan code
      // of C in front, the layout ReadableLabel expects.
      if (value.size() < 5 || common::UCase(value.substr(0, 4)) != "ALT-")
        return Fail("a key starts with Alt- and its letter");
      value.replace(0, 4, "Alt-");
      char letter = common::UCaseChar(value[4]);
      if (letter < 'A' || letter > 'Z') return Fail("a key starts with Alt- and its letter");
      if (value.size() > 5 && value[5] != ' ')
        return Fail("a blank separates the key from its description");
      value[4] = letter;
      left = std::string(1, static_cast<char>(common::LetterScanCodes[letter - 'A'])) + value;
      CountKey(letter - 'A' + 1);
    } else {
      left = value;
      CountSelection();
    }
    blockRecord = records + 1;
    inBlock = true;
    blockIsKey = isKey;
    // Cleared so that nothing of the block before, such as its password or commands, carries over
    // into this one.
    sel = ReadableSelection();
    haveInput = havePrompt = haveSubmenu = haveSelPassword = false;
    return true;
  }

  bool BlockLine(const std::string& name, const std::string& raw) {
    if (!inBlock) return Fail(name + " outside a selection");
    if (name == "command") {
      std::string value;
      if (!Value(raw, value)) return false;
      // The mark separates commands in the record, so one command holding it would read back as
      // two.
      if (value.find(LineMark) != std::string::npos)
        return Fail("a command cannot hold the line mark \xE2\x96\xA0");
      sel.commands.push_back(value);
      return true;
    }
    if (name == "mode") {
      if (sel.hasMode) return Fail("mode given twice");
      sel.hasMode = true;
      if (raw == "exit") sel.mode = 0;
      else if (raw == "shell") sel.mode = 1;
      else {
        // At most three digits keeps v to 999 or less, so the sum cannot overflow before the check
        // against 255. Leading zeros are accepted: "007" is mode 7.
        if (raw.empty() || raw.size() > 3) return Fail("mode must be exit, shell or 0..255");
        int v = 0;
        for (char c : raw) {
          if (c < '0' || c > '9') return Fail("mode must be exit, shell or 0..255");
          v = v * 10 + (c - '0');
        }
        if (v > 255) return Fail("mode must be exit, shell or 0..255");
        sel.mode = v;
      }
      return true;
    }
    // command and mode have returned above, so the last choice here and for target is the
    // password. Both chains must name the same lines, or a flag would guard the wrong field.
    bool* seen = name == "input" ? &haveInput
                 : name == "prompt" ? &havePrompt
                 : name == "submenu" ? &haveSubmenu
                                     : &haveSelPassword;
    if (*seen) return Fail(name + " given twice");
    *seen = true;
    std::string& target = name == "input" ? sel.input
                          : name == "prompt" ? sel.prompt
                          : name == "submenu" ? sel.submenu
                                              : sel.password;
    if (!Value(raw, target)) return false;
    if (&target == &sel.password && target.find(PasswordEnd) != std::string::npos)
      return Fail("a password cannot hold \xC2\xAB");
    if (&target == &sel.password) HoldPassword(target, blockRecord);
    // Markers are substituted before the name is cut: only a plain name is known long.
    if (notices && &target == &sel.submenu && common::Len(target) > SubMenuNameLength &&
        target.find_first_of("%&") == std::string::npos)
      Notice(blockRecord, false,
             "sub-menu name longer than 8 characters: the program opens " +
                 EncodeTextValue(target.substr(0, SubMenuNameLength)));
    return true;
  }

  // Takes raw and tail lines. Both close the open block first, so the records keep the order of
  // the text.
  bool RawLine(const std::string& name, const std::string& raw) {
    if (!FinishBlock()) return false;
    if (!FinishHeader()) return false;
    if (tailDone) return Fail("nothing may follow the tail");
    std::string bytes;
    if (!Unhex(raw, bytes)) return Fail("bad hex");
    if (name == "tail") {
      tailDone = true;
      // Added without JoinRecord and not counted as a record, because these bytes never were a
      // whole one. This comes before the noHeader test: a file without header may still have a
      // tail.
      out += bytes;
      if (notices) Notice(records + 1, false, "bytes after the last whole record are never read");
      return true;
    }
    if (noHeader) return Fail("a file without header has no records");
    if (keysFile) {
      // The first byte of a keys record is its scan code; an empty record or a code of no letter
      // counts as slot 0.
      CountKey(bytes.empty() ? 0 : SlotOfScanCode(static_cast<unsigned char>(bytes[0])));
    } else {
      CountSelection();
    }
    // The hex is the record as stored, already scrambled in a protected menu, so scrambling it
    // here would change it.
    return Emit(bytes, false);
  }

  bool HandleLine(const std::string& line) {
    // Only a truly empty line is skipped; one that holds just blanks fails below for want of a
    // colon.
    if (line.empty() || line[0] == '#') return true;
    // The first colon ends the name, so values may hold more of them: "command: C:\DOS" splits
    // into command and C:\DOS.
    size_t colon = line.find(':');
    if (colon == std::string::npos) return Fail("expected name: value");
    std::string name = line.substr(0, colon);
    std::string raw = line.substr(colon + 1);
    if (!raw.empty() && raw[0] == ' ') raw.erase(0, 1);
    if (name == "type" || name == "title" || name == "rawheader" || name == "noheader")
      return HeaderLine(name, raw);
    // Before the first block a password belongs to the menu, inside a block to its selection.
    // After a raw record neither holds, and BlockLine refuses it as outside a selection.
    if (name == "password" && !inBlock && !headerDone) return HeaderLine(name, raw);
    if (name == "selection" || name == "key") return StartBlock(name, raw);
    if (name == "password" || name == "input" || name == "prompt" || name == "mode" ||
        name == "command" || name == "submenu")
      return BlockLine(name, raw);
    if (name == "raw" || name == "tail") return RawLine(name, raw);
    return Fail("unknown line \"" + name + "\"");
  }
};

}  // namespace

namespace {

// Feeds the lines to the parser and stops at the first one that fails. The last line needs no line
// feed.
bool Parse(Parser& parser, const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Accepts lines that end in CR LF as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++parser.lineNumber;
    if (!parser.HandleLine(line)) return false;
    start = end + 1;
  }
  // Errors found while closing the last block or the header are reported one line past the last.
  ++parser.lineNumber;
  // FinishHeader has work left only when no block, raw or tail line came before; this is how a
  // menu without selections, or an empty text, still gets its header.
  return parser.FinishBlock() && parser.FinishHeader();
}

}  // namespace

// The parser writes straight into fileBytes, which is therefore emptied again on failure. notices
// stays null, so the limits CheckMenuText applies are not tested here.
bool TextToMenuFile(const std::string& text, bool keysFile, std::string& fileBytes,
                    std::string& error) {
  fileBytes.clear();
  Parser parser(keysFile, fileBytes);
  if (!Parse(parser, text)) {
    error = parser.error;
    fileBytes.clear();
    return false;
  }
  error.clear();
  return true;
}

// A refusal lets the parse go on, so later notices are collected too; an error in the text itself
// ends it and becomes the last notice.
bool CheckMenuText(const std::string& text, bool keysFile, std::string& fileBytes,
                   std::vector<TextNotice>& notices) {
  fileBytes.clear();
  notices.clear();
  Parser parser(keysFile, fileBytes);
  parser.notices = &notices;
  if (!Parse(parser, text))
    notices.push_back(TextNotice{parser.lineNumber, parser.records + 1, false, parser.failure, ""});
  // Notices about values stored in another form set neither flag, so the result can be true with
  // notices present.
  if (parser.refused || !parser.failure.empty()) {
    fileBytes.clear();
    return false;
  }
  return true;
}

}  // namespace menus
