// Gives a program file its setup block: appends "SetupEnd", the fresh record and the
// version text. A file that already ends in a block gets the fresh record in that
// block instead, so running the tool twice never leaves two blocks.
//
// It also reads and changes single fields of the record, in a program file's block
// or in a setup file, so that tests can prepare a program and look at what it saved.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/markers.h"
#include "common/text.h"
#include "dialogs/password.h"
#include "dialogs/state.h"
#include "settings/setup.h"
#include "startup/setup.h"

namespace {

const char* const Usage =
    "usage: setuptrailer FILE\n"
    "         append the fresh setup block to FILE (or put the fresh record into\n"
    "         the block FILE already ends in)\n"
    "       setuptrailer get FILE [FIELD...]\n"
    "         print the fields named (all when none is) as FIELD=VALUE, one a line\n"
    "       setuptrailer set FILE FIELD=VALUE... | FIELD:raw=RAW...\n"
    "         change fields in place; the file keeps its length and mode\n"
    "       setuptrailer record FILE\n"
    "         write the 488-byte record to standard output\n"
    "\n"
    "FILE is a program file whose setup block stands in its last bytes, or a\n"
    "setup file (.SET) without a block, at most 488 bytes long, whose record\n"
    "starts at its first byte (set writes it back as a whole record).\n"
    "\n"
    "Fields, in record order (width):\n"
    "  colours (3): MenuUpdateBar MenuUpdateDescription MenuUpdateId\n"
    "    MenuUpdateTitle MenuUpdateWindow SelectionUpdateBar\n"
    "    SelectionUpdateDescription SelectionUpdateId SelectionUpdateTitle\n"
    "    SelectionUpdateWindow HelpBar HelpDescription HelpId HelpTitle HelpWindow\n"
    "    SystemBar SystemDescription SystemId SystemTitle SystemWindow\n"
    "    WarningWindow PromptWindow UserBar UserDescription UserId UserTitle\n"
    "    UserWindow StatusLine\n"
    "  EntryMode (1) ScreenSave (3) RamCopy (2) MainMenu (8)\n"
    "  SystemDir RamMenuDir UserMenuDirs BatchDir CommandsDir (64 each)\n"
    "  SystemPassword QuitPassword EntryPassword CreatorPassword (10 each)\n"
    "  TempFileName (30)\n"
    "  VersionText (13, program files only: the text behind the record)\n"
    "\n"
    "Numbers are printed as their value and set as a decimal value that must fit\n"
    "the field (\"-1\" in RamCopy). Texts are printed without their trailing\n"
    "blanks and set padded with blanks; a text longer than its field is refused.\n"
    "A password is set as typed at the password prompt: blanks at either end\n"
    "dropped, upper case, at most 8 characters; stored scrambled as the program\n"
    "stores it (with QUADRANT_SELECTION_KEY when set). Empty means no password.\n"
    "get prints a password that is set as \"(set)\", never its stored bytes;\n"
    "get FILE FIELD:raw prints them as FIELD:raw=..., ready to be set again.\n"
    "FIELD:raw=RAW (or FIELD:=RAW) puts RAW into any field as it is, padded with\n"
    "blanks or cut at the width, for records a program would not write. Bytes\n"
    "below 20h, 7Fh and from 80h on are printed as \\xHH, and \\xHH in a value is\n"
    "that byte.\n";

// One row of the record's layout. A row holds no offset, since a field's place follows from the
// widths of the rows before it.
struct FieldInfo {
  const char* name;
  int width;
  bool number;
};

// The order of the rows is the layout itself, so inserting, moving or resizing a row shifts the
// fields behind it. The 28 colours take 28 * 3 = 84 bytes, which puts EntryMode at 84, ScreenSave
// at 85, RamCopy at 88 and MainMenu at 90. The directories start at 98, the passwords at 418 and
// TempFileName at 458.
constexpr FieldInfo FieldTable[] = {
    {"MenuUpdateBar", 3, true},
    {"MenuUpdateDescription", 3, true},
    {"MenuUpdateId", 3, true},
    {"MenuUpdateTitle", 3, true},
    {"MenuUpdateWindow", 3, true},
    {"SelectionUpdateBar", 3, true},
    {"SelectionUpdateDescription", 3, true},
    {"SelectionUpdateId", 3, true},
    {"SelectionUpdateTitle", 3, true},
    {"SelectionUpdateWindow", 3, true},
    {"HelpBar", 3, true},
    {"HelpDescription", 3, true},
    {"HelpId", 3, true},
    {"HelpTitle", 3, true},
    {"HelpWindow", 3, true},
    {"SystemBar", 3, true},
    {"SystemDescription", 3, true},
    {"SystemId", 3, true},
    {"SystemTitle", 3, true},
    {"SystemWindow", 3, true},
    {"WarningWindow", 3, true},
    {"PromptWindow", 3, true},
    {"UserBar", 3, true},
    {"UserDescription", 3, true},
    {"UserId", 3, true},
    {"UserTitle", 3, true},
    {"UserWindow", 3, true},
    {"StatusLine", 3, true},
    {"EntryMode", 1, true},
    {"ScreenSave", 3, true},
    {"RamCopy", 2, true},
    {"MainMenu", 8, false},
    {"SystemDir", 64, false},
    {"RamMenuDir", 64, false},
    {"UserMenuDirs", 64, false},
    {"BatchDir", 64, false},
    {"CommandsDir", 64, false},
    {"SystemPassword", 10, false},
    {"QuitPassword", 10, false},
    {"EntryPassword", 10, false},
    {"CreatorPassword", 10, false},
    {"TempFileName", 30, false},
};
// This is constexpr so that the sum can be checked while compiling, at no cost when the tool runs.
constexpr int RecordWidth() {
  int total = 0;
  for (const FieldInfo& f : FieldTable) total += f.width;
  return total;
}
// 84 + 1 + 3 + 2 + 8 + 5 * 64 + 4 * 10 + 30 = 488. A wrong width that changes the sum stops the
// build, but two swapped rows do not.
static_assert(RecordWidth() == settings::SetupRecordLength, "the field table must fill the record");

// The version text is no row of the table because it lies behind the record and would spoil the
// sum checked above. FindField handles it separately.
const char* const VersionField = "VersionText";
const int VersionLength = static_cast<int>(settings::VersionText.size());
const int MarkerLength = static_cast<int>(settings::SetupMarker.size());

// Where a field lives: offset from the start of the record (the version text lies
// right behind it), its width and kind. False for an unknown name.
bool FindField(const std::string& name, int& offset, int& width, bool& number) {
  // The offset grows by the width of each row passed over. For an unknown name it has been changed
  // all the same, while width and number are untouched, so callers must look at the result first.
  offset = 0;
  for (const FieldInfo& f : FieldTable) {
    if (name == f.name) {
      width = f.width;
      number = f.number;
      return true;
    }
    offset += f.width;
  }
  if (name == VersionField) {
    offset = settings::SetupRecordLength;
    width = VersionLength;
    number = false;
    return true;
  }
  return false;
}

bool ReadFile(const std::string& path, std::string& bytes) {
  // Binary mode keeps line ends as they are, so that positions in bytes are also positions in the
  // file.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The file's record: where it starts and whether it sits in a program's block. The
// block is looked for by its marker in the last bytes only, where the program's own
// search can reach: the marker text also stands inside the program's code.
bool LocateRecord(const std::string& file, int& recordOffset, bool& inBlock) {
  // The sizes are signed because the subtractions below go under zero for a file shorter than a
  // block; the loop then does not run at all.
  const long size = static_cast<long>(file.size());
  const long block = MarkerLength + settings::SetupRecordLength + VersionLength;
  const long lowest = size - (settings::SetupSearchDistance + settings::SetupSearchWindow + block);
  // The search starts at the last place where a whole block still fits and goes backwards, so the
  // marker nearest the end wins. It also means that a record found this way, with its version
  // text, lies wholly inside the file.
  for (long p = size - block; p >= 0 && p >= lowest; --p) {
    if (file.compare(static_cast<size_t>(p), MarkerLength, settings::SetupMarker) == 0) {
      recordOffset = static_cast<int>(p + MarkerLength);
      inBlock = true;
      return true;
    }
  }
  // This is tried only after the marker search, so that a short file with a block is still treated
  // as a program. An empty file passes too, and RecordArea then supplies blanks for the whole
  // record.
  if (size <= settings::SetupRecordLength) {
    recordOffset = 0;
    inBlock = false;
    return true;
  }
  return false;
}

// A raw value escapes its backslashes too, so that it reads back byte for byte.
std::string Escape(const std::string& text, bool raw = false) {
  std::string out;
  // The bytes are taken as unsigned; with a signed char, values from 80h on would be negative, and
  // the printed hex would be wrong. A newline comes out as \x0A. A plain backslash is left alone,
  // so that directories stay readable, while raw output turns it into \x5C.
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x7F || (raw && c == '\\')) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a complete \xHH is decoded, and anything else is copied, so "C:\MENU" stays as it is. A
    // backslash that is meant literally but stands before x and two hex digits has to be given as
    // \x5C. With "\x41" the last digit is at i + 3 = 3, just inside the size of 4.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
        common::HexDigitValue(text[i + 2]) >= 0 && common::HexDigitValue(text[i + 3]) >= 0) {
      out += static_cast<char>(common::HexDigitValue(text[i + 2]) * 16 + common::HexDigitValue(text[i + 3]));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A field's piece as printed: numbers by value (the program's reading, with the
// writer's zeros in front of a minus sign skipped), texts without trailing blanks.
std::string Shown(const std::string& piece, bool number) {
  if (!number) return Escape(common::RTrim(piece));
  size_t i = 0;
  while (i < piece.size() && piece[i] == '0') ++i;
  // For "0-1", i stops at the minus sign and "-1" is read, giving -1. For "007" there is no minus
  // sign behind the zeros, so the whole piece is read. For "000", i reaches the end, and the test
  // against size keeps piece[i] from being used there.
  long value = common::Val(i < piece.size() && piece[i] == '-' ? piece.substr(i) : piece);
  return std::to_string(value);
}

// The table does not mark passwords, so they are known by name here. Get uses this to hide a set
// password and Set to scramble a typed one; a new password field must be added here as well as in
// the table.
bool IsPasswordField(const std::string& name) {
  return name == "SystemPassword" || name == "QuitPassword" || name == "EntryPassword" ||
         name == "CreatorPassword";
}

// A password typed in plain text, stored as the password maintenance stores it.
bool StoredPassword(const std::string& typed, std::string& stored, std::string& why) {
  bool lossless = true;
  // The conversion comes first, so that the length is later counted in the one-byte characters
  // that are stored, not in UTF-8 bytes. " secret " becomes "SECRET".
  const std::string password = common::UCase(common::Trim(common::Utf8ToCp437(typed, &lossless)));
  if (!lossless) {
    why = "has a character the program cannot store";
    return false;
  }
  // An empty password is not scrambled. The caller pads the empty text to blanks, which is how "no
  // password" is stored.
  if (password.empty()) {
    stored.clear();
    return true;
  }
  if (common::Len(password) > dialogs::PasswordLength) {
    why = "a password has at most " + std::to_string(dialogs::PasswordLength) + " characters";
    return false;
  }
  // This runs on the converted bytes, since the marks are compared as single characters. The casts
  // keep both sides unsigned; a mark from 80h on held in a signed char would otherwise never
  // match.
  for (unsigned char c : password) {
    if (c < 0x20 || c == 0x7F || c == static_cast<unsigned char>(common::ProtectedMark) ||
        c == static_cast<unsigned char>(common::PasswordEnd) ||
        c == static_cast<unsigned char>(common::FieldMark) ||
        c == static_cast<unsigned char>(common::LineMark)) {
      why = "has a character a password cannot hold (use FIELD:raw= for a stored value)";
      return false;
    }
  }
  stored = dialogs::Protect(dialogs::SelectionKey, password);
  return true;
}

// The field text for a value, or false with a reason.
bool Encoded(const std::string& value, int width, bool number, bool raw, std::string& piece,
             std::string& why) {
  // A raw value skips the number and length checks, and TextField pads or cuts it to the width.
  if (raw) {
    piece = common::TextField(value, width);
    return true;
  }
  if (number) {
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    // For an empty value strtol would return 0 with end at the terminator, so it has to be refused
    // separately. Otherwise end must have reached the terminator: "12x" leaves it at the x and is
    // refused.
    if (value.empty() || *end != '\0') {
      why = "not a number";
      return false;
    }
    piece = common::NumberField(n, width);
    // NumberField's result is used only when it has exactly the field's width, because Set puts
    // the piece over that many bytes.
    if (static_cast<int>(piece.size()) != width) {
      why = "does not fit in " + std::to_string(width) + " characters";
      return false;
    }
    return true;
  }
  // TextField would cut a longer text without a word, so the length is tested first. It counts
  // bytes after Unescape: "\x41" is one.
  if (static_cast<int>(value.size()) > width) {
    why = "longer than " + std::to_string(width) + " characters";
    return false;
  }
  piece = common::TextField(value, width);
  return true;
}

int AppendBlock(const std::string& path) {
  std::string file;
  if (!ReadFile(path, file)) {
    std::fprintf(stderr, "setuptrailer: cannot read %s\n", path.c_str());
    return 1;
  }
  const std::string block = settings::SetupBlockOf(settings::FreshSetupRecord());
  int offset = 0;
  // A block counts only if its version text ends exactly at the end of the file. offset is the
  // start of the record, behind the marker. A marker found elsewhere, for instance in the
  // program's code, leads to an append instead of overwriting what is there.
  bool atEnd = settings::FindSetupBlock(file, settings::SetupSearchDistance, offset) &&
               offset + settings::SetupRecordLength + static_cast<long>(settings::VersionText.size()) ==
                   static_cast<long>(file.size());
  // Opening for both reading and writing keeps the content; for writing alone, the stream would
  // empty the file. A file that does not exist is not created.
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  if (!out) {
    std::fprintf(stderr, "setuptrailer: cannot write %s\n", path.c_str());
    return 1;
  }
  // The block begins with the marker, so writing starts that many bytes before the record.
  if (atEnd)
    out.seekp(offset - static_cast<long>(settings::SetupMarker.size()));
  else
    out.seekp(0, std::ios::end);
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
  // The stream is closed before it is tested, because buffered bytes may be written only then and
  // a full disk would show up no earlier.
  out.close();
  if (!out) {
    std::fprintf(stderr, "setuptrailer: writing %s failed\n", path.c_str());
    return 1;
  }
  return 0;
}

// Reads the file and finds its record; prints why not.
bool Open(const std::string& path, std::string& file, int& recordOffset, bool& inBlock) {
  // recordOffset and inBlock may be used only after a true result. The message has been printed by
  // then, so the callers just return 1.
  if (!ReadFile(path, file)) {
    std::fprintf(stderr, "setuptrailer: cannot read %s\n", path.c_str());
    return false;
  }
  if (!LocateRecord(file, recordOffset, inBlock)) {
    std::fprintf(stderr, "setuptrailer: %s has no setup block and is too long for a setup file\n",
                 path.c_str());
    return false;
  }
  return true;
}

// The record and what follows it, padded with blanks where a short setup file ends.
std::string RecordArea(const std::string& file, int recordOffset, bool inBlock) {
  // The area has one fixed length for each kind of file, so that the offsets from FindField can be
  // used on it directly. For a setup file that is the record alone, for a program the record and
  // the version text; whatever lies behind is cut off.
  int length = settings::SetupRecordLength + (inBlock ? VersionLength : 0);
  return common::TextField(file.substr(static_cast<size_t>(recordOffset)), length);
}

int Get(const std::string& path, const std::vector<std::string>& names) {
  std::string file;
  int recordOffset = 0;
  bool inBlock = false;
  if (!Open(path, file, recordOffset, inBlock)) return 1;
  const std::string area = RecordArea(file, recordOffset, inBlock);
  std::vector<std::string> wanted = names;
  // The version text joins the full list only for a program file; for a setup file it would run
  // into the refusal below and end a plain "get FILE" with an error.
  if (wanted.empty()) {
    for (const FieldInfo& f : FieldTable) wanted.push_back(f.name);
    if (inBlock) wanted.push_back(VersionField);
  }
  // The fields are looked up and printed one by one, so an unknown name ends the run with 2 after
  // the lines before it have already gone out.
  for (const std::string& asked : wanted) {
    const bool raw = asked.size() > 4 && asked.compare(asked.size() - 4, 4, ":raw") == 0;
    const std::string name = raw ? asked.substr(0, asked.size() - 4) : asked;
    int offset = 0, width = 0;
    bool number = false;
    if (!FindField(name, offset, width, number)) {
      std::fprintf(stderr, "setuptrailer: no field %s\n", name.c_str());
      return 2;
    }
    // FindField knows the version text for either kind of file, but its offset is the very end of
    // a setup file's area, where there is nothing to show.
    if (name == VersionField && !inBlock) {
      std::fprintf(stderr, "setuptrailer: a setup file has no %s\n", VersionField);
      return 2;
    }
    const std::string piece = area.substr(offset, width);
    std::string line;
    // The raw form is tested first, so asking for FIELD:raw shows the stored bytes even of a
    // password that is set.
    if (raw)
      line = name + ":raw=" + Escape(common::RTrim(piece), true);
    else if (IsPasswordField(name) && dialogs::IsProtected(piece))
      line = name + "=(set)";
    else
      line = name + "=" + Shown(piece, number);
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

// All changes are made to a copy of the record in memory, and the file is opened for writing only
// after the last one has been accepted. A single bad assignment thus leaves the file untouched. If
// a field is given twice, the later value stands.
int Set(const std::string& path, const std::vector<std::string>& assignments) {
  std::string file;
  int recordOffset = 0;
  bool inBlock = false;
  if (!Open(path, file, recordOffset, inBlock)) return 1;
  if (assignments.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::string area = RecordArea(file, recordOffset, inBlock);
  for (const std::string& assignment : assignments) {
    // The first "=" separates name and value, so a value may itself contain "=". An empty name is
    // refused.
    size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0) {
      std::fprintf(stderr, "setuptrailer: %s is not FIELD=VALUE\n", assignment.c_str());
      return 2;
    }
    std::string name = assignment.substr(0, equals);
    bool raw = false;
    // Both spellings of the raw form are taken off the name: "MainMenu:raw" and "MainMenu:" become
    // "MainMenu". Once one suffix has been removed, the raw flag keeps the other from being tried.
    for (const char* suffix : {":raw", ":"}) {
      const size_t n = std::strlen(suffix);
      if (!raw && name.size() > n && name.compare(name.size() - n, n, suffix) == 0) {
        name.resize(name.size() - n);
        raw = true;
      }
    }
    // Decoding comes before the checks, so the widths and the forbidden characters are tested on
    // the bytes that will be stored.
    std::string value = Unescape(assignment.substr(equals + 1));
    int offset = 0, width = 0;
    bool number = false;
    if (!FindField(name, offset, width, number) || (name == VersionField && !inBlock)) {
      std::fprintf(stderr, "setuptrailer: no field %s here\n", name.c_str());
      return 2;
    }
    std::string piece, why;
    // A typed password is scrambled, whereas a raw one goes through Encoded unchanged, so that a
    // value printed by "get FILE FIELD:raw" can be put back.
    if (!raw && IsPasswordField(name)) {
      std::string stored;
      if (!StoredPassword(value, stored, why)) {
        std::fprintf(stderr, "setuptrailer: %s: %s\n", name.c_str(), why.c_str());
        return 2;
      }
      piece = common::TextField(stored, width);
    } else if (!Encoded(value, width, number, raw, piece, why)) {
      std::fprintf(stderr, "setuptrailer: %s: %s\n", assignment.c_str(), why.c_str());
      return 2;
    }
    // The piece must be exactly width bytes long; a shorter or longer one would move the fields
    // behind it.
    area.replace(static_cast<size_t>(offset), static_cast<size_t>(width), piece);
  }
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  if (!out) {
    std::fprintf(stderr, "setuptrailer: cannot write %s\n", path.c_str());
    return 1;
  }
  // The whole area is written back, not just the changed fields. A program file keeps its length,
  // since the area lies inside it. A setup file of, say, 400 bytes grows to the full 488, with
  // blanks in the bytes it lacked.
  out.seekp(recordOffset);
  out.write(area.data(), static_cast<std::streamsize>(area.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "setuptrailer: writing %s failed\n", path.c_str());
    return 1;
  }
  return 0;
}

int Record(const std::string& path) {
  std::string file;
  int recordOffset = 0;
  bool inBlock = false;
  if (!Open(path, file, recordOffset, inBlock)) return 1;
  // For a program file the area also holds the version text, which is cut off here. A short setup
  // file still yields a full record, padded with blanks.
  std::string record = RecordArea(file, recordOffset, inBlock).substr(0, settings::SetupRecordLength);
  std::fwrite(record.data(), 1, record.size(), stdout);
  // The flush brings out a write error while it can still change the exit status.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string keyError;
  // This comes before any command, because Set scrambles passwords with the key. A failure ends
  // the run with 2 before a file is opened.
  if (!dialogs::InitScrambleKeys(keyError)) {
    std::fprintf(stderr, "setuptrailer: %s\n", keyError.c_str());
    return 2;
  }
  // A single argument is a file to receive the block unless it is a command or help word. A
  // program that is really named "get" has to be given as "./get".
  if (args.size() == 1 && args[0] != "get" && args[0] != "set" && args[0] != "record" &&
      args[0] != "--help" && args[0] != "-h")
    return AppendBlock(args[0]);
  // With no names after FILE the list is empty, which Get takes as all fields. set, by contrast,
  // needs at least one assignment to get past its size test.
  if (args.size() >= 2 && args[0] == "get")
    return Get(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  if (args.size() >= 3 && args[0] == "set")
    return Set(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  if (args.size() == 2 && args[0] == "record") return Record(args[1]);
  std::fputs(Usage, stderr);
  return 2;
}
