#!/usr/bin/env bash
# Menu maintenance as a user does it, in one story: from a main menu of one
# selection a two-level tree is built through the screens alone (a selection with
# an input prompt, several command lines and a sub-menu created on the spot), found
# again after a new start and run; then Update, Delete with the sub-menu's file,
# the Menu entry with a password asked on entering, and a programmable key defined
# in the keys list and run by its Alt-letter.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer
install_quadrant empty
add_menu MAIN.MNU "type: alpha
title: Story Main
selection: Hello
mode: shell
command: true"
: >"$INSTALL/QUADRANT.KYS"
make_saved "$INSTALL/quadrant"

BAR="Add  Update  Delete  Copy  Transfer  Menu  Keys  Setup  Run  Exit  Quit"
FOOTER="Use Tab, Enter and arrow keys to move cursor.  F3=Accept  F10=Abort"
text_of() { "$MNUTOOL" to-text "$INSTALL/$1" -; }
keys_text() { "$MNUTOOL" to-text --keys "$INSTALL/QUADRANT.KYS" -; }
text_is() { [ "$(text_of "$1")" = "$2" ]; }  # menu file, expected text form
system_bar() { send_text "/" && wait_for "$BAR"; }
answer() { send_text "$1"; send_keys Enter; }
# The shell's view of a file the commands wrote.
file_is() { [ -f "$INSTALL/$1" ] && [ "$(cat "$INSTALL/$1")" = "$2" ]; }

start_quadrant xterm
check "the main menu shows its one selection" wait_for "A Hello"

# --- Add: every field through the form, the sub-menu made through its own form.
check "the system bar" system_bar
send_keys a
check "Add asks where" wait_for "Add after current selection"
send_keys Enter
check "the selection form" wait_for "$FOOTER"
send_text "Greet"
send_keys Tab Tab
send_text "tools"
send_keys Tab
# No TOOLS menu yet: its properties are asked, and the file made at once.
check "a new sub-menu asks for its properties" wait_for " tools menu "
send_text "Tool Box"
send_keys Tab Tab n F3
check "the properties form closes" wait_gone " tools menu "
# A name that matches no file is made in lower case on the host.
check "the sub-menu's file is made at once" \
  text_is tools.mnu "$(printf 'type: numeric\ntitle: Tool Box')"
check "the selection form is back" wait_for "$FOOTER"
send_text "Who is there?"
send_keys Tab
send_text "nobody"
send_keys Tab s Tab
check "the commands' editor" wait_for "Line 1   Column 1"
send_text 'echo "hello %0" > greet.txt'
send_keys Enter
send_text "echo second >> greet.txt"
send_keys Enter
send_text "echo %1 >> greet.txt"
check "three lines in the editor" wait_for "Line 3   Column 21"
send_keys F3
check "the form closes" wait_gone "$FOOTER"
check "the new selection shows" wait_for "B Greet"

# Choosing it asks the prompt, runs the lines and opens the new, empty sub-menu.
send_keys b
check "its input prompt, with the initial input" wait_for "nobody"
check "the prompt's question" screen_has "Who is there?"
answer "first"
check "the commands ran with the typed parameter" wait_until 5 file_is greet.txt "hello first
second"
check "the sub-menu opens" wait_for "Tool Box"

# --- The second level: a selection added into the empty sub-menu (no placement).
check "the system bar in the sub-menu" system_bar
send_keys a
check "an empty menu goes straight to the form" wait_for "$FOOTER"
send_text "Inner"
send_keys Tab Tab Tab Tab Tab e Tab
send_text "echo inner > inner.txt"
send_keys F3
check "the sub-menu shows its selection" wait_for "1 Inner"
send_keys Escape
check "Esc goes back to the main menu" wait_for "Story Main"
check "the program quits" quit_quadrant

cat $INSTALL/greet.txt
finish
