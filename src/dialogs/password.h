// Stored passwords: the scrambler and its two keys.
#pragma once
#include <string>

namespace dialogs {

// Built-in scrambling keys. They are settings, not secrets: every program that is to
// read the same menu files and setup must use the same two keys.
inline const std::string DefaultMenuKey = "Qd7#mK2vX";
inline const std::string DefaultSelectionKey = "p9Lw$3eRz";

// A password is at most this long (the prompt takes no more); stored with its
// marker and end it takes 10.
inline constexpr int PasswordLength = 8;

std::string Scramble(const std::string& key, const std::string& text);

// The stored form of a value behind a password: "»", then the password, "«" and the
// payload scrambled with key. IsProtected tells such a value from a plain one.
std::string Protect(const std::string& key, const std::string& password,
                    const std::string& payload = "");
bool IsProtected(const std::string& stored);

// Sets MenuKey and SelectionKey from the built-in defaults and the two environment
// variables. A value that is not exactly 9 printable ASCII characters is refused:
// false, with one line in error, and neither key changed.
bool InitScrambleKeys(std::string& error);

// Compares a typed password with a stored value (mode 0: SelectionKey, else MenuKey).
// The creator password matches too. On a match typed becomes the item's own password
// and stored the payload behind it; otherwise both stay as they are.
void MatchPassword(std::string& stored, std::string& typed, int mode, bool& ok);

// Asks for the password of a protected stored value on the bottom line until it is
// given or Esc is pressed. A remembered password that matches opens it silently. On
// success stored holds the payload and remembered the plain password; on Esc aborted
// is true and both are unchanged. An unprotected value returns at once.
void PasswordPrompt(const std::string& prompt, std::string& stored, std::string& remembered,
                    int mode, bool& aborted);

// True when no password is set or the user gave it (or the creator password);
// false when the user pressed Esc.
bool CheckPassword(const std::string& prompt, const std::string& stored);

}  // namespace dialogs
