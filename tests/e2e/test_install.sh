#!/usr/bin/env bash
# An installation made by the build's install rules: its layout, the options every
# command has (without a terminal), the man page, and the starter menu opened by
# PREFIX/bin/menu from another directory, with the user's files on U:.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
source "$E2E_DIR/install_lib.sh"
need_setuptrailer

install_prefix
LIB="$PREFIX/lib/quadrant"
for f in bin/quadrant bin/menu bin/quadrant-mnu lib/quadrant/quadrant lib/quadrant/MAIN.MNU \
  lib/quadrant/SYSTEM.MNU lib/quadrant/QUADRANT.KYS share/man/man1/quadrant.1; do
  check "installed: $f" test -e "$PREFIX/$f"
done
check "bin/quadrant and bin/menu start the program file in lib/quadrant" \
  test "$(readlink -f "$PREFIX/bin/quadrant")" = "$(readlink -f "$LIB/quadrant")" -a \
  "$(readlink -f "$PREFIX/bin/menu")" = "$(readlink -f "$LIB/quadrant")"
check "the installed setup: batch files on U:" \
  test "$("$SETUPTRAILER" get "$LIB/quadrant" BatchDir TempFileName MainMenu)" = \
  "$(printf 'BatchDir=U:\\\nTempFileName=U:QX\nMainMenu=Main')"
check "the installed setup is a saved one: no directory labels, no password names" \
  test "$("$SETUPTRAILER" get "$LIB/quadrant" SystemDir UserMenuDirs SystemPassword EntryPassword)" = \
  "$(printf 'SystemDir=\nUserMenuDirs=\nSystemPassword=\nEntryPassword=')"
size=$(stat -c %s "$LIB/quadrant")
install_prefix
check "installing again gives the same program file (one setup block)" \
  test "$(stat -c %s "$LIB/quadrant")" = "$size"

# --- Options without a terminal ---
OUT="$WORK/out" ERR="$WORK/err"
run_plain() {  # args...: no terminal at all; sets STATUS
  STATUS=0
  (cd / && timeout 20 setsid "$PREFIX/bin/quadrant" "$@" </dev/null >"$OUT" 2>"$ERR") || STATUS=$?
}
for option in --help -h; do
  run_plain "$option"
  check "$option without a terminal: status 0 (got $STATUS)" test "$STATUS" = 0
  check "$option: the parameters" grep -qx 'Quadrant has the following parameters:' "$OUT"
  check "$option: the options of its own" grep -q -- '--version' "$OUT"
  check "$option: nothing on standard error" test ! -s "$ERR"
done
run_plain --version
check "--version without a terminal: status 0 (got $STATUS)" test "$STATUS" = 0
check "--version: the version [$(cat "$OUT")]" test "$(cat "$OUT")" = "Quadrant 1.2"
run_plain --frobnicate
check "an unknown -- option: a non-zero status (got $STATUS)" \
  eval '[ "$STATUS" -ne 0 ] && [ "$STATUS" -ne 124 ]'
check "an unknown -- option: one line on standard error naming it" \
  eval '[ "$(wc -l <"$ERR")" = 1 ] && grep -q -- --frobnicate "$ERR" && [ ! -s "$OUT" ]'
STATUS=0
"$PREFIX/bin/quadrant-mnu" --help >"$OUT" 2>"$ERR" </dev/null || STATUS=$?
check "quadrant-mnu --help: status 0, its usage under its own name" \
  eval '[ "$STATUS" = 0 ] && grep -q "^usage: quadrant-mnu to-mnu" "$OUT"'

# --- The man page ---
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man --warnings -l "$PREFIX/share/man/man1/quadrant.1" >"$OUT" 2>"$ERR" || true
  check "the man page renders without warnings [$(head -c 300 "$ERR")]" test ! -s "$ERR"
  for word in QUADRANT_DRIVES COMSPEC QUADRANT_MENU_KEY QUADRANT_SELECTION_KEY NO_COLOR COLORTERM \
    QUADRANT_MOUSE FILES 'EXIT STATUS' /I /K /M --version; do
    check "the man page tells of $word" grep -q -- "$word" "$OUT"
  done
else
  skip "the man page: no man here (Debian: apt-get install man-db)"
fi

# --- The starter menu, started from elsewhere ---
HOMEDIR="$WORK/home"
mkdir -p "$HOMEDIR" "$WORK/elsewhere"
STATE="$HOMEDIR/.local/state/quadrant"
E2E_ENV="HOME=$HOMEDIR EDITOR=true SHELL=/bin/sh" start_command "$WORK/elsewhere" "$PREFIX/bin/menu"
wait_for "Files in a directory"
check "the starter menu: its title" screen_has "Quadrant - "
check "the starter menu: no message 200" not screen_has "not in C:"
check "U: made for its user alone" test "$(mode_of "$STATE")" = 700
check "mouse reporting is on while the menu shows" mouse_is 1
# An exit-mode run (the editor of the environment) and the way back.
send_keys b
wait_for "File to edit"
send_text "notes.txt"
send_keys Enter
wait_for "Files in a directory" 20
wait_bar "B Edit a file"
check "the exit-mode run came back to its selection" bar_is "B Edit a file"
check "the program file's directory holds no session files" \
  test -z "$(ls "$LIB" | grep -iv -e '\.mnu$' -e '\.kys$' -e '\.hlp$' -e '^quadrant$' -e '^setuptrailer$' -e '^login$')"
# A shell-mode run: no mouse reporting while it runs.
send_keys f
wait_for "Type 'exit' to come back"
check "no mouse reporting during a run" mouse_is 0
send_line "ls -a \"\$PWD\" >/dev/null; exit"
wait_for "Files in a directory"
check "mouse reporting on again after the run" mouse_is 1
# The installed help file: F1 opens topic 1, Esc gives the menu back.
check "the help file is installed beside the program" test -s "$LIB/QUADRANT.HLP"
before=$(snapshot 1 24)  # the status line's clock goes on
send_keys F1
check "F1 opens the installed help" wait_for "Using menus"
check "F1 shows no message 900" not screen_has "Could not find help file"
send_keys Escape
check "Esc gives back the menu as it was" wait_until 5 eval '[ "$(snapshot 1 24)" = "$before" ]'
send_keys Escape
wait_for "Exit Quadrant"
send_keys y
check "quitting: status 0" test "$(command_status)" = 0
check "no mouse reporting after quitting" mouse_is 0
check "quitting leaves no batch or restart file on U:" \
  test -z "$(ls "$STATE" | grep -i -e '\.bat$' -e '\.rst$')"

finish
