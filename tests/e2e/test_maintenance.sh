#!/usr/bin/env bash
# Menu maintenance as a user does it, in one story: from a main menu of one
# selection a two-level tree is built through the screens alone (a selection with
# an input prompt, several command lines and a sub-menu created on the spot), found
# again after a new start and run; then Update (two command lines pasted), the
# Menu entry with a password asked on entering, a programmable key defined in the
# keys list and run by its Alt-letter, and Delete with the sub-menu's file.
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
keys_text() { "$MNUTOOL" to-text --keys "$INSTALL/QUADRANT.KYS" - | sed '/./,$!d'; }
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


# --- A new start: the tree is there, and runs.
rm -f "$INSTALL/greet.txt"
start_quadrant xterm
check "a new start shows the added selection" wait_for "B Greet"
send_keys b
wait_for "Who is there?" >/dev/null
answer "Ann Lee"
check "the selection runs: %0 and %1 are the typed words" wait_until 5 file_is greet.txt "hello Ann
second
Lee"
check "its sub-menu opens with its selection" wait_for "1 Inner"
send_keys 1
check "the exit-mode selection of the second level runs" wait_until 5 file_is inner.txt "inner"
check "and comes back to the sub-menu" wait_until 5 restart_gone
check "the sub-menu is shown again" wait_for "1 Inner"
check "the main menu file holds exactly what was typed" text_is MAIN.MNU 'type: alpha
title: Story Main

selection: Hello
mode: shell
command: true

selection: Greet
input: nobody
prompt: Who is there?
mode: shell
command: echo "hello %0" > greet.txt
command: echo second >> greet.txt
command: echo %1 >> greet.txt
submenu: tools'
check "the sub-menu file too" text_is tools.mnu 'type: numeric
title: Tool Box

selection: Inner
mode: exit
command: echo inner > inner.txt'

# --- Update: a new description, a new first command line and two lines pasted.
send_keys Escape
check "back on the main menu, on Greet" wait_bar "B Greet"
check "the bar for Update" system_bar
send_keys u
check "Update opens the form with the selection" wait_for "Description: Greet"
send_keys C-Home
send_text "Greeting"
send_keys Tab Tab Tab Tab Tab Tab
check "the commands are shown" wait_for 'echo "hello %0" > greet.txt'
send_keys C-Home
send_text 'echo "hi %0" > greet.txt'
# Two lines more, pasted after the last one: each pasted line stays a line.
send_keys C-PageDown End
tmux -S "$SOCKET" set-buffer "$(printf '\nls -l > list.txt\necho pasted >> greet.txt')"
tmux -S "$SOCKET" paste-buffer -p -t "$SESSION"
check "the pasted lines show as lines" wait_for "Line 5   Column 25"
send_keys F3
check "the form closes" wait_gone "$FOOTER"
check "the new description shows" wait_for "B Greeting"
check "the file holds the changes and nothing else" eval '[ "$(text_of MAIN.MNU | sed -n "/^selection: Gree/,\$p")" = "selection: Greeting
input: nobody
prompt: Who is there?
mode: shell
command: echo \"hi %0\" > greet.txt
command: echo second >> greet.txt
command: echo %1 >> greet.txt
command: ls -l > list.txt
command: echo pasted >> greet.txt
submenu: tools" ]'
send_keys b
wait_for "Who is there?" >/dev/null
answer "Bo"
check "the changed and the pasted commands run" wait_until 5 file_is greet.txt "hi Bo
second

pasted"

# --- Menu: the sub-menu's title, ID type and password.
check "in the sub-menu" wait_for "Tool Box"
check "the bar for Menu" system_bar
send_keys m
check "the properties form" wait_for " tools menu "
send_keys C-Home
send_text "Locked Tools"
send_keys Tab
send_text "sesame"
send_keys Tab f F3
check "the form closes" wait_gone "$FOOTER"
check "the new title shows" wait_for "Locked Tools"
# A first-character menu shows no ID column: "I" chooses Inner.
check "the IDs are first characters now" wait_gone "1 Inner"
check "the selection shows alone" screen_has "  Inner  "
check "no password is asked in the menu that set it" not screen_has "Enter password"
check "the header holds the three properties" eval '[ "$(text_of tools.mnu | sed -n 1,3p)" = "type: first
title: Locked Tools
password: SESAME" ]'
check "the selection is kept" eval 'text_of tools.mnu | grep -qxF "command: echo inner > inner.txt"'
send_keys Escape
wait_for "Story Main" >/dev/null
send_keys b
wait_for "Who is there?" >/dev/null
answer "Cy"
check "entering it again asks its password" wait_for "Enter password for menu tools"
answer "sesame"
check "the password opens it" wait_for "Locked Tools"

# --- Keys: Alt-D defined in the keys list, then run by its Alt-letter.
check "the bar for Keys" system_bar
send_keys k
check "the keys list" wait_for "Programmable Keys"
send_keys Down Down Down
check "the bar on Alt-D" wait_bar "Alt-D"
check "the bar over the keys list" system_bar
send_keys u
check "Update opens the form for the key" wait_for "$FOOTER"
send_text "Dated"
send_keys Tab Tab Tab Tab Tab s Tab
send_text "echo key ran > key.txt"
send_keys F3
check "the form closes" wait_gone "$FOOTER"
check "the list shows the key's label" wait_for "Alt-D Dated"
check "the keys file holds it" eval '[ "$(keys_text)" = "key: Alt-D Dated
mode: shell
command: echo key ran > key.txt" ]'
send_keys Escape
check "Esc leaves the list" wait_gone "Programmable Keys"
check "for the sub-menu" screen_has "Locked Tools"
send_keys M-d
check "Alt-D runs the key's command" wait_until 5 file_is key.txt "key ran"
check "the sub-menu stays" wait_for "Locked Tools"

# --- Delete the selection and its sub-menu's file (protected: its password first).
send_keys Escape
check "the main menu" wait_bar "B Greeting"
check "the bar for Delete" system_bar
send_keys d
check "the sub-menu question" wait_for "Sub-Menu     Delete     Abort"
check "naming the sub-menu" wait_for "Delete current selection and its Sub-Menu tools"
send_keys Enter
check "its password is asked" wait_for "Enter password for Sub-Menu tools"
answer "sesame"
check "the sub-menu's file is deleted" wait_until 5 eval '[ ! -e "$INSTALL/tools.mnu" ]'
check "the menu is written without the selection" wait_until 5 text_is MAIN.MNU 'type: alpha
title: Story Main

selection: Hello
mode: shell
command: true'
check "the screen shows one selection" wait_gone "B Greeting"
check "the program quits" quit_quadrant
start_quadrant xterm
check "a new start shows the menu as saved" wait_for "A Hello"
check "without the deleted selection" not screen_has "Greeting"
check "and quits" quit_quadrant
finish
