#!/usr/bin/env bash
# The system menu in a real terminal: the system password before it, the bar and
# its descriptions, Run with its pause, Exit to a shell and back on the same menu,
# Quit with the quit password.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer
SELECTION_KEY=$(key_of DefaultSelectionKey)
SYSTEM_PW=ADM8PZ
QUIT_PW=LV3XJW

install_quadrant empty
add_menu MAIN.MNU "type: alpha
title: System Test Main
selection: Shell here
mode: shell
command: true
selection: Sub
submenu: SUB"
add_menu SUB.MNU "type: numeric
title: Sub Menu Here
selection: One
mode: shell
command: true"
make_saved "$INSTALL/quadrant" \
  "SystemPassword:raw=$(stored_password "$SELECTION_KEY" "$SYSTEM_PW")" \
  "QuitPassword:raw=$(stored_password "$SELECTION_KEY" "$QUIT_PW")"

BAR="Add  Update  Delete  Copy  Transfer  Menu  Keys  Setup  Run  Exit  Quit"
answer() { send_text "$1"; send_keys Enter; }
# "/" and the system password: the bar is up.
system_menu() {
  send_text "/"
  wait_for "Enter password required for system menus/windows" && answer "$SYSTEM_PW" &&
    wait_for "$BAR"
}
# The item under the system bar (row 2; the menu's own bar stays below).
item_is() { [ "$(bar_runs | awk '$1 == 2' | cut -d' ' -f3-)" = "$1" ]; }
menu_rows() { screen_text | sed -n 1,24p; }
description_is() { screen_row 3 | grep -qF -- "$1"; }

start_quadrant xterm
check "the main menu shows" wait_for "System Test Main"
before=$(menu_rows)

send_text "/"
check "/ asks for the system password" wait_for "Enter password required for system menus/windows"
check "the bar is not shown before the password" not screen_has "$BAR"
answer "$SYSTEM_PW"
check "the bar stands in the top window" wait_until 5 eval 'screen_row 2 | grep -qF -- "$BAR"'
check "Add's description below it" wait_until 5 description_is "Add a selection before or after current selection"
check "the bar is on Add" wait_until 5 item_is "Add"
# Once round the bar: each description alone on its row, the rest of the row blank
# in the description's colours (a longer one before it leaves nothing behind), and
# the screen after the round as it was before it.
DESCRIPTIONS=("Update current selection" "Delete current selection"
  "Copy (duplicating) current selection" "Move current selection somewhere else"
  "Update current menu's title, password and selection ID type" "Display programmable keys"
  "Change setup (Colors, Directories, Screen Save, Main menu name, etc.)"
  "Run any DOS command, program or batch file" "Temporarily exit to DOS prompt" "Quit Quadrant"
  "Add a selection before or after current selection")
description_row_is() { [ "$(screen_row 3)" = "$(printf '\u2502 %-77s\u2502' "$1")" ]; }
round_start=$(snapshot 1 4)
description_attr=$(cell_attr 3 3)
for d in "${DESCRIPTIONS[@]}"; do
  send_keys Right
  check "Right shows: $d" wait_until 5 description_row_is "$d"
  check "... its blanks in its colours" cells_have_attr 3 3 79 "$description_attr"
done
check "once round the bar, the screen is as it was" \
  wait_until 5 eval '[ "$(snapshot 1 4)" = "$round_start" ]'
send_keys Right
check "Right moves to Update" wait_until 5 item_is "Update"
check "with its description" wait_until 5 description_is "Update current selection"
send_keys End
check "End moves to Quit" wait_until 5 item_is "Quit"
check "Quit's description" wait_until 5 description_is "Quit Quadrant"
send_keys Left
check "Left moves to Exit" wait_until 5 description_is "Temporarily exit to DOS prompt"
send_keys Escape
check "Esc closes the bar" wait_gone "$BAR"
check "the screen is as it was" wait_until 5 eval '[ "$(menu_rows)" = "$before" ]'

# Run: the typed command runs, waits for Enter, and the menu comes back.
check "the bar again, after the password again" system_menu
send_keys r
check "Run asks for the command" wait_for "Enter DOS Command, Program or Batch file to run"
answer "echo sys-ran-\$((6*7)) > run.txt; cat run.txt"
check "the command ran" wait_for "sys-ran-42"
check "and waits for Enter" wait_for "Press Enter to return to Quadrant"
send_keys Enter
check "back on the main menu after Run" wait_for "System Test Main"
check "the run came back through the restart file" wait_until 5 restart_gone

# Exit from the sub-menu: a shell, and back on the sub-menu with exit.
send_keys b
check "the sub-menu shows" wait_for "Sub Menu Here"
check "the bar again in the sub-menu" system_menu
send_keys e
check "Exit says how to return" wait_for "Type 'exit' when you want to return to Quadrant"
send_line "echo in-the-shell-\$((5*5))"
check "a shell runs the typed line" wait_for "in-the-shell-25"
send_line "exit"
check "exit comes back on the same menu" wait_for "Sub Menu Here"
check "the shell's run came back through the restart file" wait_until 5 restart_gone
send_keys Escape
check "Esc goes back to the main menu" wait_for "System Test Main"

# Quit asks the quit password, then ends with its line.
check "the bar for quitting" system_menu
send_keys q
check "Quit asks for the quit password" wait_for "Enter password required when quitting Quadrant"
send_keys Escape
check "Esc at the quit password goes back to the bar" wait_gone "Enter password required when quitting"
check "the bar is still there" wait_for "$BAR"
send_keys q
wait_for "Enter password required when quitting Quadrant" >/dev/null
answer "$QUIT_PW"
check "Quit ends the program with status 0" test "$(wait_exit)" = 0
check "Quit says how to come back" screen_has "Type 'menu' when you want to reinvoke Quadrant"
check "Quit leaves no batch" test -z "$(session_files bat)"
check "and no restart file" restart_gone
check "the terminal is restored" terminal_restored

finish
