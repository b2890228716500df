#!/usr/bin/env bash
# A whole walk in a terminal of 80 x 24, the size most terminals start with: rows
# 1 to 24 are shown and the status line is not; menus, a prompt, a message and the
# quit question work as on 25 rows, their windows on rows 22-24 included.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

install_quadrant empty
add_menu MAIN.MNU 'type: alpha
title: Walk Main
selection: Open the sub-menu
submenu: SUB
selection: Ask for a name
prompt: Name to greet
input: world
mode: shell
command: echo hello %0 > greet.txt
selection: A menu that is not there
submenu: NOWHERE'
add_menu SUB.MNU 'type: numeric
title: Walk Sub
selection: First
command: true'

# The menu frame: its corners on rows 1 and 24, in columns 1 and 80.
frame_shown() {
  [ "$(screen_chars 1 1 1)" = "╔" ] && [ "$(screen_chars 1 80 80)" = "╗" ] &&
    [ "$(screen_chars 24 1 1)" = "╚" ] && [ "$(screen_chars 24 80 80)" = "╝" ]
}
# A pop-up window on rows 22-24: its corners, and this text on row 23.
popup_shown() {  # text
  [ "$(screen_chars 22 1 1)" = "┌" ] && [ "$(screen_chars 24 80 80)" = "┘" ] &&
    screen_row 23 | grep -qF -- "$1"
}
no_status_line() { ! screen_has "F1=Help"; }
menu_shown() {  # title bar-text
  screen_has " $1 " && frame_shown && no_status_line && bar_is "$2"
}
greeted() { [ "$(cat "$INSTALL/greet.txt" 2>/dev/null)" = "hello Ann" ]; }

E2E_ROWS=24
start_quadrant xterm-256color
check "80 x 24: the main menu comes up, framed on rows 1-24, without the status line" \
  wait_until 15 menu_shown "Walk Main" "A Open the sub-menu"
check "80 x 24: the menu runs on the alternate screen" \
  eval '[ "$(pane_format "#{alternate_on}")" = 1 ]'

send_text a
check "80 x 24: A opens the sub-menu" wait_until 10 menu_shown "Walk Sub" "1 First"
send_keys Escape
check "80 x 24: Esc goes back to the main menu" \
  wait_until 10 menu_shown "Walk Main" "A Open the sub-menu"

send_text b
check "80 x 24: the input prompt opens on rows 22-24 with its initial input" \
  eval 'wait_until 10 popup_shown "world" && screen_row 22 | grep -qF "Name to greet"'
send_text Ann
check "80 x 24: typed text shows in the field" wait_until 10 popup_shown "Ann"
send_keys Enter
check "80 x 24: Enter runs the selection with the typed name" wait_until 10 greeted
check "80 x 24: the menu is back after the run" \
  wait_until 10 menu_shown "Walk Main" "B Ask for a name"

send_text c
check "80 x 24: a message on rows 22-24, its number on the bottom border (row 24)" \
  eval 'wait_until 10 popup_shown "Menu NOWHERE not in" &&
        screen_row 24 | grep -qF "Message number 200"'
send_keys Space
check "80 x 24: a key dismisses the message; the missing menu is shown empty" \
  eval 'wait_gone "Message number 200" >/dev/null && wait_until 10 menu_shown NOWHERE ""'
send_keys Escape
check "80 x 24: Esc goes back to the main menu, the bar on C" \
  wait_until 10 menu_shown "Walk Main" "C A menu that is not there"

send_keys Escape
check "80 x 24: Esc asks \"Exit Quadrant (Y/N/Esc)?\" on rows 22-24" \
  wait_until 10 popup_shown "Exit Quadrant (Y/N/Esc)?"
send_text n
check "80 x 24: N keeps the menu" \
  eval 'wait_gone "Exit Quadrant" >/dev/null &&
        wait_until 10 menu_shown "Walk Main" "C A menu that is not there"'
send_keys Escape
wait_for "Exit Quadrant (Y/N/Esc)?" >/dev/null || true
send_text y
status=$(wait_exit 15 || echo none)
check "80 x 24: Y leaves with status 0 (got $status)" test "$status" = 0
check "80 x 24: stty -a afterwards is as before" terminal_restored
check "80 x 24: the normal screen is back" \
  eval '[ "$(pane_format "#{alternate_on}")" = 0 ] && [ "$(pane_format "#{cursor_flag}")" = 1 ]'

finish
