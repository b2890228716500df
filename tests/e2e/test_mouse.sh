#!/usr/bin/env bash
# The mouse in a real terminal (SGR reports sent as the terminal would): a click
# moves the bar and a second one chooses, a double click chooses, the wheel moves
# the bar, a click outside a question is ignored; reporting is off during runs,
# after quitting, and never on with QUADRANT_MOUSE=0.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
source "$E2E_DIR/install_lib.sh"

# "row column" of the first cell of a text on the screen (counted in characters).
cell_of() {  # text
  screen_text | perl -CS -ne 'BEGIN { $t = shift } if ((my $i = index($_, $t)) >= 0) { print "$. ", $i + 1, "\n"; exit }' "$1"
}
# A press and release of the left button on a text (a few cells into it).
click_on() {  # text
  local at row col
  at=$(cell_of "$1")
  [ -n "$at" ] || { echo "not on the screen: $1" >&2; return 1; }
  row=${at% *} col=${at#* }
  send_bytes "\e[<0;$((col + 2));${row}M\e[<0;$((col + 2));${row}m"
}
double_click_on() {  # text
  local at row col
  at=$(cell_of "$1")
  row=${at% *} col=${at#* }
  send_bytes "\e[<0;$((col + 2));${row}M\e[<0;$((col + 2));${row}m\e[<0;$((col + 2));${row}M\e[<0;$((col + 2));${row}m"
}
wheel() { send_bytes "\e[<$1;40;12M"; }  # 64 up, 65 down

install_quadrant
start_quadrant xterm-256color
wait_bar "A Today's date and this month's calendar"
check "mouse reporting on while the menu shows" mouse_is 1

click_on "Tools (chosen by first letter)"
check "a click moves the bar there" wait_bar "F Tools (chosen by first letter)"
check "and chooses nothing yet" not screen_has "Tools on"
click_on "Tools (chosen by first letter)"
check "a second click chooses it" wait_for "Tools on"
send_keys Escape
wait_bar "F Tools (chosen by first letter)"
double_click_on "Numbers (two-digit IDs)"
check "a double click chooses" wait_for "Numbers"
send_keys Escape
wait_bar "G Numbers (two-digit IDs)"

wheel 65
check "the wheel down moves the bar down" wait_bar "H Down the levels (four menus deep)"
wheel 64
wheel 64
check "the wheel up moves it up" wait_bar "F Tools (chosen by first letter)"

# A question waits: a click on the menu behind it is no answer.
send_keys Escape
wait_for "Exit Quadrant"
click_on "Numbers (two-digit IDs)"
click_on "Exit Quadrant"
check "a click outside the question is ignored" wait_until 2 screen_has "Exit Quadrant"
send_keys n
check "the question still takes its keys; the bar stays" wait_bar "F Tools (chosen by first letter)"

# The system menu bar, where there is one.
send_keys /
if wait_until 3 screen_has "Transfer"; then
  click_on "Keys"
  check "a click on the system menu bar chooses the entry" wait_for "Alt-"
  send_keys Escape
else
  skip "a click on the system menu bar: no system menu bar here yet"
fi
wait_bar "F Tools (chosen by first letter)"

# Runs: reporting off while one runs, on again after it.
send_keys a
wait_for "Press Enter to return"
check "no mouse reporting during an exit-mode run" mouse_is 0
send_keys Enter
wait_bar "A Today's date and this month's calendar" 20
check "mouse reporting on again after the run" mouse_is 1
send_keys b
wait_for "Press Enter to return"
check "no mouse reporting during a shell-mode run" mouse_is 0
send_keys Enter
wait_bar "B How is the machine doing? (uptime, disks)" 20
check "keys work as before" eval 'send_keys Down && wait_bar "C List the files of a directory"'
quit_quadrant
check "no mouse reporting after quitting" mouse_is 0

E2E_ENV="QUADRANT_MOUSE=0" start_quadrant xterm-256color
wait_bar "A Today's date and this month's calendar"
check "QUADRANT_MOUSE=0: mouse reporting never on" mouse_is 0
send_keys Down
check "QUADRANT_MOUSE=0: keys as ever" wait_bar "B How is the machine doing? (uptime, disks)"
quit_quadrant
check "QUADRANT_MOUSE=0: still off after quitting" mouse_is 0

finish
