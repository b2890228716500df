/*
 * Turns the setup record, one string of 488 characters, into the global settings and back, and
 * finds the block that carries it in the bytes of a program file. A single table of fields pairs
 * each width with the global it fills, so loading, overlaying and building all walk the record in
 * the same order. TakeSetupRecord overwrites every field, while ParseSetupRecord leaves a setting
 * alone where its piece says nothing. The functions work on strings handed in and returned; none
 * of them opens a file.
 */
#include "settings/setup.h"

#include "common/text.h"

namespace settings {

namespace {

using common::Len;
using common::NumberField;
using common::RTrim;
using common::TextField;
using common::TextGreater;

// One field of the record: a number or a text of fixed width.
struct Field {
  int width;
  // Just one of the two pointers is set in each entry; readers test number and take text when it
  // is null.
  int* number;          // number fields
  std::string* text;    // text fields
};

constexpr int FieldCount = 42;
// Follows from the order in Fields: 28 colours, 3 numbers, the main menu, 5 directories and 3
// passwords stand before it, 40 in all. A field inserted ahead of it moves this number.
constexpr int CreatorPasswordField = 41;

// The 42 fields in record order, 1-based.
const Field* Fields() {
  static Field fields[FieldCount + 1];
  static bool built = false;
  if (!built) {
    // Order and widths are the record's layout and must agree with FreshSetupRecord. They add up
    // to SetupRecordLength: 84 + 6 + 8 + 320 + 40 + 30 = 488. The entries point at members of
    // Global, so they stay valid when Global is assigned afresh.
    int n = 0;
    for (int c = 1; c <= ColourCount; ++c) fields[++n] = {3, &Colours[c], nullptr};
    fields[++n] = {1, &EntryMode, nullptr};
    fields[++n] = {3, &ScreenSave, nullptr};
    fields[++n] = {2, &RamCopy, nullptr};
    fields[++n] = {8, nullptr, &MainMenu};
    fields[++n] = {64, nullptr, &SystemDir};
    fields[++n] = {64, nullptr, &RamMenuDir};
    fields[++n] = {64, nullptr, &UserMenuDirs};
    fields[++n] = {64, nullptr, &BatchDir};
    fields[++n] = {64, nullptr, &CommandsDir};
    fields[++n] = {10, nullptr, &SystemPassword};
    fields[++n] = {10, nullptr, &QuitPassword};
    fields[++n] = {10, nullptr, &EntryPassword};
    fields[++n] = {10, nullptr, &CreatorPassword};
    fields[++n] = {30, nullptr, &TempFileName};
    built = true;
  }
  return fields;
}

// A number as its field holds it. Values too wide for the field are clamped to the
// nearest one that fits, so they can never run into the next field.
std::string EncodeNumber(long value, int width) {
  // Width 3 gives -99 to 999, as the minus sign takes one place; width 1 has no room for a sign
  // and gives 0 to 9.
  long largest = 9, smallest = 0;
  for (int i = 1; i < width; ++i) largest = largest * 10 + 9;
  if (width >= 2) smallest = -(largest / 10);
  if (value > largest) value = largest;
  if (value < smallest) value = smallest;
  return NumberField(value, width);
}

// The value of a number field. The writer puts its filling zeros in front of a
// minus sign ("0-5"), so those zeros are skipped before the sign is looked at.
int DecodeNumber(const std::string& piece) {
  size_t i = 0;
  while (i < piece.size() && piece[i] == '0') ++i;
  if (i < piece.size() && piece[i] == '-') return static_cast<int>(common::Val(piece.substr(i)));
  return static_cast<int>(common::Val(piece));
}

}  // namespace

std::string FreshSetupRecord() {
  std::string record;
  for (int c = 1; c <= ColourCount; ++c) record += NumberField(DefaultColours[c], 3);
  record += "2";
  record += "180";
  record += "00";
  record += TextField("Main", 8);
  record += TextField("*5 Path to Quadrant program and help file", 64);
  record += TextField("*4 Path to RAM - Menus and SoftKeys", 64);
  record += TextField("*3 Path to read menus and softkeys from", 64);
  // The star that opens this text is how TakeSetupRecord recognises a fresh record.
  record += TextField("*2 Path to put batch file and restart file", 64);
  record += TextField("*1 Path to export to / import from", 64);
  record += TextField(" System", 10);
  record += TextField(" Quit", 10);
  record += TextField(" Entry", 10);
  record += TextField(" Creator", 10);
  record += TextField("quadranx", 30);
  return record;
}

std::string SetupBlockOf(const std::string& record) {
  // The record must have its exact length here, because FindSetupBlock steps back a fixed distance
  // from the version text to the marker.
  return SetupMarker + TextField(record, SetupRecordLength) + VersionText;
}

bool FindSetupBlock(const std::string& file, int distance, int& recordOffset) {
  const long length = static_cast<long>(file.size());
  const long versionLength = Len(VersionText);
  const long markerLength = Len(SetupMarker);
  // For a file that is just the block, 509 bytes, and distance 12, the first p tried is 496; the
  // marker is then expected at 0 and the record at 8.
  long p = length - distance;
  bool found = false;
  for (int tries = 0; tries < SetupSearchWindow && !found; ++tries) {
    --p;
    // In a file shorter than the search range p drops below zero, and compare would throw on such
    // a position.
    if (p >= 0 && p + versionLength <= length)
      found = file.compare(p, versionLength, VersionText) == 0;
  }
  if (!found) return false;
  // Only the version text nearest the end counts: if no marker stands before it, the search does
  // not go on to an earlier one.
  long marker = p - SetupRecordLength - markerLength;
  if (marker < 0 || file.compare(marker, markerLength, SetupMarker) != 0) return false;
  recordOffset = static_cast<int>(p - SetupRecordLength);
  return true;
}

void TakeSetupRecord(const std::string& image, bool& fresh) {
  const Field* fields = Fields();
  // Brought to full length first, so that no substr below can start past the end of a short image.
  std::string record = TextField(image, SetupRecordLength);
  int at = 0;
  for (int i = 1; i <= FieldCount; ++i) {
    std::string piece = record.substr(at, fields[i].width);
    if (fields[i].number)
      *fields[i].number = DecodeNumber(piece);
    else
      *fields[i].text = piece;
    at += fields[i].width;
  }
  // Passwords keep their trailing blanks; the password check ignores them.
  for (std::string* text : {&MainMenu, &TempFileName, &SystemDir, &RamMenuDir, &UserMenuDirs,
                            &BatchDir, &CommandsDir})
    *text = RTrim(*text);
  // A fresh record's directories still hold its descriptive texts after this; only the passwords
  // are emptied here.
  fresh = common::CharAt(BatchDir, 1) == '*';
  if (fresh) {
    SystemPassword.clear();
    QuitPassword.clear();
    EntryPassword.clear();
    CreatorPassword.clear();
  }
}

void ParseSetupRecord(const std::string& text) {
  const Field* fields = Fields();
  const size_t length = text.size();
  size_t at = 0;
  for (int i = 1; i <= FieldCount; ++i) {
    const size_t width = fields[i].width;
    // A short record is allowed: fields past its end get an empty piece and so keep their values.
    std::string piece = at < length ? text.substr(at, width) : std::string();
    // A piece that is empty, one blank, or starts with a control code keeps the
    // current value.
    if (TextGreater(piece, " ") && i != CreatorPasswordField) {
      if (fields[i].number)
        *fields[i].number = DecodeNumber(piece);
      else
        *fields[i].text = RTrim(piece);
    }
    at += width;
  }
}

void ParsePersonalSetupRecord(const std::string& text) {
  // Copies, because ParseSetupRecord writes straight into the globals.
  const std::string tempFileName = TempFileName, systemDir = SystemDir;
  ParseSetupRecord(text);
  TempFileName = tempFileName;
  SystemDir = systemDir;
}

void SetDefaults() {
  for (int c = 1; c <= ColourCount; ++c) Colours[c] = DefaultColours[c];
  CommandsDir.clear();
  BatchDir.clear();
  UserMenuDirs.clear();
  RamMenuDir.clear();
  // DosVersion has to be set before this call, since it decides whether the system directory is
  // cleared. The passwords are left as they are.
  if (TextGreater(DosVersion, "3.09")) SystemDir.clear();
  MainMenu = "Main";
  RamCopy = 0;
  ScreenSave = 180;
  EntryMode = InsertMode;
  TempFileName = "QUADRANX";
}

void ToggleRamCopy() { RamCopy = RamCopy ? 0 : -1; }

void ToggleEntryMode() { EntryMode = EntryMode == InsertMode ? OverlayMode : InsertMode; }

bool ChangeTempFileName(const std::string& name) {
  if (PersonalSetup) return false;
  TempFileName = name;
  return true;
}

std::string BuildSetupRecord() {
  const Field* fields = Fields();
  std::string record;
  record.reserve(SetupRecordLength);
  for (int i = 1; i <= FieldCount; ++i) {
    // RamCopy's -1 just fits its two characters. The creator password is written too, although
    // ParseSetupRecord does not read it back.
    if (fields[i].number)
      record += EncodeNumber(*fields[i].number, fields[i].width);
    else
      record += TextField(*fields[i].text, fields[i].width);
  }
  return record;
}

}  // namespace settings
