#!/usr/bin/env bash
# Keys on a slow link and keys typed by hand: a sequence split after its ESC or
# after its "ESC [" is still one key, Esc then Y typed 30 ms apart are Esc and Y
# (not Alt-Y), the lone ESC's wait is a setting; bracketed paste: a paste chooses
# nothing in a menu and is typed text in a field, its control characters dropped.
#
# As in the key test, every selection is chosen by its first character and opens a
# menu that does not exist: a stray character shows at once as a message.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

IDS=('' '[' O A B C D '~' 0 1 2 ';' '$' r m t i l e x y P)
COUNT=${#IDS[@]}
COUNT=$((COUNT - 1))
item() { echo "${IDS[$1]} item $1"; }
menu_text="type: first
title: Input test"
for ((i = 1; i <= COUNT; i++)); do
  menu_text+="
selection: $(item "$i")
submenu: STRAY"
done
menu_text+="
selection: k Keep typed text
prompt: Text to keep
mode: shell
command: printf '%s|' %# > typed.txt
selection: w Child reads a line
mode: shell
command: head -n 1 > child.txt"

install_quadrant empty
add_menu MAIN.MNU "$menu_text"
TYPED="$INSTALL/typed.txt"
CHILD="$INSTALL/child.txt"

start_input_menu() {
  start_quadrant xterm-256color
  wait_for "Input test" 15 >/dev/null && wait_bar "$(item 1)"
}
# Nothing stray happened: no message, no quit question, no other menu.
clean() { ! screen_has "Message number" && ! screen_has "Exit Quadrant" && screen_has "Input test"; }
bar_then_clean() {  # text
  wait_bar "$1" && clean
}
# Sends two pieces of raw bytes with a pause between them (the pause is the point).
# The tmux server keeps the time, so no client start-up lengthens the pause.
hex_of() { printf '%b' "$1" | od -An -v -tx1; }
split_send() {  # first seconds rest
  # shellcheck disable=SC2046
  tmux -S "$SOCKET" send-keys -t "$SESSION" -H $(hex_of "$1") \; run-shell -d "$2" \; \
    send-keys -t "$SESSION" -H $(hex_of "$3")
}

check "the input test menu comes up" start_input_menu

split_send '\e' 0.08 '[B'
check "Down split 80 ms after its ESC moves the bar (not Esc, then \"[\" \"B\")" \
  bar_then_clean "$(item 2)"
split_send '\e[' 0.3 'A'
check "Up split 300 ms after its ESC [ moves the bar back" bar_then_clean "$(item 1)"
split_send '\e' 0.08 'OB'
check "SS3 Down split 80 ms after its ESC moves the bar" bar_then_clean "$(item 2)"
split_send '\eO' 0.3 'A'
check "SS3 Up split 300 ms after its ESC O moves the bar back" bar_then_clean "$(item 1)"
split_send '\e[4' 0.3 '~'
check "End split 300 ms inside its parameters goes to the last item" \
  bar_then_clean "w Child reads a line"
send_bytes '\e[1~'
wait_bar "$(item 1)" >/dev/null || true

# A paste through tmux: tmux brackets it only when the program asked for that.
paste_text() {  # text
  tmux -S "$SOCKET" set-buffer -b e2e -- "$1"
  tmux -S "$SOCKET" paste-buffer -p -d -b e2e -t "$SESSION"
}
paste_text 'AB1[Oyx'
send_bytes '\e[B'
check "a paste (tmux paste-buffer -p) chooses nothing in a menu; the next key works" \
  bar_then_clean "$(item 2)"
send_bytes '\e[200~ry;$\r\e[201~'
send_bytes '\e[A'
check "a bracketed paste with a line end chooses nothing either" bar_then_clean "$(item 1)"

# In a field a paste is typed text; a line end (which would take the field) is a
# blank that keeps the lines' words apart, other control characters are dropped.
send_text k
wait_for "Text to keep" >/dev/null || true
send_bytes '\e[200~two words\t\r\nthree\x01\e[201~'
check "a paste in a field is typed text, its line end a blank, control characters dropped" \
  wait_until 10 eval 'screen_row 23 | grep -qF "two words three" && screen_has "Text to keep"'
paste_text $'\nmore'
check "a tmux paste of a line end and a word in a field: one blank before it" \
  wait_until 10 eval 'screen_row 23 | grep -qF "two words three more"'
send_keys Enter
check "Enter takes the pasted text" \
  wait_until 10 eval '[ "$(cat "$TYPED" 2>/dev/null)" = "two|words|three|more|" ]'
check "the menu is back after the run" wait_until 10 clean

# A child gets the terminal with bracketed paste off: a paste reaches it as text,
# without the markers.
send_text w
check "a shell-mode child gets the normal screen" \
  wait_until 10 eval '[ "$(pane_format "#{alternate_on}")" = 0 ]'
paste_text 'for the child'
send_keys Enter
check "a paste reaches the child without paste markers" \
  wait_until 10 eval '[ "$(cat "$CHILD" 2>/dev/null)" = "for the child" ]'
check "the menu is back after the child" wait_until 10 clean

# Esc then Y typed by hand, 30 ms apart: the quit question, answered (a fresh
# start, so that nothing before can have left a window open).
start_input_menu || true
split_send '\e' 0.03 'y'
status=$(wait_exit 15 || echo none)
check "Esc then Y 30 ms apart leave the program (status $status), not Alt-Y" test "$status" = 0
check "after leaving, stty -a is as before" terminal_restored

# The lone ESC's wait is a setting.
E2E_ENV="QUADRANT_ESC_DELAY=400" start_input_menu || true
split_send '\e' 0.25 '[B'
check "QUADRANT_ESC_DELAY=400: Down split 250 ms after its ESC moves the bar" \
  bar_then_clean "$(item 2)"
send_keys Escape
check "QUADRANT_ESC_DELAY=400: a lone Esc is still Esc (the quit question)" \
  wait_for "Exit Quadrant (Y/N/Esc)?"
send_text y
status=$(wait_exit 15 || echo none)
check "QUADRANT_ESC_DELAY=400: Y leaves (status $status)" test "$status" = 0

finish
