// The sh dialect's batch line writer against a real /bin/sh. From the input: the typed
// line, a few variables assigned from it, from the directory macros, from an
// environment value or from the author's own text, and an author line
// `printf '%s\n' ...` made of plain words, "..." and '...' strings and parameter
// expansions (${U:-...}, ${S:+...}, patterns ${P#...} and ${P%...}, a marker where
// the name goes), in and out of double quotes and nested, that hold parameter,
// variable and directory markers among the author's own characters, each valid where
// it stands. The current directory's name is shell syntax. The written line must
// parse (sh -n), and run in an empty directory it must print exactly the arguments
// the author's quoting gives, with every value from outside arriving as it is, and
// create nothing. A line in which a typed wildcard stands outside quotes runs under
// `set -f`, so that a pattern never matches.
//
// QUADRANT_FUZZ_NESTED=1 adds the author's command substitutions ($(...) and `...`)
// holding markers; QUADRANT_FUZZ_SHOW=1 prints every case; QUADRANT_FUZZ_SHELL names
// another shell than /bin/sh.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp437.h"
#include "exec/batch.h"
#include "exec/substitute.h"
#include "exec/state.h"
#include "platform/dos.h"
#include "platform/headless.h"

namespace {

namespace fs = std::filesystem;
using exec::Dialect;

std::string Root, EmptyDir, ScriptPath, ErrorPath, ShellPath = "/bin/sh";
// The current directory (drive D:) and drive C:'s, as the macros give them (CP437),
// and the environment value the assignments may take.
std::string DirValue, DirCValue;
const char* const EnvName = "QFUZZ";
const std::string EnvValue = "$(touch env) `touch env2` *.x ${HOME} 'q\"\\ }{";
bool WithNested = false, Show = false;

bool IsWildcard(char c) { return c == '*' || c == '?' || c == '[' || c == ']'; }

// ---- the model: what printf receives ----

struct Piece {
  enum Kind { Char, Blank, Quote } kind;  // Blank separates words; Quote makes one exist
  char c;
};

struct Expected {
  std::vector<Piece> pieces;
  bool noGlob = false;  // a typed wildcard stands outside quotes

  void Text(const std::string& s) {
    for (char c : s) pieces.push_back({Piece::Char, c});
  }
  void Blank() { pieces.push_back({Piece::Blank, ' '}); }
  void Quote() { pieces.push_back({Piece::Quote, 0}); }
  // Unquoted text: the given separators split words, wildcards are patterns.
  void Unquoted(const std::string& s, const char* separators) {
    for (char c : s) {
      if (std::strchr(separators, c) && c != 0)
        Blank();
      else
        pieces.push_back({Piece::Char, c});
      if (IsWildcard(c)) noGlob = true;
    }
  }
  // A marker's value outside quotes.
  void Value(const std::string& value, bool wholeLine, bool literal) {
    if (literal)
      Text(value);
    else
      Unquoted(value, wholeLine ? " " : "");
  }
  std::vector<std::string> Words() const {
    std::vector<std::string> words;
    std::string word;
    bool exists = false;
    for (const auto& p : pieces) {
      if (p.kind == Piece::Blank) {
        if (exists) words.push_back(word);
        word.clear();
        exists = false;
      } else {
        exists = true;
        if (p.kind == Piece::Char) word += p.c;
      }
    }
    if (exists) words.push_back(word);
    return words;
  }
  std::string Concatenated() const {
    std::string s;
    for (const auto& w : Words()) s += w;
    return s;
  }
};

// ---- the input ----

struct Variable {
  bool assigned = false, typed = false, literal = false;  // typed: any text from outside
  std::string value;
};

struct Input {
  std::string typed;  // %#, CP437
  std::string words[10];
  Variable variables[10];
  std::vector<std::string> assignments;
  std::string author;
  size_t inserted = 0;  // bytes the author line's markers insert, at most
  Expected expected;
};

// Blank-separated words of the typed line, as the prompt's parameters.
void SplitWords(Input& in) {
  size_t i = 0;
  for (auto& w : in.words) {
    while (i < in.typed.size() && in.typed[i] == ' ') ++i;
    size_t start = i;
    while (i < in.typed.size() && in.typed[i] != ' ') ++i;
    w = in.typed.substr(start, i - start);
  }
}

// The input read front to back (g++ builds replay this target too, without
// libFuzzer's headers).
struct Bytes {
  const uint8_t* data;
  size_t size, at = 0;

  size_t remaining_bytes() const { return size - at; }
  // A number lo..hi from as many bytes as the range needs.
  int ConsumeIntegralInRange(int lo, int hi) {
    uint64_t range = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo), value = 0;
    for (uint64_t span = range; span > 0 && at < size; span >>= 8) value = value << 8 | data[at++];
    return lo + static_cast<int>(range == 0 ? 0 : value % (range + 1));
  }
  // Bytes up to a backslash followed by another byte (a doubled backslash is one).
  std::string ConsumeRandomLengthString(size_t most) {
    std::string out;
    while (at < size && out.size() < most) {
      char c = static_cast<char>(data[at++]);
      if (c == '\\' && at < size) {
        char next = static_cast<char>(data[at++]);
        if (next != '\\') break;
      }
      out += c;
    }
    return out;
  }
};

// The choices of the grammar: the input's bytes while they last, then a generator
// seeded from the whole input, so that a short input still makes a rich line.
struct Choices {
  Bytes& bytes;
  std::mt19937_64 rest;

  int Range(int lo, int hi) {
    if (bytes.remaining_bytes() > 0) return bytes.ConsumeIntegralInRange(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(rest);
  }
  bool Bool() { return Range(0, 1) == 1; }
};

char Pick(Choices& choose, const char* set) {
  return set[choose.Range(0, static_cast<int>(std::strlen(set)) - 1)];
}

struct Marker {
  std::string source, value;
  bool typed, wholeLine;  // typed: from outside the menu
  bool literal = false;   // from outside, but no typed text: wildcards are data too
};

Marker PickMarker(Choices& choose, Input& in, bool typedOnly) {
  std::vector<Marker> choices;
  for (int k = 0; k <= 9; ++k)
    choices.push_back({"%" + std::to_string(k), in.words[k], true, false});
  choices.push_back({"%#", in.typed, true, true});
  for (int d = 0; d <= 9; ++d) {
    const Variable& v = in.variables[d];
    if (v.assigned && (v.typed || !typedOnly))
      choices.push_back({"&" + std::to_string(d), v.value, v.typed, false, v.literal});
  }
  choices.push_back({"&DIR&", DirValue, true, false, true});
  choices.push_back({"&dirC&", DirCValue, true, false, true});
  Marker m = choices[choose.Range(0, static_cast<int>(choices.size()) - 1)];
  in.inserted += m.value.size();
  return m;
}

const char Letters[] = "abcxyzABCXYZ0189";
const char PlainChars[] = "abcxyzABCXYZ0189_.,:/+=@-";
const char DoubleChars[] = "abcxyz AB019_.,:/+=@-';|<>()*?[]~#{}^!";
const char Escapable[] = "abcz AZ019_.,:/+=@-'\"\\$`;|<>()*?[]~#{}^!";

enum class Where { Top, Nested, Backquoted };

bool HasWildcard(const std::string& s) {
  for (char c : s)
    if (IsWildcard(c)) return true;
  return false;
}

const char* const BraceForms[] = {"${U:-", "${U-", "${S:+", "${S+"};  // U unset, S set
const char BraceChars[] = "abcxyzABC019_.:/+=@-";
// No "<" or ">": bash takes "<(" there for a process substitution, even in quotes.
const char DoubleBraceChars[] = "abcxyz AB019_.,:/+=@-;|()*?[]~#!^";
const char* const PatternForms[] = {"#", "##", "%", "%%"};

struct Generator {
  Choices& choose;
  Input& in;
  std::string& prefix;  // assignments before the printf: the pattern variables
  int patterns = 0;

  // One of the author's characters, printed as it is.
  void AuthorChar(std::string& src, Expected& out, const char* set) {
    char c = Pick(choose, set);
    src += c;
    out.Text(std::string(1, c));
  }
  // A marker whose value arrives as it is (inside quotes).
  void QuotedMarker(std::string& src, Expected& out) {
    Marker m = PickMarker(choose, in, false);
    src += m.source;
    out.Text(m.value);
  }

  // ${U:-...} or ${S:+...} outside double quotes: its word as a plain word's.
  void BraceUnquoted(std::string& src, Expected& out, int depth) {
    src += BraceForms[choose.Range(0, 3)];
    const int tokens = choose.Range(0, 4);
    for (int t = 0; t < tokens; ++t) {
      const int kind = choose.Range(0, 4);
      if (kind == 0) {
        AuthorChar(src, out, BraceChars);
      } else if (kind == 1) {
        // No %# here: where its blanks split the word, shells differ on a quoted
        // empty string that follows in the same word (bash drops it).
        Marker m = PickMarker(choose, in, false);
        if (m.wholeLine) m = {"%0", in.words[0], true, false};
        src += m.source;
        out.Value(m.value, m.wholeLine, m.literal);
      } else if (kind == 2) {
        Single(src, out, Where::Top);
      } else if (kind == 3 && depth < 2) {
        Double(src, out, Where::Top, depth + 1, true);
      } else if (depth < 2) {
        BraceUnquoted(src, out, depth + 1);
      }
    }
    src += '}';
  }

  // "${U:-...}": the word inside the author's double quotes, with its own "...",
  // a pair of "'" (characters there) and expansions nested.
  void BraceDouble(std::string& src, Expected& out, int depth) {
    src += BraceForms[choose.Range(0, 3)];
    const int tokens = choose.Range(0, 4);
    for (int t = 0; t < tokens; ++t) {
      const int kind = choose.Range(0, 4);
      if (kind == 0) {
        AuthorChar(src, out, DoubleBraceChars);
      } else if (kind == 1) {
        QuotedMarker(src, out);
      } else if (kind == 2 || kind == 3) {
        const char quote = kind == 2 ? '\'' : '"';
        src += quote;
        if (quote == '\'') out.Text("'");
        const int inner = choose.Range(0, 3);
        for (int i = 0; i < inner; ++i) {
          if (choose.Bool())
            AuthorChar(src, out, DoubleBraceChars);
          else
            QuotedMarker(src, out);
        }
        src += quote;
        if (quote == '\'') out.Text("'");
      } else if (depth < 2) {
        BraceDouble(src, out, depth + 1);
      }
    }
    src += '}';
  }

  // ${P#...} and the like with a marker as the pattern, P set before the printf to
  // the marker's value and "zz": what is left is "zz". quoted: the expansion is in
  // the author's double quotes. False when the place does not suit the marker.
  bool Pattern(std::string& src, Expected& out, bool quoted) {
    Marker m = PickMarker(choose, in, false);
    // Outside quotes a typed wildcard is a pattern, which the model does not follow.
    if (!quoted && !m.literal && HasWildcard(m.value)) return false;
    in.inserted += m.value.size();  // inserted twice: in the pattern and in P
    const std::string name = "P" + std::to_string(patterns++);
    const int form = choose.Range(0, 3);
    const bool prefixForm = form < 2;
    prefix += name + "=" + (prefixForm ? "\"" + m.source + "\"zz" : "zz\"" + m.source + "\"") + "; ";
    const bool single = quoted && choose.Bool();  // the author's '...' around it
    src += "${" + name + PatternForms[form] + (single ? "'" + m.source + "'" : m.source) + "}";
    out.Text("zz");
    return true;
  }

  // A marker where the name of a parameter goes: the text stays as written.
  void Name(std::string& src, Expected& out, bool quoted) {
    Marker m = PickMarker(choose, in, true);
    const bool length = choose.Bool();
    src += std::string(length ? "${#" : "${") + m.source + "}";
    out.Text(length ? "${#" : "${");
    if (quoted)
      out.Text(m.value);
    else
      out.Value(m.value, m.wholeLine, m.literal);
    out.Text("}");
  }

  // The author's bare "$" before a typed value: a dollar sign.
  void Dollar(std::string& src, Expected& out, bool plainContext) {
    Marker m = PickMarker(choose, in, true);
    src += "$" + m.source;
    out.Text("$");
    if (plainContext)
      out.Value(m.value, m.wholeLine, m.literal);
    else
      out.Text(m.value);
  }

  // A plain word's characters; its marker values are quoted by the writer.
  void Plain(std::string& src, Expected& out, Where where) {
    const int tokens = choose.Range(1, 6);
    bool afterChar = false;  // "#" starts a comment unless a character precedes it
    for (int t = 0; t < tokens; ++t) {
      const int kind = choose.Range(0, where == Where::Backquoted ? 2 : 5);
      if (kind <= 1) {
        char c = afterChar && choose.Bool() ? '#' : Pick(choose, PlainChars);
        src += c;
        out.Text(std::string(1, c));
        afterChar = true;
      } else if (kind == 2 || kind == 3) {
        Marker m = PickMarker(choose, in, false);
        if (kind == 3) src += '\\';  // the value is data anyway: the backslash goes
        src += m.source;
        out.Value(m.value, m.wholeLine, m.literal);
        afterChar = false;
      } else if (kind == 4) {
        char c = Pick(choose, Escapable);
        src += std::string("\\") + c;
        out.Text(std::string(1, c));
        afterChar = true;
      } else {
        Dollar(src, out, true);
        afterChar = false;
      }
    }
  }

  // inBrace: the string stands in the word of a ${...}, where "\}" is a "}".
  void Double(std::string& src, Expected& out, Where where, int depth, bool inBrace = false) {
    src += '"';
    out.Quote();
    const int tokens = choose.Range(0, 6);
    for (int t = 0; t < tokens; ++t) {
      const int kind = choose.Range(0, where == Where::Backquoted ? 2 : 9);
      if (kind <= 1) {
        char c = Pick(choose, DoubleChars);
        src += c;
        out.Text(std::string(1, c));
      } else if (kind == 2 || kind == 3) {
        Marker m = PickMarker(choose, in, false);
        if (kind == 3) src += '\\';
        src += m.source;
        // Before the author's own variable the backslash is the author's: it stays.
        out.Text(kind == 3 && !m.typed ? "\\" + m.value : m.value);
      } else if (kind == 4) {
        char c = Pick(choose, "$`\"\\");
        src += std::string("\\") + c;
        out.Text(std::string(1, c));
      } else if (kind == 5) {
        char c = Pick(choose, inBrace ? "abz019_.,:/+=@-'|<>()*?[]~#^!" : "abz019_.,:/+=@-'|<>()*?[]~#{}^!");
        src += std::string("\\") + c;
        out.Text(std::string("\\") + c);
      } else if (kind == 6) {
        Dollar(src, out, false);
      } else if (kind == 7 && WithNested && depth < 2) {
        // "...$(printf %s ARGS)..." or "...`printf %s ARGS`...": the arguments
        // joined, unsplit.
        Expected inner;
        const bool backquoted = choose.Bool();
        src += backquoted ? "`printf %s" : "$(printf %s";
        Words(src, inner, backquoted ? Where::Backquoted : Where::Nested, depth + 1);
        src += backquoted ? "`" : ")";
        out.Text(inner.Concatenated());
        if (inner.noGlob) out.noGlob = inner.noGlob;
      } else if (kind == 8 && depth < 2) {
        if (choose.Bool() || !Pattern(src, out, true)) BraceDouble(src, out, depth);
      } else if (kind == 9) {
        Name(src, out, true);
      }
    }
    src += '"';
  }

  void Single(std::string& src, Expected& out, Where where) {
    src += '\'';
    out.Quote();
    const int tokens = choose.Range(0, 6);
    for (int t = 0; t < tokens; ++t) {
      if (choose.Range(0, 2) < 2) {
        // Anything but the quote; inside backquotes "\", "$" and "`" are theirs.
        char c;
        do {
          c = static_cast<char>(choose.Range(0x20, 0x7E));
        } while (c == '\'' || c == '%' || c == '&' ||
                 (where == Where::Backquoted && (c == '\\' || c == '`' || c == '$')));
        src += c;
        out.Text(std::string(1, c));
      } else {
        Marker m = PickMarker(choose, in, false);
        src += m.source;
        out.Text(m.value);
      }
    }
    src += '\'';
  }

  // A standalone unquoted $(printf %s ARGS): its output split at blanks, tabs and
  // line ends.
  void Substitution(std::string& src, Expected& out, int depth) {
    Expected inner;
    src += "$(printf %s";
    Words(src, inner, Where::Nested, depth + 1);
    src += ")";
    out.Unquoted(inner.Concatenated(), " \t\n");
    if (inner.noGlob) out.noGlob = true;
  }

  // Segments, each after a blank or joined to the one before.
  void Words(std::string& src, Expected& out, Where where, int depth) {
    const int segments = choose.Range(1, depth ? 3 : 8);
    for (int s = 0; s < segments; ++s) {
      const bool apart = s == 0 || choose.Bool();
      if (apart) {
        src += ' ';
        out.Blank();
      }
      int kind = choose.Range(0, 6);
      // Double quotes inside backquotes inside double quotes are unspecified.
      if (kind == 1 && where == Where::Backquoted) kind = 2;
      if (kind == 3 && !(WithNested && apart && depth < 2 && where != Where::Backquoted)) kind = 0;
      // Expansions only where the author's text is read once.
      if (kind >= 4 && where == Where::Backquoted) kind = 0;
      if (kind == 5 && Pattern(src, out, false)) continue;
      switch (kind) {
        case 0:
          Plain(src, out, where);
          break;
        case 1:
          Double(src, out, where, depth);
          break;
        case 2:
          Single(src, out, where);
          break;
        case 4:
          BraceUnquoted(src, out, depth);
          break;
        case 5:
          Plain(src, out, where);
          break;
        case 6:
          Name(src, out, false);
          break;
        default:
          Substitution(src, out, depth);
          // The substitution's fields end at the next blank.
          src += ' ';
          out.Blank();
          break;
      }
    }
  }
};

// Below the length at which substitution stops inserting (8192), with room for the
// markers and quotes the model does not count.
constexpr size_t NearLimit = 6000;

bool HasLineBreak(const std::string& s) {
  return s.find('\n') != std::string::npos || s.find('\r') != std::string::npos;
}

// ---- running /bin/sh ----

struct Ran {
  int status = -1;
  std::string out, err;
  bool timedOut = false;
};

Ran RunShell(const std::vector<std::string>& args) {
  Ran r;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, ErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addchdir_np(&actions, EmptyDir.c_str());
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  char path[] = "PATH=/usr/bin:/bin", lang[] = "LC_ALL=C", home[] = "HOME=/nonexistent";
  char* env[] = {path, lang, home, nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, ShellPath.c_str(), &actions, nullptr, argv.data(), env) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  // Whatever the line does, it may not hang: ten seconds, then it is killed.
  for (;;) {
    pollfd p{pipeFds[0], POLLIN, 0};
    int n = poll(&p, 1, 10000);
    if (n == 0) {
      r.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (n < 0) continue;
    char buffer[4096];
    ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    r.out.append(buffer, static_cast<size_t>(got));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = status;
  std::ifstream err(ErrorPath, std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  return r;
}

std::string Shown(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      s += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      s += hex;
    }
  }
  return s;
}

[[noreturn]] void Fail(const char* what, const Input& in, const std::string& script, const Ran* ran,
                       const std::string& expected) {
  std::fprintf(stderr, "\n=== %s\ntyped:    [%s]\n", what, Shown(in.typed).c_str());
  for (const auto& a : in.assignments) std::fprintf(stderr, "assigns:  [%s]\n", Shown(a).c_str());
  std::fprintf(stderr, "author:   [%s]\nscript:\n%s\nexpected: [%s]\n", Shown(in.author).c_str(),
               script.c_str(), Shown(expected).c_str());
  if (ran)
    std::fprintf(stderr, "printed:  [%s]\nstderr:   [%s]\nstatus:   %d%s\n",
                 Shown(ran->out).c_str(), Shown(ran->err).c_str(), ran->status,
                 ran->timedOut ? " (timed out)" : "");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WithNested =
      getenv("QUADRANT_FUZZ_NESTED") && std::strcmp(getenv("QUADRANT_FUZZ_NESTED"), "1") == 0;
  Show = getenv("QUADRANT_FUZZ_SHOW") && std::strcmp(getenv("QUADRANT_FUZZ_SHOW"), "1") == 0;
  if (getenv("QUADRANT_FUZZ_SHELL") && *getenv("QUADRANT_FUZZ_SHELL"))
    ShellPath = getenv("QUADRANT_FUZZ_SHELL");
  setenv(EnvName, EnvValue.c_str(), 1);
  std::string templ = (fs::temp_directory_path() / "fuzz_shellquote.XXXXXX").string();
  if (!mkdtemp(templ.data())) std::abort();
  Root = templ;
  EmptyDir = Root + "/empty";
  ScriptPath = Root + "/line.sh";
  ErrorPath = Root + "/stderr";
  fs::create_directories(EmptyDir);
  fs::create_directories(Root + "/c");
  // The current drive D: stands in a directory whose name is shell syntax (and
  // not all ASCII); C: is plain.
  const std::string odd = Root + "/BOB'S $(touch pwned) `touch p2` ${HOME} \"q\" *?[a] }{ \\x \xC3\xA9";
  fs::create_directories(odd);
  platform::headless::Enable();
  platform::ClearDrives();
  platform::SetDrive('C', Root + "/c");
  platform::SetDrive('D', odd);
  platform::SelectDrive('D');
  DirValue = common::Utf8ToCp437(odd);
  DirCValue = common::Utf8ToCp437(Root + "/c");
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes fdp{data, size};
  Input in;
  // What the prompt can hold: up to 255 characters, no NUL and no line break.
  for (char c : fdp.ConsumeRandomLengthString(255))
    if (c != 0 && c != '\r' && c != '\n') in.typed += c;
  SplitWords(in);
  Choices choices{fdp, std::mt19937_64(std::hash<std::string_view>{}(
                           std::string_view(reinterpret_cast<const char*>(data), size)))};

  for (auto& p : exec::Parameters) p.clear();
  for (auto& v : exec::Variables) v.clear();
  for (auto& t : exec::VariableTyped) t = false;
  for (auto& t : exec::VariableLiteral) t = false;
  exec::ParameterLine = in.typed;
  exec::SplitParameters();
  for (int k = 0; k <= 9; ++k)
    if (exec::Parameters[k] != in.words[k]) std::abort();

  // Variables assigned from typed text, from each other, from the directory macros,
  // from the environment or from the author's letters. Text from outside is not
  // read again for markers, so the value is always the pieces' values joined.
  const int assignments = choices.Range(0, 3);
  for (int a = 0; a < assignments; ++a) {
    const int d = choices.Range(0, 9);
    std::string text, predicted;
    bool outside = false, typed = false;
    const int pieces = choices.Range(1, 4);
    for (int p = 0; p < pieces; ++p) {
      const int kind = choices.Range(0, 4);
      if (kind <= 1) {
        char c = Pick(choices, Letters);
        // A digit after a "%" would make a parameter of the closing "%" of %QFUZZ%.
        if (!text.empty() && text.back() == '%' && c >= '0' && c <= '9') c = 'a';
        text += c;
        predicted += c;
      } else if (kind == 2) {
        text += std::string("%") + EnvName + "%";
        predicted += EnvValue;
        outside = true;
      } else {
        Marker m = PickMarker(choices, in, false);
        text += m.source;
        predicted += m.value;
        outside = outside || m.typed;
        typed = typed || (m.typed && !m.literal);
      }
    }
    // Substitution stops growing a text at its limit; the model does not follow.
    if (predicted.size() > NearLimit) return 0;
    const std::string line = "&" + std::to_string(d) + "=" + text;
    in.assignments.push_back(line);
    if (!exec::ProcessBatchLine(line, Dialect::Sh).empty()) std::abort();
    const bool literal = outside && !typed;
    if (exec::VariableTyped[d] != outside || exec::VariableLiteral[d] != literal)
      Fail("variable mark", in, "", nullptr, "");
    if (exec::Variables[d] != predicted) Fail("assigned value", in, "", nullptr, predicted);
    if (HasLineBreak(exec::Variables[d])) return 0;
    in.variables[d] = {true, outside, literal, exec::Variables[d]};
  }

  in.inserted = 0;
  std::string words, prefix = "S=1; ";
  Generator{choices, in, prefix}.Words(words, in.expected, Where::Top, 0);
  in.author = prefix + "printf '%s\\n'" + words;
  const std::string produced = exec::ProcessBatchLine(in.author, Dialect::Sh);

  if (in.author.size() + in.inserted > NearLimit) return 0;
  std::string expected;
  for (const auto& w : in.expected.Words()) expected += common::Cp437ToUtf8(w) + "\n";
  if (expected.empty()) expected = "\n";  // printf with no argument still prints its format

  std::vector<std::string> lines = exec::HeaderLines(Dialect::Sh);
  if (in.expected.noGlob) lines.push_back("set -f");
  lines.push_back(produced);
  const std::string script = exec::BatchBytes(lines, Dialect::Sh);
  {
    std::ofstream f(ScriptPath, std::ios::binary | std::ios::trunc);
    f << script;
  }

  if (Show)
    std::fprintf(stderr, "typed [%s] author [%s]\n  line [%s]\n  expected [%s]\n",
                 Shown(in.typed).c_str(), Shown(in.author).c_str(), Shown(produced).c_str(),
                 Shown(expected).c_str());
  Ran syntax = RunShell({ShellPath, "-n", ScriptPath});
  if (syntax.status != 0 || !syntax.err.empty() || syntax.timedOut)
    Fail("sh -n refuses the line", in, script, &syntax, expected);
  Ran run = RunShell({ShellPath, ScriptPath});
  std::error_code ignored;
  if (!fs::is_empty(EmptyDir, ignored)) {
    std::string names;
    for (const auto& e : fs::directory_iterator(EmptyDir))
      names += e.path().filename().string() + " ";
    fs::remove_all(EmptyDir, ignored);
    fs::create_directories(EmptyDir);
    Fail(("the line created files: " + names).c_str(), in, script, &run, expected);
  }
  if (run.timedOut || run.status != 0 || !run.err.empty() || run.out != expected)
    Fail("the arguments are not the ones typed", in, script, &run, expected);
  return 0;
}
