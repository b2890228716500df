#!/usr/bin/env bash
# Programmable keys in a real terminal: Alt-letters run their actions from any
# menu, the keys list shows the labels and runs the key chosen there, a key without
# action and a missing keys file give their messages.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

install_quadrant empty
add_menu MAIN.MNU "type: alpha
title: Keys Main
selection: Sub
submenu: SUB"
add_menu SUB.MNU "type: numeric
title: Keys Sub
selection: One
command: true"
add_menu QUADRANT.KYS "key: Alt-C Count a run
mode: shell
command: echo ran >> keys.log
key: Alt-E Exit key
command: echo exit-ran >> exit.log"

LOG="$INSTALL/keys.log"

start_quadrant xterm
check "main menu shown" wait_for "Keys Main"
send_keys M-c
check "Alt-C runs from the main menu" wait_until 5 lines_are "$LOG" 1
check "the main menu comes back" wait_for "Keys Main"
send_keys a
check "sub-menu open" wait_for "Keys Sub"
send_keys M-c
check "Alt-C runs from a sub-menu" wait_until 5 lines_are "$LOG" 2
check "the sub-menu stays" wait_for "Keys Sub"
send_keys M-e
check "an exit-mode key runs" wait_until 5 lines_are "$INSTALL/exit.log" 1
check "and comes back to the sub-menu" wait_until 5 restart_gone
check "the sub-menu is back" wait_for "Keys Sub"
send_keys M-b
check "a key without action: message 301" wait_for "No action defined for programmable key: Alt-B"
check "with its number" wait_for "Message number 301"
send_keys Space
wait_gone "Message number 301" >/dev/null
send_keys Escape
wait_for "Keys Main" >/dev/null
check "quits" quit_quadrant

# The keys list, as a re-entry that had it shown with the bar on Alt-C.
{
  printf -- '-1,3\r\n'
  for i in $(seq 12); do printf '\r\n'; done
  printf '"Main",1,""\r\n'
  hand_tail
} >"$(hand_restart_file)"
E2E_ENV=$HAND_SESSION start_quadrant xterm "/K" "\$'\\xc2\\xa0'"
check "keys list shown" wait_for "Programmable Keys"
check "bare labels" wait_for "Alt-A"
check "labels with descriptions" wait_for "Alt-C Count a run"
check "all 26 entries" wait_for "Alt-Z"
send_keys Enter
check "the chosen key runs" wait_until 5 lines_are "$LOG" 3
check "the list comes back" wait_for "Programmable Keys"
send_keys M-e
check "an Alt-letter picks its entry" wait_until 5 lines_are "$INSTALL/exit.log" 2
check "the list is back after the exit run" wait_until 5 restart_gone
check "still the list" wait_for "Programmable Keys"
send_keys Escape
check "Esc leaves the list for the menu" wait_for "Keys Main"
check "the list is gone" wait_gone "Programmable Keys"
check "quits from the menu" quit_quadrant

# Without a keys file: message 901 and an empty file, then 301.
rm -f "$INSTALL/QUADRANT.KYS"
start_quadrant xterm
wait_for "Keys Main" >/dev/null
send_keys M-c
check "missing keys file: message 901" wait_for "Programmable keys (QUADRANT.KYS) not in"
check "with its number" wait_for "Message number 901"
send_keys Space
wait_gone "Message number 901" >/dev/null
check "an empty keys file is created" test -f "$INSTALL/quadrant.kys" -a ! -s "$INSTALL/quadrant.kys"
send_keys M-c
check "then the key has no action" wait_for "No action defined for programmable key: Alt-C"
send_keys Space
wait_gone "Message number 301" >/dev/null
check "nothing ran" lines_are "$LOG" 3
check "quits at the end" quit_quadrant

finish
