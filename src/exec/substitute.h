// Parameters %0..%9 and %#, variables &0..&9, macros and environment references.
#pragma once
#include <string>
#include <vector>

namespace exec {

// The parameters, variables and unpacked fields are members of exec::Global
// (exec/state.h).
std::string Substitute(const std::string& text, bool withEnvironment);
// The same; typed is set when a parameter, %# or a typed variable went in.
std::string Substitute(const std::string& text, bool withEnvironment, bool& typed);
// Only the environment pass (%NAME%); cut is set when a value was left out because
// the text would grow too long.
std::string ExpandEnvironment(const std::string& text);
std::string ExpandEnvironment(const std::string& text, bool& cut);
void SplitParameters();

// Where a piece of substituted text comes from. The menu author's own text (and
// the author's variables, the clock, drive letter and version macros) is shell
// text in the sh dialect; everything else came from outside the menu and is data:
// typed text (a parameter, or a variable assigned from one; its wildcards stay
// patterns), the typed line %# (its blanks separate words), and names from the
// file system or values of the environment (literal, wildcards included).
// Host: a literal name from the file system in host bytes, byte for byte (the
// others are CP437).
enum class Origin : unsigned char { Author, Typed, TypedLine, Literal, Host };

struct Piece {
  std::string text;
  Origin origin;
};

// Substitution for the sh dialect: as Substitute, but text from outside is never
// scanned again for markers (a typed %1 or &4 stays as typed, also through a
// variable) and comes back as pieces of its own; &DIR& and &DIRx& are host paths.
std::vector<Piece> SubstitutePieces(const std::string& text, bool withEnvironment);
// The pieces as one CP437 text (host bytes converted).
std::string JoinPieces(const std::vector<Piece>& pieces);
// The origin a variable assigned from these pieces keeps: Typed when typed text
// went in, else Literal when other outside text did, else Author.
Origin AssignedOrigin(const std::vector<Piece>& pieces);

// The host directory (host bytes) of drive's current directory, "" = the current
// drive: the directory a command of the sh dialect's batch finds there. "" when the
// drive has none.
std::string ShellDirectoryOf(const std::string& drive);

}  // namespace exec
