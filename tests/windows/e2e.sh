#!/usr/bin/env bash
# The Windows build under Wine in a real terminal (tmux, 80 x 25): started through
# cmd.exe and MENU.BAT, the demo menus walked, an exit-mode run through cmd and
# MENU.BAT and back, a shell-mode run and the redraw, the setup saved into the .exe
# and read at the next start, and the installer run silently and its copy started.
# Usage: e2e.sh BUILD_DIR (a cross build: quadrant.exe, mnutool.exe, demo/).
BUILD=$(cd "$1" && pwd)
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh" "$BUILD/quadrant.exe" "$BUILD/mnutool.exe" "$BUILD/demo"

export WINEDEBUG=-all
# A fresh prefix of the test's own, unless the caller made one for the run.
export WINEPREFIX=${QUADRANT_WINEPREFIX:-$WORK/wine}
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1

mnu() {  # text file: the menu text into a .MNU
  printf '%s\n' "$1" >"$WORK/menu.txt"
  wine "$MNUTOOL" to-mnu "$WORK/menu.txt" "$2"
}

# The program as Windows users start it: MENU.BAT in a console (Wine's own, in the
# tmux pane).
start_windows() {  # directory [args...]
  local dir=$1
  shift
  STARTS=$((${STARTS:-0} + 1))
  SOCKET="$WORK/tmux.$STARTS.sock"
  tmux -S "$SOCKET" -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 -c "$dir" \
    "env WINEDEBUG=-all WINEPREFIX=$WINEPREFIX wine cmd /c MENU.BAT $*; echo ended-\$?; sleep 600"
  tmux -S "$SOCKET" set-option -t "$SESSION" status off >/dev/null
}

exists() { compgen -G "$1" >/dev/null; }  # a glob pattern has a match

stop_windows() {
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
  # The prefix's programs end with the pane; a shared prefix may have others.
  timeout 20 wineserver -w 2>/dev/null || true
}

# Esc until the quit question (a menu started by name goes back to the main one).
quit_quadrant() {
  local i
  for i in 1 2 3; do
    send_keys Escape
    wait_until 5 screen_has "Exit Quadrant" && break
  done
  wait_for "Exit Quadrant" || return 1
  send_keys y
  wait_for "ended-" 20
}

INSTALL="$WORK/install"
mkdir -p "$INSTALL"
cp "$BUILD/demo"/{quadrant.exe,MENU.BAT,*.MNU,*.KYS,*.HLP} "$INSTALL/"
mnu 'type: alpha
title: Windows runs

selection: Exit mode, typed text to a file
prompt: Text
mode: exit
command: echo.%0> result.txt
command: cd >> result.txt

selection: Shell mode, a file
mode: shell
command: echo shell-ran> shell.txt' "$INSTALL/WINRUN.MNU"

# The programmable keys of this installation: one Alt key that leaves a trace.
mnu '# Alt+letter runs these from any menu.
key: Alt-W Write a file
mode: shell
command: echo alt-ran> alt.txt' "$INSTALL/QUADRANT.KYS"

# --- the demo menus ---
start_windows "$INSTALL"
wait_for "Quadrant Demo" 30
check "the main menu at 80 x 25" screen_has "A Today's date and this month's calendar"
check "the status line on row 25" test -n "$(screen_row 25 | grep -F 'F1=Help')"
send_keys Down Down
check "the bar moves" wait_until 5 bar_is "C List the files of a directory"
send_keys f
check "a sub-menu by its letter" wait_for "Tools on "
send_keys Escape
check "Esc goes back" wait_for "Quadrant Demo"
send_keys g
wait_for "Numbers"
send_keys Down
check "two-digit identifiers" wait_until 5 bar_is "02 Kernel and machine"
send_keys Escape
wait_for "Quadrant Demo"
send_keys F1
check "F1 opens the help" wait_for "Using menus"
send_keys Escape
wait_gone "Using menus"
check "quitting ends MENU.BAT" quit_quadrant
stop_windows

# --- runs through cmd.exe ---
start_windows "$INSTALL" WINRUN
wait_for "Windows runs" 30
send_keys a
wait_for "Text"
send_text 'a&b|c>d^e"f%PATH%!g'
send_keys Enter
check "cmd ran the command batch" wait_until 30 test -s "$INSTALL/result.txt"
check "... with the typed text as data" \
  test "$(head -1 "$INSTALL/result.txt" | tr -d '\r')" = 'a&b|c>d^e"f%PATH%!g'
check "... in the program's directory" \
  test "$(sed -n 2p "$INSTALL/result.txt" | tr -d '\r' | tr '[:upper:]' '[:lower:]')" = \
  "z:$(echo "$INSTALL" | tr / '\\' | tr '[:upper:]' '[:lower:]')"
check "MENU.BAT starts it again, on the same menu and selection" \
  wait_until 30 bar_is "A Exit mode, typed text to a file"
check "... and the restart file was taken" wait_until 10 not exists "$INSTALL/*.[rR][sS][tT]"
check "nothing the text named ran" test ! -e "$INSTALL/d^e"
send_keys b
check "shell mode runs a child" wait_until 20 test -e "$INSTALL/shell.txt"
check "... and the menu is drawn again" wait_for "B Shell mode, a file" 20
check "... on the shell-mode selection" wait_until 10 bar_is "B Shell mode, a file"
send_keys M-w
check "Alt+letter runs its programmable key" wait_until 20 test -e "$INSTALL/alt.txt"
check "... and the menu comes back" wait_for "B Shell mode, a file" 20
check "quitting after runs" quit_quadrant
stop_windows

# --- the setup, saved into the running program file ---
start_windows "$INSTALL"
wait_for "Quadrant Demo" 30
send_keys /
wait_for "Transfer"
send_keys s
wait_for "ScreenSave"
send_keys m
wait_for "Enter Main menu name"
send_keys BSpace BSpace BSpace BSpace
send_text WINRUN
send_keys Enter
wait_gone "Enter Main menu name"
send_keys Escape
wait_for "Save setup changes"
send_keys y
check "the save is made while the program runs" wait_for "Transfer"
check "... into the .exe, beside its old copy" \
  wait_until 5 exists "$INSTALL/quadrant.exe.old-*"
check "... which keeps its name" test -e "$INSTALL/quadrant.exe"
send_keys Escape
check "quitting after the save" quit_quadrant
stop_windows
start_windows "$INSTALL"
check "the next start reads the saved setup" wait_for "Windows runs" 30
check "... and removes the old copy" not exists "$INSTALL/quadrant.exe.old-*"
check "quitting" quit_quadrant
stop_windows

# --- the installer ---
installer=$(compgen -G "$BUILD/quadrant-*-win64.exe" | head -1 || true)
if [ -z "$installer" ]; then
  echo "skip - the installer: none built in $BUILD (cpack -G NSIS there makes it)"
else
  programs="$(winepath -u 'C:\Program Files')"
  # An earlier copy (a prefix used before) goes the way users remove it.
  if [ -f "$programs/Quadrant/Uninstall.exe" ]; then
    wine "$programs/Quadrant/Uninstall.exe" /S || true
    timeout 60 wineserver -w || true
  fi
  wine "$installer" /S '/D=C:\Program Files\Quadrant'
  timeout 60 wineserver -w || true
  check "the installer installs silently" test -f "$programs/Quadrant/quadrant.exe"
  check "... MENU.BAT and the starter menus beside it" \
    test -f "$programs/Quadrant/MENU.BAT" -a -f "$programs/Quadrant/MAIN.MNU"
  local_state="$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')")/Quadrant"
  rm -rf "$local_state"
  mkdir -p "$WORK/elsewhere"
  STARTS=$((${STARTS:-0} + 1))
  SOCKET="$WORK/tmux.$STARTS.sock"
  tmux -S "$SOCKET" -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 -c "$WORK/elsewhere" \
    "env WINEDEBUG=-all WINEPREFIX=$WINEPREFIX wine cmd /c 'C:\\Program Files\\Quadrant\\MENU.BAT'; echo ended-\$?; sleep 600"
  check "the installed copy starts" wait_for "Files in a directory" 30
  # The system menu's Exit: a second cmd, and "exit" comes back through MENU.BAT
  # in a folder whose name has a blank.
  send_keys /
  wait_for "Transfer"
  send_keys e
  check "Exit leaves for a second cmd" wait_for "Type 'exit' when you want to return to Quadrant" 30
  send_text exit
  send_keys Enter
  check "... and exit comes back to the menu" wait_for "Files in a directory" 30
  check "quitting the installed copy" quit_quadrant
  check "... whose batch is the user's own, on U: (%LOCALAPPDATA%\\Quadrant)" \
    test -f "$local_state/qx.bat" -o -f "$local_state/QX.BAT"
  stop_windows
fi

finish
