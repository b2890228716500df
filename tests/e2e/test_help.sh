#!/usr/bin/env bash
# F1 in a real terminal: on a menu, at an input prompt, in a message and in the
# programmable-keys list the help opens on that screen's topic; Esc gives back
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
