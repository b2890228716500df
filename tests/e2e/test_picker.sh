#!/usr/bin/env bash
# The file picker in a real terminal, reached as a user reaches it: Ctrl-R in the
# selection form's batch commands, a pattern at the prompt, a grid of a thousand
# names in byte order, the walk into a sub-directory and back, the received file's
# lines as the commands; the menu chooser for a stored sub-menu with "*"; mouse
# clicks on picker names and on the setup editor's bar and pop-up list.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer
install_quadrant empty
add_menu MAIN.MNU "type: alpha
title: Picker Main
selection: Listing
mode: shell
command: echo old
selection: Chooser
submenu: T*
selection: Typed pattern
prompt: Which files?
mode: shell
command: printf '%s|' %0 > typed.txt"
for name in TALL TEST TOOLS; do
  add_menu "$name.MNU" "type: alpha
title: Menu $name"
done
make_saved "$INSTALL/quadrant"

# C:\FILES: 1000 files (999 of them *.TXT) and 50 sub-directories. Names with a
# digit, a letter and "_" first show the byte order.
FILES="$INSTALL/files"
mkdir -p "$FILES"
(
  cd "$FILES"
  for ((i = 0; i < 996; i++)); do : >"$(printf 'f%04d.txt' "$i")"; done
  : >0zero.txt
  : >zed.txt
  : >_last.txt
  : >notes.doc
  for ((i = 1; i <= 50; i++)); do mkdir "$(printf 'sub%02d' "$i")"; done
  printf 'echo five\necho again\n' >f0005.txt
  printf 'echo inner\n' >sub07/inner.txt
)

BAR="Add  Update  Delete  Copy  Transfer  Menu  Keys  Setup  Run  Exit  Quit"
FOOTER="Use Tab, Enter and arrow keys to move cursor.  F3=Accept  F10=Abort"
menu_text() { "$MNUTOOL" to-text "$INSTALL/MAIN.MNU" -; }
system_bar() { send_text "/" && wait_for "$BAR"; }
update_form() { system_bar && send_text "u" && wait_for "$FOOTER"; }

# The picker's bar: the run in the bar colour inside its window (rows 10-17).
picker_bar() { bar_runs | awk '$1 >= 10 && $1 <= 17 && $2 >= 11 && $2 <= 68' | cut -d' ' -f3-; }
picker_bar_is() { [ "$(picker_bar)" = "$1" ]; }
wait_picker_bar() {
  if wait_until 10 picker_bar_is "$1"; then return 0; fi
  echo "--- the picker's bar shows [$(picker_bar)], expected [$1]" >&2
  screen_text >&2
  return 1
}
row_matches() { screen_row "$1" | grep -qE -- "$2"; }  # row extended-regex

# "row column" of the first cell of a text, counted in characters.
cell_of() {
  screen_text | perl -CS -ne 'BEGIN { $t = shift } if ((my $i = index($_, $t)) >= 0) { print "$. ", $i + 1, "\n"; exit }' "$1"
}
click_on() {  # text: a press and release of the left button a cell into it
  local at row col
  at=$(cell_of "$1")
  [ -n "$at" ] || { echo "not on the screen: $1" >&2; return 1; }
  row=${at% *} col=${at#* }
  send_bytes "\e[<0;$((col + 1));${row}M\e[<0;$((col + 1));${row}m"
}

start_quadrant xterm-256color
check "the main menu shows" wait_for "Picker Main"

# --- Ctrl-R, a pattern, the grid ---
check "Update opens the form on the first selection" update_form
send_keys Tab Tab Tab Tab Tab Tab
check "the commands field holds the old line" wait_for "Line 1   Column 1"
send_keys C-r
check "Ctrl-R asks for the file" wait_for "Enter file to receive commands from:"
send_text 'C:\FILES\*.TXT'
send_keys Enter
check "the pattern opens the picker with it as title" wait_for " C:\\FILES\\*.TXT "
check "the first row in byte order: a digit, then letters" \
  wait_until 10 row_matches 10 '0ZERO\.TXT +F0000\.TXT +F0001\.TXT +F0002\.TXT'
check "the second row goes on" wait_until 10 row_matches 11 'F0003\.TXT +F0004\.TXT +F0005\.TXT +F0006\.TXT'
check "the bar on the first name" wait_picker_bar "0ZERO.TXT"
check "path mode offers the directories" screen_has " Ctrl-L = List directories "
check "the name that does not match is not listed" not screen_has "NOTES.DOC"
send_keys Right
check "Right moves to the next name" wait_picker_bar "F0000.TXT"
send_keys Down
check "Down moves a row" wait_picker_bar "F0004.TXT"
send_keys End
check "End goes to the last of the 999" wait_picker_bar "_LAST.TXT"
check "the last page shows the names after the letters" \
  eval 'screen_has "ZED.TXT" && screen_has "F0995.TXT"'
check "the first page is gone" not screen_has "0ZERO.TXT"
check "999 names are no reason for message 904" not screen_has "too many files"
send_keys Home
check "Home goes back to the first" wait_picker_bar "0ZERO.TXT"

# --- Ctrl-L into a sub-directory and back ---
send_keys C-l
check "Ctrl-L lists the directories" wait_for " Ctrl-L = List file names  "
check "\"..\" first, then the sub-directories in order" wait_until 10 row_matches 10 '\.\. +SUB01 +SUB02 +SUB03'
send_keys Down Right Right Right
check "the bar on SUB07" wait_picker_bar "SUB07"
send_keys Enter
check "into SUB07: the title follows" wait_for " C:\\FILES\\SUB07\\*.TXT "
check "its directory list holds only \"..\"" eval 'row_matches 10 "\.\." && ! screen_has "SUB01"'
send_keys C-l
check "Ctrl-L: its files matching the same pattern" wait_for "INNER.TXT"
send_keys C-l
wait_for " Ctrl-L = List file names  "
send_keys Enter
check "\"..\" goes back to C:\\FILES\\" wait_for " C:\\FILES\\*.TXT "
check "with its sub-directories" wait_for "SUB01"
send_keys C-l
check "Ctrl-L: the thousand names again" wait_for "0ZERO.TXT"

# --- choosing a file: its lines become the commands ---
send_keys Down Right Right
check "the bar on F0005.TXT" wait_picker_bar "F0005.TXT"
send_keys Enter
check "the old commands are not dropped unasked" wait_for "Overwrite existing commands"
send_keys y
check "the picker is gone" wait_gone " C:\\FILES\\*.TXT "
check "the received lines are in the editor" wait_until 5 eval \
  'screen_row 13 | grep -qF "echo five" && screen_row 14 | grep -qF "echo again"'
check "the old line is gone" not screen_has "echo old"
send_keys F3
check "F3 closes the form" wait_gone "$FOOTER"
check "the menu file holds the received commands" eval \
  'menu_text | sed -n "/^selection: Listing/,/^selection: Chooser/p" | grep -c "^command: " | grep -qx 2 &&
   menu_text | grep -qx "command: echo five" && menu_text | grep -qx "command: echo again"'

# --- the menu chooser for a stored sub-menu with "*", a click on a name ---
send_keys Down
wait_bar "B Chooser"
check "Update on the selection with sub-menu T*" update_form
check "the form shows the stored pattern" eval 'screen_row 8 | grep -qF "Sub-menu: T*"'
send_keys Tab Tab Tab
check "leaving the field opens the menu chooser" wait_for " Choose Menu: "
check "the menus without \".MNU\", in order" wait_until 10 row_matches 10 'TALL +TEST +TOOLS'
check "no .MNU in the chooser" not eval 'screen_text | sed -n 10,17p | grep -qF ".MNU"'
check "menu mode offers no directories" not screen_has "Ctrl-L = List"
click_on "TOOLS"
check "a click on a name chooses it" wait_gone " Choose Menu: "
check "the field shows the chosen menu" wait_until 5 eval 'screen_row 8 | grep -qF "Sub-menu: TOOLS"'
send_keys F3
check "F3 closes the form" wait_gone "$FOOTER"
check "the menu file holds the chosen sub-menu" eval \
  'menu_text | sed -n "/^selection: Chooser/,/^selection: Typed/p" | grep -qx "submenu: TOOLS"'
check "the other menus are still there" eval \
  '[ -f "$INSTALL/TALL.MNU" ] && [ -f "$INSTALL/TEST.MNU" ] && [ -f "$INSTALL/TOOLS.MNU" ]'

# --- a click on a name of the file picker ---
send_keys Up
wait_bar "A Listing"
update_form
send_keys Tab Tab Tab Tab Tab Tab C-r
wait_for "Enter file to receive commands from:"
send_text 'C:\FILES\SUB07\*.*'
send_keys Enter
wait_for " C:\\FILES\\SUB07\\*.* "
click_on "INNER.TXT"
check "a click on a picker name chooses it" wait_for "Overwrite existing commands"
send_keys y
check "its line is received" wait_until 5 eval 'screen_row 13 | grep -qF "echo inner"'
send_keys F10
check "F10 leaves the form" wait_gone "$FOOTER"
check "and keeps the saved commands" eval 'menu_text | grep -qx "command: echo five"'
send_keys Escape
check "Esc then closes the system bar" wait_gone "$BAR"

# --- a selection's own input prompt takes a pattern as text ---
send_keys Down Down
wait_bar "C Typed pattern"
send_keys Enter
check "the selection asks its question" wait_for "Which files?"
send_text '*.TXT'
send_keys Enter
check "the pattern goes to the commands as typed" wait_until 10 eval \
  '[ "$(cat "$INSTALL/typed.txt" 2>/dev/null)" = "*.TXT|" ]'
check "no picker opened for it" not screen_has " C:\\"
wait_bar "C Typed pattern"

# --- the setup editor's bar and pop-up list with the mouse ---
system_bar
send_text "s"
check "the setup bar" wait_for "RamCopy=OFF"
click_on "Directories"
check "a click on a setup bar entry chooses it" wait_for "Commands - send/receive"
click_on "Commands - send/receive"
check "a click on a pop-up list entry chooses it" \
  wait_for "Enter Directory for Commands - send/receive"
send_keys Escape
wait_gone "Enter Directory for Commands - send/receive"
send_keys Escape
check "Esc closes the list" wait_gone "Batch and restart files"
click_on "Colors"
check "a click on another bar entry" wait_for "Warning message window"
click_on "Input prompt window"
check "a click in the colour list opens the chart" wait_for "Color Chart"
send_keys Escape
wait_gone "Color Chart"
send_keys Escape Escape
check "nothing changed: no save question" wait_until 3 not screen_has "Save setup changes"
check "the system bar is back" wait_for "$BAR"
send_keys Escape
wait_bar "C Typed pattern"

quit_quadrant
finish
