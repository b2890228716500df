#!/usr/bin/env bash
# The selection form and the menu properties form in a real terminal, reached
# through the system menu: what is typed is what the menu file holds.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer
install_quadrant empty
add_menu MAIN.MNU "type: alpha
title: Forms Main
selection: First
mode: shell
command: true"
make_saved "$INSTALL/quadrant"

BAR="Add  Update  Delete  Copy  Transfer  Menu  Keys  Setup  Run  Exit  Quit"
FOOTER="Use Tab, Enter and arrow keys to move cursor.  F3=Accept  F10=Abort"
menu_text() { "$MNUTOOL" to-text "$INSTALL/MAIN.MNU" -; }
system_bar() { send_text "/" && wait_for "$BAR"; }
# The selection form, from Add and its placement question (After).
add_form() {
  system_bar && send_keys Enter && wait_for "Add after current selection" &&
    send_keys Enter && wait_for "$FOOTER"
}
answer() { send_text "$1"; send_keys Enter; }
form_row() { screen_row "$1" | sed "s/^│//"; }  # inside the frame

start_quadrant xterm
check "the main menu shows" wait_for "Forms Main"

# Add: every field typed, the mode chosen by its first letter.
check "Add opens the selection form" add_form
check "its labels" eval 'form_row 6 | grep -q "^ Description:" && form_row 12 | grep -q "^ Batch commands:"'
check "both execution modes on row 11" eval 'screen_row 11 | grep -qF "Exiting temporarily (more memory)    Shelling (faster)"'
send_text "  Listing  "
send_keys Tab
send_text "pw9"
check "the password shows masked" wait_until 5 eval 'form_row 7 | grep -q "^ Password: ---  "'
check "and never in clear" not screen_has "pw9"
send_keys Tab Tab
send_text "  Which files?  "
send_keys Tab
send_text " *.txt"
send_keys Tab s Tab
check "the commands' Line/Column indicator" wait_for "Line 1   Column 1"
send_text "ls -l %1"
send_keys Enter
send_text "echo done"
check "two lines, on rows 13 and 14" wait_until 5 eval \
  'screen_row 13 | grep -qF "ls -l %1" && screen_row 14 | grep -qF "echo done"'
check "the indicator follows" wait_for "Line 2   Column 10"
# Ctrl-S sends the commands to a file; the editor goes on where it was.
send_keys C-s
check "Ctrl-S asks for the file" wait_for "Enter file to send commands to:"
answer "sent.bat"
check "the prompt closes" wait_gone "Enter file to send commands to:"
send_text "!"
check "typing goes on at the end of line 2" wait_until 5 eval 'screen_row 14 | grep -qF "echo done!"'
check "the file holds the two lines" eval '[ "$(tr -d "\r" <"$INSTALL/sent.bat")" = "$(printf "ls -l %%1\necho done")" ]'
send_keys F3
check "F3 closes the form" wait_gone "$FOOTER"
check "the new selection shows after the first" wait_for "B Listing"
expected="selection: Listing
password: PW9
input:  *.txt
prompt: Which files?
mode: shell
command: ls -l %1
command: echo done!"
check "the menu file holds what was typed" eval '[ "$(menu_text | sed -n "/^selection: Listing/,\$p")" = "$expected" ]'

# A selection with neither commands nor sub-menu is refused with message 404.
check "Add again" add_form
send_text "Empty"
send_keys F3
check "message 404" wait_for "Batch commands and/or Sub-menu must be filled in."
send_keys Space
check "the form stays open" wait_for "$FOOTER"
send_keys F10
check "F10 abandons it" wait_gone "$FOOTER"
check "nothing was added" not screen_has "C Empty"

# Menu: title, ID type and password.
check "the bar for Menu" system_bar
send_text "m"
check "the properties form" wait_for " Main menu "
send_keys C-Home
send_text " Renamed "
send_keys Tab
send_text "abc"
send_keys Tab n F3
check "the form closes" wait_gone "$FOOTER"
check "the new title shows" wait_for "Renamed"
check "the header holds the three properties" eval \
  '[ "$(menu_text | sed -n 1,3p)" = "$(printf "type: numeric\ntitle: Renamed\npassword: ABC")" ]'
check "the numeric IDs show" wait_for "2 Listing"

quit_quadrant
finish
