#!/usr/bin/env bash
# F1 in a real terminal: on a menu, at an input prompt, in a message, in the
# programmable-keys list, in the system menu, the forms, the setup and the file
# lists the help opens on that screen's topic (a click on a topic shows it too); Esc gives back
# exactly the screen that was there (text and colours); holding Down runs through
# the topics; without the help file F1 shows message 900 and everything goes on.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

install_quadrant empty
cp "$DEMO_DIR/QUADRANT.HLP" "$INSTALL/"
add_menu MAIN.MNU "type: alpha
title: Help test
selection: Ask a question
prompt: File to show?
mode: shell
command: true
selection: Nothing here
submenu: NOSUCH"
add_menu QUADRANT.KYS "key: Alt-C Calendar
mode: shell
command: true"

# F1, the topic's bar and text, then Esc and the screen as before it.
help_round_trip() {  # what topic first-row-text
  local what=$1 topic=$2 text=$3 before after
  before=$(snapshot 1 24)
  send_keys F1
  check "$what: F1 opens the help on \"$topic\"" wait_bar "$topic"
  check "$what: with its text" wait_for "$text"
  send_keys Escape
  check "$what: Esc closes the help" wait_gone "$text"
  after=$(snapshot 1 24)
  if [ "$after" != "$before" ]; then diff <(echo "$before") <(echo "$after") >&2 || true; fi
  check "$what: the screen is back as it was, text and colours" test "$after" = "$before"
}

start_quadrant xterm-256color
check "the menu comes up" wait_for "Help test" 15
help_round_trip "menu" "Using menus" "Moving and choosing"

# Holding Down: the bar runs down the topics; the last one is drawn in full.
send_keys F1
wait_bar "Using menus" >/dev/null
send_keys Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down
check "Down held: the bar reaches topic 16" wait_bar "Programmable keys"
check "Down held: topic 16 drawn to its last row" wait_for "presses Alt-A (topic 21)."
send_keys F1
check "F1 in the help goes to topic 1" wait_bar "Using menus"
send_keys Escape
wait_gone "Moving and choosing" >/dev/null

send_keys a
check "the input prompt opens" wait_for "File to show?"
help_round_trip "input prompt" "Input prompts" "Editing keys"
send_text "typed"
check "the prompt still takes keys" wait_for "typed"
send_keys Escape
wait_gone "File to show?" >/dev/null

send_keys M-z
check "a message waits" wait_for "Message number 301"
help_round_trip "message" "Messages, status" "Hit any key to continue\". The hundreds"
check "the message still waits" screen_has "Message number 301"
send_keys Space
check "a key closes the message" wait_gone "Message number 301"

# The system menu and the screens behind it.
send_text /
check "the system menu opens" wait_for "Add a selection before or after current selection"
help_round_trip "system menu" "System menu" "A bar of commands opens at the top"

send_text u
check "Update opens the selection editor" wait_for "F3=Accept  F10=Abort"
help_round_trip "selection editor" "Selection editor" "The form of Add and Update"
send_keys Tab Tab Tab Tab Tab
check "the execution mode field" wait_for "Exiting temporarily (more memory)"
help_round_trip "execution mode" "Batch commands" "Either way Ctrl-C stops the commands"
send_keys Tab
check "the batch commands field" wait_for "Line 1   Column 1"
help_round_trip "batch commands" "Batch commands" "Either way Ctrl-C stops the commands"
send_keys C-r
check "Ctrl-R asks for a file" wait_for "Enter file to receive commands from:"
help_round_trip "receive prompt" "Input prompts" "Editing keys"
send_text "*.MNU"
send_keys Enter
check "a pattern opens the file list" wait_for "Ctrl-L = List directories"
help_round_trip "file list" "File picker" "sorted by name. In the selection editor"
send_keys Escape
check "Esc leaves the file list" wait_gone "Ctrl-L = List directories"
send_keys Escape
check "Esc leaves the file prompt" wait_gone "Enter file to receive commands from:"
send_keys BTab BTab BTab BTab
send_text "MA*"
send_keys Tab
check "a sub-menu pattern opens Choose Menu:" wait_for " Choose Menu: "
help_round_trip "Choose Menu" "File picker" "sorted by name. In the selection editor"
send_keys Escape
check "Esc leaves Choose Menu:" wait_gone " Choose Menu: "
send_keys F10
check "F10 leaves the selection editor" wait_gone "F3=Accept  F10=Abort"

send_text m
check "Menu opens the menu properties" wait_for "ID type:"
help_round_trip "menu properties" "Menu properties" "edits the menu shown"
send_keys F10
check "F10 leaves the menu properties" wait_gone "ID type:"

send_text d
check "Delete asks" wait_for "Delete     Abort"
help_round_trip "delete" "Deleting" "removes the selection"
send_keys Escape
check "Esc keeps the selection" wait_gone "Delete     Abort"

send_text s
check "Setup opens its bar" wait_for "Change Batch, User menus, RAM menus"
help_round_trip "setup menu" "Setup menu" "a bar of settings"
send_text d
check "the directories list" wait_for "Commands - send/receive"
help_round_trip "directories" "Directories" "five places, each given with its"
send_keys Escape
wait_gone "Commands - send/receive" >/dev/null
send_text c
check "the colour categories" wait_for "Warning message window"
help_round_trip "colour categories" "Colors" "pick what to colour"
send_keys Enter
check "the five colours of a category" wait_for "Description of selection"
help_round_trip "five colours" "Colors" "pick what to colour"
send_keys Enter
check "the colour chart" wait_for "Select Color (number) from chart above"
help_round_trip "colour chart" "Input prompts" "Editing keys"
send_keys Escape Escape Escape
check "back on the setup bar" wait_gone "Warning message window"
send_text p
check "the passwords bar" wait_for "Creator password will always satisfy"
help_round_trip "passwords" "Passwords" "A password has up to 8 characters"
send_keys Escape
check "back on the setup bar" wait_for "Passwords for creator, entry, quiting and system"
send_keys Escape
check "Esc leaves the setup" wait_for "Add  Update  Delete  Copy"

# A click on a topic in the list shows it.
send_keys F1
wait_bar "System menu" >/dev/null
at=$(screen_text | perl -CS -ne 'if ((my $i = index($_, "Colors")) >= 0) { print "$. ", $i + 1, "\n"; exit }')
row=${at% *} col=${at#* }
send_bytes "\e[<0;$((col + 1));${row}M\e[<0;$((col + 1));${row}m"
check "a click on a topic shows it" wait_bar "Colors"
check "with its text" wait_for "pick what to colour"
send_keys Escape
wait_gone "pick what to colour" >/dev/null
send_keys Escape
check "Esc closes the system menu" wait_gone "Add  Update  Delete  Copy"
check "quits" quit_quadrant

# The keys list, as a re-entry that had it shown.
{
  printf -- '-1,3\r\n'
  for i in $(seq 12); do printf '\r\n'; done
  printf '"Main",1,""\r\n'
  hand_tail
} >"$(hand_restart_file)"
E2E_ENV=$HAND_SESSION start_quadrant xterm-256color "/K" "\$'\\xc2\\xa0'"
check "the keys list is shown" wait_for "Programmable Keys" 15
help_round_trip "keys list" "Programmable keys" "each run a selection of their own"
send_keys Escape
check "Esc leaves the list" wait_for "Help test"
check "quits" quit_quadrant

# No help file: message 900, and the program goes on.
rm "$INSTALL/QUADRANT.HLP"
start_quadrant xterm-256color
wait_for "Help test" 15 >/dev/null
send_keys F1
check "without the help file: message 900" wait_for "Could not find help file (QUADRANT.HLP) in C:\\"
check "with its number" wait_for "Message number 900"
send_keys Space
check "the message closes" wait_gone "Message number 900"
check "the menu goes on" wait_bar "A Ask a question"
send_keys Down
check "and moves" wait_bar "B Nothing here"
check "quits" quit_quadrant

finish
