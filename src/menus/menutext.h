// A readable text form of menu files (NAME.MNU) and of the keys file (QUADRANT.KYS),
// converted both ways without loss.
//
// The text is UTF-8, one "name: value" line each (the blank after the colon is not
// part of the value). Blank lines and lines starting with "#" are ignored.
//
// Menu file: first the header lines, then one block per selection.
//   type: alpha | first | numeric   selection ID type (default alpha)
//   title: <text>                   title, may hold markers such as &DATE&
//   password: <text>                protected menu: the header and every record are
//                                   stored scrambled with MenuKey
//   selection: <description>        starts a selection; the lines below belong to it
//   password: <text>                protected selection (scrambled with SelectionKey)
//   input: <text>                   initial input
//   prompt: <text>                  input prompt; none = no input is asked
//   mode: exit | shell | <0..255>   execution mode; exit when commands are given
//                                   without it
//   command: <text>                 one line per batch command, in order
//   submenu: <name>                 sub-menu
// Keys file: no header lines; one block per defined key, started by
//   key: Alt-<letter>[ <description>]
// and followed by the same lines as a selection.
//
// What does not fit this form (damaged data) is kept byte for byte, in hex:
//   rawheader: <hex>   the header record as stored
//   noheader:          a menu file without any record
//   raw: <hex>         a record as stored (still scrambled in a protected menu)
//   tail: <hex>        bytes after the last whole record
//
// Values are CP437 text: printable ASCII as is, bytes 80h..FEh as their UTF-8
// glyphs, control bytes, FFh and a value's last blank as \xHH. "\\" stands for a
// backslash; the writer uses it only before "\" or "x", so DOS paths read as typed.
#pragma once
#include <string>
#include <vector>

namespace menus {

// The text form of a whole menu file or keys file. Never fails: what does not fit
// the readable form is written as hex.
void MenuFileToText(const std::string& fileBytes, bool keysFile, std::string& text);

// The file bytes of a text form. False with one line in error (line number first)
// when the text is not valid.
bool TextToMenuFile(const std::string& text, bool keysFile, std::string& fileBytes,
                    std::string& error);

// What CheckMenuText found that the program could not use as written.
struct TextNotice {
  int line = 0;         // line of the text
  int record = 0;       // record of the file (a menu's header is record 1)
  bool stored = false;  // stored in the one form the program accepts; else refused
  std::string reason;   // what the program would do with it
  std::string remedy;   // for a stored one: what was stored instead
};

// TextToMenuFile, holding the text to what the program can load and reach.
// Refused: a password longer than 8 characters, blank, or holding a character
// that cannot be typed; more than 99 selections, more than 36 in an alpha menu;
// a key given twice; a record for no key; a sub-menu name longer than 8
// characters (without markers); a menu without header; bytes after the last
// record; and every error TextToMenuFile reports. Stored with a notice: a
// password in lower case (upper case) or with blanks at its end (cut).
// False, with fileBytes empty, on any refusal.
bool CheckMenuText(const std::string& text, bool keysFile, std::string& fileBytes,
                   std::vector<TextNotice>& notices);

// A value in the text form's notation, and back (false on a character that code
// page 437 lacks).
std::string EncodeTextValue(const std::string& cp437);
bool DecodeTextValue(const std::string& utf8, std::string& cp437, std::string& error);

}  // namespace menus
