// Bytes with a fixed meaning inside stored records and editors (code page 437).
#pragma once

namespace common {

inline constexpr char FieldMark = '\xF9';      // ∙ separates fields of a record
inline constexpr char LineMark = '\xFE';       // ■ separates batch lines and history entries
inline constexpr char ProtectedMark = '\xAF';  // » starts a scrambled value
inline constexpr char PasswordEnd = '\xAE';    // « ends the password inside a scrambled value
inline constexpr char RestartMark = '\xFF';    // the lone command-line word of a re-entry

}  // namespace common
