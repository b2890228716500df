// Seed corpora for the fuzz targets, one directory per target:
//   seedmaker SOURCE_DIR DEMO_DIR OUT_DIR
// The demo menus (their text form from SOURCE_DIR/data/demo and the built files
// from DEMO_DIR), files like the test fixtures (protected menus and selections,
// keys), files at and past the readers' limits (99 and 120 records, a record of
// 65535 bytes, damaged tails) and hostile strings for the environment readers.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/keycodes.h"
#include "common/markers.h"
#include "dialogs/password.h"
#include "dialogs/prompt.h"
#include "dialogs/state.h"
#include "exec/restart.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "menus/keys.h"
#include "menus/menufile.h"
#include "menus/state.h"
#include "menus/menutext.h"
#include "settings/setup.h"
#include "startup/setup.h"

namespace {

namespace fs = std::filesystem;

// Builds the seeds in memory and writes each one to a directory named after its target below Out.
// Where a valid form is wanted, the bytes mostly come from the program's own writers, such as
// TextToMenuFile, Scramble and RestartFileText; damaged forms are put together by hand. main sets
// and empties Out before the groups run. A failure is printed and counted in Failures, the run
// goes on, and the count decides the exit status. The setup and restart groups work by changing
// the program's global state and having it written out.
fs::path Out;

// A literal with its NUL bytes.
template <size_t N>
std::string L(const char (&s)[N]) {
  // N counts the literal's closing NUL as well, so N - 1 keeps just the bytes written:
  // "\x10\x00short" gives 7. Converting the literal straight to a string would stop at its first
  // NUL.
  return std::string(s, N - 1);
}
int Failures = 0;

// An existing seed of the same name is overwritten, so names must differ within a target. A failed
// open leaves the stream in a failed state, which the one test after the write catches too.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(Out / target);
  std::ofstream out(Out / target / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "seedmaker: cannot write %s/%s\n", target.c_str(), name.c_str());
    ++Failures;
  }
}

// A file that cannot be opened reads as an empty string without a message; the callers look at the
// count or size of what they got.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// With keys set, the text is taken as a keys file. When the text is refused, the bytes are still
// returned and written as a seed, but the counted failure makes the run end non-zero.
std::string Menu(const std::string& text, bool keys = false) {
  std::string bytes, error;
  if (!menus::TextToMenuFile(text, keys, bytes, error)) {
    std::fprintf(stderr, "seedmaker: %s\n", error.c_str());
    ++Failures;
  }
  return bytes;
}

// A menu of n selections with commands, as text.
std::string ManySelections(int n, const std::string& type, size_t commandLength) {
  std::string text = "type: " + type + "\ntitle: Many &DATE&\n";
  for (int i = 1; i <= n; ++i) {
    text += "selection: Item " + std::to_string(i) + "\nmode: shell\n";
    // The letter changes from item to item: item 1 repeats b, item 25 z, item 26 a. Each selection
    // thus has a long command and a short one.
    text += "command: echo " + std::string(commandLength, static_cast<char>('a' + i % 26)) + "\n";
    text += "command: cd %0\n";
  }
  return text;
}

// One selection each for a submenu, a password of its own and a prompt with input. The menu's
// password is also the one ProtectedSeeds stores.
const std::string ProtectedMenuText =
    "type: alpha\ntitle: Vault Inside\npassword: TGR7QX\n"
    "selection: Deeper\nsubmenu: DEEPER\n"
    "selection: Guarded selection\npassword: FX1QJV\nmode: shell\ncommand: echo ran\n"
    "selection: Look while away\nmode: exit\nprompt: Where?\ninput: %1\ncommand: cp -a %0 /tmp\n";
// Only the first key names a mode, so the text also covers keys with that line left out.
const std::string KeysText =
    "key: Alt-C Count a run\nmode: shell\ncommand: echo ran >> keys.log\n"
    "key: Alt-E Exit key\ncommand: echo exit-ran >> exit.log\n"
    "key: Alt-P Guarded\npassword: LN42WQ\ncommand: true\n";

// The seeds are gathered in a list and written by the last loop. The demo files come first,
// because the count check below must see nothing else.
void MenuSeeds(const fs::path& source, const fs::path& demo) {
  std::vector<std::pair<std::string, std::string>> seeds;
  for (const auto& dir : {demo, source / "data" / "demo"}) {
    // A directory that cannot be opened gives an empty loop instead of an exception; the count
    // check then notices the lack.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
      std::string ext = entry.path().extension().string();
      if (ext == ".MNU" || ext == ".KYS" || ext == ".txt")
        seeds.push_back({"demo-" + entry.path().filename().string(), Read(entry.path())});
    }
  }
  if (seeds.size() < 4) {
    std::fprintf(stderr, "seedmaker: the demo menus are missing\n");
    ++Failures;
  }
  seeds.push_back({"protected.MNU", Menu(ProtectedMenuText)});
  seeds.push_back({"protected.txt", ProtectedMenuText});
  seeds.push_back({"keys.KYS", Menu(KeysText, true)});
  seeds.push_back({"keys.txt", KeysText});
  seeds.push_back({"numeric99.MNU", Menu(ManySelections(99, "numeric", 200))});
  seeds.push_back({"alpha36.MNU", Menu(ManySelections(36, "alpha", 20))});
  // Past the limits: 120 selections, a record of the largest length, damage.
  std::string many = menus::JoinRecord("2Too many");
  for (int i = 1; i <= 120; ++i)
    many += menus::JoinRecord("S" + std::to_string(i) + "\xF9\xF9\xF9\xF9");
  seeds.push_back({"records120.MNU", many});
  // The middle record is filled up to 65535 bytes: the name, three F9h and the 01h take 8, the x's
  // the other 65527. The record behind it shows whether a reader finds its place again.
  std::string longest = menus::JoinRecord("0Long") +
                        menus::JoinRecord("Long\xF9\xF9\xF9\x01" + std::string(65535 - 8, 'x')) +
                        menus::JoinRecord("After\xF9\xF9\xF9\xF9");
  seeds.push_back({"longrecord.MNU", longest});
  // The last seven bytes are added without JoinRecord, so they follow a whole record as a raw
  // tail.
  seeds.push_back({"tail.MNU", menus::JoinRecord("1Tail") + L("\x10\x00short")});
  seeds.push_back({"empty.MNU", ""});
  std::string text;
  // The last seed in the list is the empty one at this point, so the input is just one record
  // starting with AFh and a stray byte. This step must stay directly behind that push.
  menus::MenuFileToText(seeds.back().second + menus::JoinRecord("\xAFnot scrambled") + "\x05",
                        false, text);
  seeds.push_back({"raw.txt", text});
  for (const auto& [name, bytes] : seeds) Put("fuzz_menureader", name, bytes);
}

void ProtectedSeeds() {
  const std::string& key = dialogs::MenuKey;
  auto seed = [](int options, const std::string& typed, const std::string& creator,
                 const std::string& stored, const std::string& tail) {
    // The layout is options, length of the typed text, length of the creator text, then the texts
    // themselves. The stored text gets no length byte. For "creator" the head is 05h 07h 08h,
    // since the AEh counts as part of the creator text.
    std::string s;
    s += static_cast<char>(options);
    s += static_cast<char>(typed.size());
    s += static_cast<char>(creator.size());
    return s + typed + creator + stored + tail;
  };
  std::string records = menus::JoinRecord(dialogs::Scramble(key, "Inside\xF9\xF9\xF9\xF9"));
  // The literal is cut after AEh because the 0 that follows would otherwise be read as another
  // digit of the hex escape.
  std::string stored = dialogs::Scramble(key,
                                         "TGR7QX\xAE"
                                         "0Vault Inside");
  Put("fuzz_protected", "menu", seed(1, "TGR7QX", "", stored, records));
  // Differs from the stored password in the last letter only.
  Put("fuzz_protected", "wrong", seed(1, "TGR7QY", "", stored, records));
  Put("fuzz_protected", "creator", seed(5, "MSTR9ZK", "MSTR9ZK\xAE", stored, records));
  // A selection's text is scrambled with SelectionKey, the menu's with MenuKey, and there are no
  // records behind it.
  Put("fuzz_protected", "selection",
      seed(0, "FX1QJV", "",
           dialogs::Scramble(dialogs::SelectionKey, "FX1QJV\xAE\xF9\xF9\x01true\xF9"), ""));
  // The scrambled text has no AEh in it, and the tail is a single byte.
  Put("fuzz_protected", "damaged", seed(1, "", "", dialogs::Scramble(key, "no end mark"), "\x01"));
}

void KeySeeds() {
  // Records: a control byte (length in the low 5 bits, pause in the high 3), then the bytes.
  auto chunks = [](const std::vector<std::pair<int, std::string>>& parts) {
    std::string s;
    for (const auto& [pause, bytes] : parts) {
      // A piece holds at most 31 bytes, the most that five bits can count. An empty part still
      // gives one control byte, so that a pause can stand alone.
      for (size_t at = 0; at < bytes.size() || (at == 0 && bytes.empty()); at += 31) {
        std::string piece = bytes.substr(at, 31);
        // Pause 4 with "[A" gives 4 * 32 + 2 = 130, or 82h; a pause must be 0 to 7 to fit. A part
        // cut into several pieces repeats its pause in each.
        s += static_cast<char>((pause << 5) | static_cast<int>(piece.size()));
        s += piece;
        if (bytes.empty()) break;
      }
    }
    return s;
  };
  Put("fuzz_keydecoder", "arrows", chunks({{0, "\x1b[A\x1b[B\x1bOC\x1b[1;5D"}}));
  // Two escape sequences cut in the middle, the rest of each in a record with a pause.
  Put("fuzz_keydecoder", "split", chunks({{0, "\x1b"}, {4, "[A"}, {0, "\x1b["}, {7, "15~"}}));
  Put("fuzz_keydecoder", "functions",
      chunks({{0, "\x1bOP\x1b[11~\x1b[21~\x1b[[A\x1b[2~\x1b[3~\x1b[Z"}}));
  // Escape and y once in one record and once apart, then two escapes together.
  Put("fuzz_keydecoder", "alt", chunks({{0, "\x1by"}, {0, "\x1b"}, {2, "y"}, {0, "\x1b\x1b"}}));
  Put("fuzz_keydecoder", "strings",
      chunks({{0, "\x1b]0;title\x07q\x1bP1$r\x1b\\w\x1b_apc\x1b\\\x1b^pm\x1b\\"}}));
  // The 5014 bytes of this paste become 162 records.
  Put("fuzz_keydecoder", "paste",
      chunks({{0, "\x1b[200~" + std::string(5000, 'p') + "\r\n\x1b[201~"}}));
  // The first record ends with CR and the second starts with LF, so one line end is split between
  // them.
  Put("fuzz_keydecoder", "paste-lines",
      chunks({{0, "\x1b[200~echo a\r"}, {0, "\necho b\nc\rd\t\x1b[201~x"}}));
  Put("fuzz_keydecoder", "utf8", chunks({{0, "\xc3\xa4\xe2\x95\x94\xf0\x9f\x98\x80\x7f\x08\r"}}));
  // The last report is cut inside its row number: 2 and 5 belong together as row 25.
  Put("fuzz_keydecoder", "mouse",
      chunks({{0, "\x1b[<0;12;5M\x1b[<0;12;5m\x1b[<64;1;1M"}, {3, "\x1b[<65;80;2"}, {0, "5M"}}));
}

void SetupSeeds() {
  const std::string fresh = settings::FreshSetupRecord();
  // The record is read into the settings first and four of them are changed afterwards;
  // BuildSetupRecord must come last so that "saved" differs from "fresh".
  settings::ParseSetupRecord(fresh);
  settings::SystemPassword = "\xAF" + dialogs::Scramble(dialogs::SelectionKey, "ADM8PZ\xAE");
  settings::MainMenu = "MAIN";
  settings::UserMenuDirs = "C:\\MENUS\\;D:\\SHARED\\";
  settings::TempFileName = "U:%USER%";
  const std::string saved = settings::BuildSetupRecord();
  for (const auto& [name, record] :
       std::vector<std::pair<std::string, std::string>>{{"fresh", fresh}, {"saved", saved}}) {
    Put("fuzz_setuprecord", name, record);
    Put("fuzz_setuprecord", name + "-short", record.substr(0, 100));
    // Written as a counted string because the literal "\0" would convert to an empty one and the
    // options byte would be lost.
    Put("fuzz_personalsetup", name, std::string(1, '\0') + record);
    Put("fuzz_personalsetup", name + "-short", std::string(1, '\0') + record.substr(0, 95));
    Put("fuzz_personalsetup", name + "-long", std::string(1, '\0') + record + record);
    // The first byte picks the shape in fuzz_trailer by its remainder modulo 5: 4 puts the
    // record's bytes behind a block made from them, 3 gives two markers, 1 adds the version text
    // alone.
    Put("fuzz_trailer", name, "\x04" + record);
    Put("fuzz_trailer", name + "-twice", "\x03" + record);
  }
  Put("fuzz_personalsetup", "directory", L("\x01"));
  Put("fuzz_trailer", "version", "\x01" + std::string(600, 'x'));
  // Shape 0 takes the bytes as they are, so the block is built here, with 1000 bytes behind it.
  Put("fuzz_trailer", "block",
      std::string(1, '\0') + settings::SetupBlockOf(fresh) + std::string(1000, 'z'));
}

// RestartFileText writes what the global state holds, so each seed is made by setting that state
// first.
void RestartSeeds() {
  menus::Path.SetKeysShown(true);
  menus::Path.SetKeysSelection(26);
  // FEh ends an entry; the third one, 400 characters long, is left without it.
  dialogs::EntryHistory = "first\xFEsecond\xFE" + std::string(400, 'h');
  for (int i = 0; i <= 9; ++i) exec::Variables[i] = "value " + std::to_string(i);
  exec::Variables[3] = std::string(8192, 'v');
  menus::Path.Clear();
  // The path is filled to its largest depth. Odd levels get a password and even ones none, so both
  // forms occur in one file.
  for (int i = 1; i <= menus::MaxLevels; ++i)
    menus::Path.Push("LEVEL" + std::to_string(i), i * 9, i % 2 ? "TGR7QX" : "");
  Put("fuzz_restart", "deep", exec::RestartFileText());
  while (menus::Path.Depth() > 1) menus::Path.Pop();
  menus::Path.SetKeysShown(false);
  dialogs::EntryHistory.clear();
  for (auto& v : exec::Variables) v.clear();
  // Only LEVEL1 is left on the path here, with selection 9 and its password.
  Put("fuzz_restart", "plain", exec::RestartFileText());
  // Written by hand to get negative numbers, empty lines, a comma inside quotes and mixed line
  // ends.
  Put("fuzz_restart", "damaged", "-1,99\r\n\r\n\r\n\"A,B\",7,\"zz\"\n\"\",-3,\"\"\r\n");

  // Typed text on its way into the restart file: options, assignment choice, then
  // the typed line, two history entries and a password, each behind its length.
  auto typed = [](unsigned options, unsigned choice, const std::string& line,
                  const std::string& first, const std::string& second, const std::string& password) {
    // The braces make a string of these two characters; parentheses would ask for a count and a
    // fill character. All four parts are always written, an empty one as a zero byte, and a part
    // must stay below 256 bytes for its length to fit.
    std::string bytes{static_cast<char>(options), static_cast<char>(choice)};
    for (const std::string* part : {&line, &first, &second, &password})
      bytes += static_cast<char>(part->size()) + *part;
    return bytes;
  };
  // The typed text holds the quotes and commas that separate the fields of a path line, as in the
  // "damaged" seed above.
  Put("fuzz_restarttyped", "quote", typed(4, 0xFF, "A\",9,\"", "A\",9,\"", "", ""));
  // The same texts as in "word" below; only the options differ.
  Put("fuzz_restarttyped", "menu", typed(6, 0x0F, "SUB two words", "SUB", "x", "PW"));
  Put("fuzz_restarttyped", "word", typed(4, 0x0F, "SUB two words", "SUB", "x", "PW"));
  Put("fuzz_restarttyped", "breaks", typed(5, 0xAA, "a\r\nb\n\"c\",1,\"\"", "\r\n", "\n\n", "\r"));
  Put("fuzz_restarttyped", "keys", typed(3, 0x33, "SESSION=0000000000000000 TYPED=1 VALUE1=41",
                                         "HISTORY=41", "", ""));
  Put("fuzz_restarttyped", "marks", typed(4, 0x5A, "%0 %# &1 %FUZZQ% \xFE\xF9\xAF\xFF", "\xFE", "", ""));
}

void EnvironmentSeeds() {
  // L is needed wherever a value holds a NUL. A literal is cut in two where a hex escape is
  // followed by a character that is itself a hex digit. For fuzz_tempname, "%QA%\0QX" is the name
  // %QA% with QA set to QX and the other variables unset; the value that names QA four times would
  // grow with each expansion.
  const std::vector<std::pair<std::string, std::vector<std::string>>> sets = {
      {"fuzz_drives",
       {"C=/tmp,D=/srv/menus,Z=/", "C=.,D=menus,E=..", "c=/x,C=/y", "C=/a/../../b//c/./",
        "C=", "=,,,", "C=/tmp,H=relative/dir,Z=/", std::string(3000, 'C') + "=/",
        "C=" + std::string(5000, 'd'), "A=/,B=/,C=/,D=/,E=/,F=/,G=/,H=/,I=/,J=/,K=/,L=/,M=/",
        "C=/t\xc3\xa4st,D=/\xff\xfe", "C=/tmp\\x,D=/tmp/x;y"}},
      {"fuzz_comspec",
       {"/bin/sh", "\x01", "", "C:\\COMMAND.COM", "/usr/bin/cmd.exe", "cmd.EXE", "/bin/bash -x",
        "/opt/\xc3\xbc/sh", "\\\\server\\share\\COMMAND.COM", std::string(4000, '/') + "sh",
        "COMMAND.COM/", "/\xff\xfe\x80"}},
      {"fuzz_tempname",
       {"QUADRANX", L("%QA%\0QX"), L("C:\\TEMP\\%QA%\0ABC"), "U:QX", L("%QA%%QB%\0%QB%\0%QA%"),
        L("%QA%\0%QA%%QA%%QA%%QA%"), "%%", "%", "C:%HOME%", "%PATH%", std::string(100, 'N'),
        "C:\\\\X", "C:ABCDEFGHI", L("%QA%\0") + std::string(9000, 'a'), "A:B:C:\\D\\E"}},
      {"fuzz_commandline",
       {"/Ka1", "/K@A@@x", "/Mmenu", "/I", "\xff", "\xc2\xa0", "?", "/X", "MAIN",
        L("MAIN\0/K@c\0\xff"), L("/k@z@\0/mX\0/i\0SUB"), "/K", "/M", L("a b\0c"), "/K@@@",
        L("/Kab\0\0\0x")}},
      {"fuzz_pathlist",
       {L("\x00/usr/bin:/bin"), L("\x01@bin:@a;b:@A\\B:@x/../y"), L("\x01@:@:::"),
        L("\x00@d1:@D1:@d1/"), L("\x01@bin/x:@bin"), L("\x00@t\xc3\xa4st:@\xe2\x82\xac"),
        L("\x01/:/tmp:/nonexistent")}},
      // The typed line up to a backslash and another byte, then the grammar's choices.
      {"fuzz_shellquote",
       {"$(touch x)\\.abcdefgh", "a;b 'c' \"d\"\\.\x01\x02\x03\x04", "`id` $HOME *.txt\\.zzzz",
        "it's \\\\ \"q\"\\.\xff\xfe\xfd", "{HOME} (x) ${IFS}\\.0123456789",
        "\xc3\xa9t\xc3\xa9 \x82\\.\x10\x20\x30"}},
      // Options (directories, no extensions, where, pattern), the limit byte, then
      // the names, one a line ("/" in front: a directory).
      {"fuzz_readdir",
       {L("\x00\xe6main.mnu\ntools.mnu\nreadme.txt\n/sub\n/old"),
        L("\x01\x03/a\n/b\n/c\n/d\nfile\n/.hidden"),
        L("\x12\x05" "a.mnu\nb.mnu\nc.mnu\nd.mnu\ne.mnu\nf.mnu\ng.mnu"),
        L("\x00\x00readme.txt\nREADME.TXT\nReadMe.txt\n/Util\nutil\n/NOTES\nnotes"),
        L("\x10\xe6" "10.txt\n2.txt\n_x.txt\nZeta.txt\n\xc3\xa9t\xc3\xa9.txt\n\xff\xfe.txt\n"
          "two words.txt\nlongername.txt\na.b.c\nname.\n\x01" "ctl.txt"),
        L("\x08\xf0"), L("\x18\x10"), L("\x09\xf0"), L("\x0c\x00"), L("\x8c\x00"),
        L("\x70\xe6.\n/x\n")}},
      {"fuzz_utf8",
       {"h\xc3\xa9llo", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", "\xe2\x82\xac", "\xff\xfe",
        "\xc0\xaf", "\xed\xa0\x80", "\xe2\x94", "\xf0\x9f\x98\x80", "\xe2\x98\xba\x01\x7f",
        "C:\\x41\\\\path\\", "trailing ", L("\0\x1b\x9b")}},
  };
  // Seeds are named by position, from seed0 on, so a value added in the middle renames those
  // behind it.
  for (const auto& [target, values] : sets)
    for (size_t i = 0; i < values.size(); ++i) Put(target, "seed" + std::to_string(i), values[i]);
  // Scrambling keys: options, length of the menu key's value, the values, a text.
  auto keys = [](int options, const std::string& menu, const std::string& selection,
                 const std::string& text) {
    // The selection key has no length byte and is filled with blanks to 16 instead. With 9
    // characters in each key, the text starts at offset 1 + 1 + 9 + 16 = 27. The min keeps the
    // unsigned subtraction from wrapping for a longer key.
    return std::string(1, static_cast<char>(options)) + static_cast<char>(menu.size()) + menu +
           selection + std::string(16 - std::min<size_t>(selection.size(), 16), ' ') + text;
  };
  Put("fuzz_scramblekeys", "both", keys(3, "Qd7#mK2vX", "p9Lw$3eRz", "TGR7QX"));
  // 8 characters here and 10 in "long", around the 9 of "both".
  Put("fuzz_scramblekeys", "short", keys(1, "Qd7#mK2v", "", "text"));
  Put("fuzz_scramblekeys", "long", keys(2, "", "p9Lw$3eRzz", "text"));
  // The menu key has 9 characters but 10 bytes, and the selection key ends in a control character.
  Put("fuzz_scramblekeys", "utf8", keys(3, "Qd7#mK2v\xc3\xa9", "p9Lw$3eR\x01", "text"));
  Put("fuzz_scramblekeys", "none", keys(0, "", "", std::string(300, 'x')));
}

// The writer's targets: a menu or keys file as its parts (flags byte, then parts split
// at 1Eh), and received commands texts (answers byte, then the text).
void WriterSeeds() {
  // A string of its own, so that text starting with a hex digit, such as "Empty", cannot run into
  // the escape.
  const std::string cut = "\x1E";
  // The part directly behind the flags byte is empty here and holds PW in "protected". The title
  // follows, then pairs of a name and its fields, with FEh between two commands.
  Put("fuzz_menuwrite", "plain", "\x04" + cut + "Tools &DATE&" + cut + "List" + cut +
                                     L("\xF9" "Directory\xF9\x01ls %0\xFE" "echo done\xF9") + cut +
                                     "Sub only" + cut + "\xF9\xF9\xF9SUB");
  Put("fuzz_menuwrite", "protected", "\x02" "PW" + cut + "Secret" + cut + "Hidden" + cut +
                                         L("\xF9\xF9\x01" "echo hidden\xF9"));
  Put("fuzz_menuwrite", "header only", std::string("\x00", 1) + cut + "Empty");
  // The four cuts in a row make three empty parts: a pair with neither name nor fields, then the
  // missing name of the last pair.
  Put("fuzz_menuwrite", "keys", "\x01" + cut + cut + " Calendar" + cut +
                                    L("\xF9\xF9\x01" "cal\xF9") + cut + cut + cut + cut +
                                    L("\xF9\xF9\x00" "exit\xF9"));
  std::string many = "\x04" + cut + "Many";
  // One item more than in numeric99.MNU; the fields end without a closing F9h.
  for (int i = 1; i <= 100; ++i)
    many += cut + "Item " + std::to_string(i) + cut + L("\xF9\xF9\x00" "echo ") + std::to_string(i);
  Put("fuzz_menuwrite", "many", many);

  Put("fuzz_receivecommands", "crlf", "\xFF" "echo one\r\necho two  \r\n\r\ncd \\\r\n");
  Put("fuzz_receivecommands", "lf", "\xFF" "ls -l\nprintf '%s\\n' \"$1\"\n");
  // A lone CR, a CR LF pair and a last line without an end.
  Put("fuzz_receivecommands", "cr and no end", "\xFF" "one\rtwo\r\nthree");
  Put("fuzz_receivecommands", "not utf-8", "\xFF" "dir \x82\x94\xFE\xF9\xAF\r\n\xC3\xA9t\xC3\xA9 \xE2\x99\xAA\n");
  std::string lines;
  for (int i = 1; i <= 150; ++i) lines += "echo " + std::to_string(i) + "\n";
  Put("fuzz_receivecommands", "150 lines", "\xFF" + lines);
  // The same 150 lines with every bit of the answers byte clear instead of set.
  Put("fuzz_receivecommands", "150 lines refused", std::string(1, '\0') + lines);
  // Lines around 255 characters: 300, then 254 that become 257 with the trailing blanks, then 255
  // without a line end.
  Put("fuzz_receivecommands", "long line", "\x05" + std::string(300, 'x') + "\n" +
                                               std::string(254, 'y') + "   \n" + std::string(255, 'z'));
}

// The shipped help file as built, and damaged forms of it.
void HelpSeeds(const fs::path& demo) {
  std::string help = Read(demo / "QUADRANT.HLP");
  // A file that could not be read has size 0 and ends up here too; no help seed is written then.
  if (help.size() < 100) {
    std::fprintf(stderr, "seedmaker: the built help file is missing\n");
    ++Failures;
    return;
  }
  Put("fuzz_helpreader", "shipped.HLP", help);
  Put("fuzz_helpreader", "cut-in-table.HLP", help.substr(0, 50));
  Put("fuzz_helpreader", "cut-in-lines.HLP", help.substr(0, help.size() - 200));
  std::string many;  // every topic announcing 255 lines, one row each
  // Each topic is a title length of 1, a count of 255 and a title from B to W. Together they
  // announce 22 * 255 = 5610 lines, while only 700 follow.
  for (int t = 1; t <= 22; ++t) many += std::string("\x01\xFF") + static_cast<char>('A' + t);
  for (int n = 0; n < 700; ++n) many += std::string("\x03\x01\x01x");
  Put("fuzz_helpreader", "too-many-lines.HLP", many);
  std::string odd;  // zero titles, records out of the window
  // The explicit length is needed because the first byte is NUL. The table announces 66 lines, and
  // three records follow.
  for (int t = 1; t <= 22; ++t) odd += std::string("\x00\x03", 2);
  // The first byte counts what follows it: two position bytes and three characters make 5.
  odd += std::string("\x05\x00\x00row", 6);           // row 0, column 0
  // 17h is row 23.
  odd += std::string("\x03\x85\x17" "x", 4);           // row 23
  odd += std::string("\x01\x00", 2);                    // no position
  Put("fuzz_helpreader", "odd-records.HLP", odd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: seedmaker SOURCE_DIR DEMO_DIR OUT_DIR\n");
    return 2;
  }
  Out = argv[3];
  std::error_code ignored;
  // Everything in OUT_DIR is deleted, so that no seed of an earlier run survives; the directory
  // must hold nothing else worth keeping.
  fs::remove_all(Out, ignored);
  MenuSeeds(argv[1], argv[2]);
  ProtectedSeeds();
  KeySeeds();
  SetupSeeds();
  RestartSeeds();
  EnvironmentSeeds();
  WriterSeeds();
  HelpSeeds(argv[2]);
  // Tested only after all groups have run, so one run names the problems of each. Status 2 is kept
  // for wrong arguments.
  if (Failures) return 1;
  std::printf("seedmaker: seeds in %s\n", Out.c_str());
  return 0;
}
