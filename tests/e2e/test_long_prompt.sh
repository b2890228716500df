#!/usr/bin/env bash
# An input prompt longer than its window is cut to the window's inside: the frame's
# corners stay, and the field below it works as with a short prompt.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

install_quadrant empty
PROMPT=$(printf 'Prompt of a hundred characters %s' "$(printf '%s' {0..9}{0..9} | head -c 69)")
[ "${#PROMPT}" -eq 100 ] || { echo "the prompt is ${#PROMPT} characters, not 100"; exit 1; }
add_menu MAIN.MNU "type: alpha
title: Long Prompts
selection: Ask a long question
prompt: $PROMPT
mode: shell
command: printf '%s\n' %0 > out.txt"

start_quadrant xterm
check "the menu comes" wait_for "Long Prompts"
send_keys a
check "the prompt comes" wait_for "Prompt of a hundred"
# Row 22 is the prompt window's top border: corner, one frame cell, then the text
# cut with its closing blank before the other corner.
WANT="┌─ ${PROMPT:0:75} ┐"
row_is() { [ "$(screen_row "$1")" = "$2" ]; }  # row text
wait_until 5 row_is 22 "$WANT" || true
check "the prompt is cut inside the frame, both corners stay [$(screen_row 22)]" row_is 22 "$WANT"
check "the field row keeps its frame" eval '[ "$(screen_chars 23 1 1)" = "│" ] && [ "$(screen_chars 23 80 80)" = "│" ]'
check "the bottom border is whole" test "$(screen_row 24)" = "└$(printf '─%.0s' {1..78})┘"
send_text "hi"
send_keys Enter
check "the answer reached the command" wait_until 10 test -s "$INSTALL/out.txt"
check "the answer is what was typed" test "$(cat "$INSTALL/out.txt" 2>/dev/null)" = hi
check "the menu is back" wait_for "Long Prompts"
check "quits" quit_quadrant

finish
