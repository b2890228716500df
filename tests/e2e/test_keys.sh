#!/usr/bin/env bash
# Keys from a real terminal: the byte sequences of each terminal family and tmux's
# own key names, decoded into the program's keys, with TERM set to xterm-256color,
# screen-256color and linux. The bar is found by its colour.
#
# The test menu catches stray characters: its selections are chosen by their first
# character, and those are the characters a badly decoded sequence leaves behind
# ("[", "O", "~", digits, letters of final bytes ...). Each selection opens a
# sub-menu that does not exist, so a stray character shows at once (a message and
# another menu), where in most menus it would only beep.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

IDS=('' '[' 'O' '~' '^' '$' '@' ';' 0 1 2 3 4 5 6 7 8 9 A B C D E F H M P Q R S Z)
COUNT=30  # two columns of 15: item 16 stands beside item 1
item() { echo "${IDS[$1]} item $1"; }

menu_text="type: first
title: Key test"
for ((i = 1; i <= COUNT; i++)); do
  menu_text+="
selection: $(item "$i")
submenu: STRAY"
done

install_quadrant empty
add_menu MAIN.MNU "$menu_text"

CUR=1      # the item the bar is on, as far as the checks know
BASE=""    # rows 1..24 with the bar on item 1

start_keys_menu() {  # term
  start_quadrant "$1"
  CUR=1
  wait_for "Key test" 15 >/dev/null && wait_bar "$(item 1)" || return 1
  BASE=$(snapshot 1 24)
}

# After a failed check the state is unknown: start again.
recover() {
  start_keys_menu "$TERM_NOW" || echo "--- the program did not come up again" >&2
}

# Sends one key: "raw" bytes in printf notation, or a tmux "key" name.
send_one() {  # kind what
  if [ "$1" = raw ]; then send_bytes "$2"; else send_keys "$2"; fi
}

notation() {  # kind what
  if [ "$1" = raw ]; then
    printf '%s' "$2" | sed 's/\\e/ESC /g; s/ESC  */ESC /g; s/ *$//'
  else
    printf 'tmux key %s' "$2"
  fi
}

# Moves the bar with plain Up and Down to item n.
bar_to() {  # n
  local n=$1 down up seq="" i
  [ "$CUR" -eq "$n" ] && return 0
  down=$(((n - CUR + COUNT) % COUNT))
  up=$(((CUR - n + COUNT) % COUNT))
  if [ "$down" -le "$up" ]; then
    for ((i = 0; i < down; i++)); do seq+='\e[B'; done
  else
    for ((i = 0; i < up; i++)); do seq+='\e[A'; done
  fi
  send_bytes "$seq"
  wait_bar "$(item "$n")" || return 1
  CUR=$n
}

moves() {  # kind what from to
  bar_to "$3" || return 1
  send_one "$1" "$2"
  wait_bar "$(item "$4")" || return 1
  CUR=$4
}

# A key that must change nothing: after it, "!" (which chooses nothing, and would
# dismiss a message the key might show) and Down must bring the bar to item 2, and
# Up back to item 1; then the menu must be exactly as before the key.
leaves_menu() {  # kind what
  bar_to 1 || return 1
  send_one "$1" "$2"
  send_text '!'
  send_bytes '\e[B'
  wait_bar "$(item 2)" || return 1
  send_bytes '\e[A'
  wait_bar "$(item 1)" || return 1
  CUR=1
  local now
  now=$(snapshot 1 24)
  if [ "$now" != "$BASE" ]; then
    echo "--- the menu changed; now:" >&2
    printf '%s\n' "$now" >&2
    return 1
  fi
}

# Runs a check; after a failure the program is started again for the next one.
key_check() {  # description command...
  local before=$FAILURES
  check "$@"
  if [ "$FAILURES" -ne "$before" ]; then recover; fi
}

layout_two_columns() {
  local one sixteen
  one=$(screen_text | grep -n -F "$(item 1)" | cut -d: -f1)
  sixteen=$(screen_text | grep -n -F "$(item 16)" | cut -d: -f1)
  [ -n "$one" ] && [ "$one" = "$sixteen" ] &&
    screen_text | sed -n "${one}p" | grep -qF "$(item 1)" &&
    [ "$(screen_text | grep -c -F ' item ')" -eq 15 ]
}

quit_asked() { screen_text | sed -n 23p | grep -qF "Exit Quadrant (Y/N/Esc)?"; }

lone_esc() {  # kind what
  bar_to 1 || return 1
  send_one "$1" "$2"
  wait_until 10 quit_asked || return 1
  send_text n
  wait_gone "Exit Quadrant" >/dev/null || return 1
  wait_until 5 eval '[ "$(snapshot 1 24)" = "$BASE" ]'
}

# Moving keys: kind|what|from|to|name. With 30 items in two columns of 15: Left
# and Right go to the other column (and wrap by one row), PgUp and PgDn to the
# ends of the column, Home and End to the ends of the list, Ctrl-Left and
# Ctrl-Right to the same row of the first or last column; Shift with a cursor key
# is the cursor key, as on the PC.
MOVES="raw|\e[A|5|4|Up, CSI (xterm, VT220, Linux console)
raw|\eOA|5|4|Up, SS3 (application mode: xterm, tmux/screen)
raw|\e[A|1|30|Up on the first item wraps to the last
raw|\e[B|4|5|Down, CSI
raw|\eOB|5|6|Down, SS3
raw|\e[B|30|1|Down on the last item wraps to the first
raw|\e[C|5|20|Right, CSI: the same row of the next column
raw|\eOC|20|6|Right, SS3, in the last column: the next row of the first
raw|\e[D|20|5|Left, CSI: the same row of the previous column
raw|\eOD|5|19|Left, SS3, in the first column: the previous row of the last
raw|\e[D|1|30|Left on the first item goes to the last
raw|\e[H|20|1|Home, xterm CSI H
raw|\eOH|20|1|Home, xterm SS3 H
raw|\e[1~|20|1|Home, VT220 and tmux/screen and Linux console CSI 1 ~
raw|\e[7~|20|1|Home, rxvt CSI 7 ~
raw|\e[F|3|30|End, xterm CSI F
raw|\eOF|3|30|End, xterm SS3 F
raw|\e[4~|3|30|End, VT220 and tmux/screen and Linux console CSI 4 ~
raw|\e[8~|3|30|End, rxvt CSI 8 ~
raw|\e[5~|20|16|PgUp: the first item of the column
raw|\e[6~|3|15|PgDn: the last item of the column
raw|\e[1;2A|5|4|Shift-Up, xterm CSI 1;2 A, moves as Up
raw|\e[b|4|5|Shift-Down, rxvt CSI b, moves as Down
raw|\e[1;5D|20|5|Ctrl-Left, xterm CSI 1;5 D
raw|\e[5D|20|5|Ctrl-Left, older xterm CSI 5 D
raw|\eOd|20|5|Ctrl-Left, rxvt SS3 d
raw|\e[1;5C|5|20|Ctrl-Right, xterm CSI 1;5 C
raw|\eOc|5|20|Ctrl-Right, rxvt SS3 c
key|Up|5|4|Up
key|Down|4|5|Down
key|Left|20|5|Left
key|Right|5|20|Right
key|Home|20|1|Home
key|End|3|30|End
key|PPage|20|16|PgUp
key|NPage|3|15|PgDn
key|C-Left|20|5|Ctrl-Left
key|C-Right|5|20|Ctrl-Right"

# Keys that leave the menu as it was: function keys, Shift-Tab, Ctrl and Alt
# variants the menu does not use, control characters that would be signals in a
# cooked terminal, unknown and damaged sequences, a character code page 437 lacks.
STILL="raw|\eOP|F1, SS3 P (xterm, tmux/screen)
raw|\eOQ|F2, SS3 Q
raw|\eOR|F3, SS3 R
raw|\eOS|F4, SS3 S
raw|\e[15~|F5, CSI 15 ~
raw|\e[17~|F6, CSI 17 ~
raw|\e[18~|F7, CSI 18 ~
raw|\e[19~|F8, CSI 19 ~
raw|\e[20~|F9, CSI 20 ~
raw|\e[21~|F10, CSI 21 ~
raw|\e[11~|F1, VT220 and rxvt CSI 11 ~
raw|\e[12~|F2, VT220 and rxvt CSI 12 ~
raw|\e[13~|F3, VT220 and rxvt CSI 13 ~
raw|\e[14~|F4, VT220 and rxvt CSI 14 ~
raw|\e[[A|F1, Linux console CSI [ A
raw|\e[[B|F2, Linux console CSI [ B
raw|\e[[C|F3, Linux console CSI [ C
raw|\e[[D|F4, Linux console CSI [ D
raw|\e[[E|F5, Linux console CSI [ E
raw|\e[1;2P|Shift-F1, xterm CSI 1;2 P
raw|\e[1;5P|Ctrl-F1, xterm CSI 1;5 P
raw|\e[1;3P|Alt-F1, xterm CSI 1;3 P
raw|\eO5P|Ctrl-F1, older xterm SS3 5 P
raw|\e[15;2~|Shift-F5, xterm CSI 15;2 ~
raw|\e[21;5~|Ctrl-F10, xterm CSI 21;5 ~
raw|\e[25~|Shift-F3, rxvt and Linux console CSI 25 ~
raw|\e[11^|Ctrl-F1, rxvt CSI 11 ^
raw|\e[Z|Shift-Tab, CSI Z
raw|\e[1;5A|Ctrl-Up, xterm CSI 1;5 A
raw|\e[1;5B|Ctrl-Down, xterm CSI 1;5 B
raw|\e[1;5H|Ctrl-Home, xterm CSI 1;5 H
raw|\e[1;5F|Ctrl-End, xterm CSI 1;5 F
raw|\e[5;5~|Ctrl-PgUp, xterm CSI 5;5 ~
raw|\e[6;5~|Ctrl-PgDn, xterm CSI 6;5 ~
raw|\eOa|Ctrl-Up, rxvt SS3 a
raw|\e[5^|Ctrl-PgUp, rxvt CSI 5 ^
raw|\e[7^|Ctrl-Home, rxvt CSI 7 ^
raw|\e[8^|Ctrl-End, rxvt CSI 8 ^
raw|\e[1;3A|Alt-Up, xterm CSI 1;3 A
raw|\e\e[A|Alt-Up, rxvt ESC CSI A
raw|\e[2~|Ins, CSI 2 ~
raw|\e[3~|Del, CSI 3 ~
raw|\x03|Ctrl-C
raw|\x1a|Ctrl-Z
raw|\x1c|Ctrl-backslash
raw|\x13|Ctrl-S
raw|\x11|Ctrl-Q
raw|\e[99~|unknown CSI 99 ~
raw|\e[200~AB1[O~\r\e[201~|a bracketed paste of IDs and a line end
raw|\e[201~|a bracketed paste end marker alone
raw|\e]0;A title 1\a|an OSC string ended by BEL (window title)
raw|\e]11;rgb:0000/0000/0000\e\\|an OSC string ended by ESC backslash (colour report)
raw|\eP1\$r0;1m\e\\|a DCS string (DECRQSS reply)
raw|\e_Gi=1;OK\e\\|an APC string (graphics reply)
raw|\e^AB1\e\\|a PM string
raw|\e[1;5X|unknown final byte CSI 1;5 X
raw|\e[?1;2c|a device attributes report CSI ? 1;2 c
raw|\e[>0;95;0c|a secondary device attributes report CSI > 0;95;0 c
raw|\e[12;40R|a cursor position report CSI 12;40 R
raw|\eOz|unknown SS3 z
raw|\e[[Z|unknown Linux console CSI [ Z
raw|\e[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1~|an over-long CSI of 49 parameter bytes
raw|\xe2\x82\xac|the euro sign, which code page 437 lacks
key|F1|F1
key|F2|F2
key|F3|F3
key|F4|F4
key|F5|F5
key|F6|F6
key|F7|F7
key|F8|F8
key|F9|F9
key|F10|F10
key|BTab|Shift-Tab
key|C-Up|Ctrl-Up
key|C-Down|Ctrl-Down
key|C-Home|Ctrl-Home
key|C-End|Ctrl-End
key|C-PPage|Ctrl-PgUp
key|C-NPage|Ctrl-PgDn
key|M-Up|Alt-Up
key|IC|Ins
key|DC|Del
key|C-c|Ctrl-C"

# Alt+letter reaches the program as an extended key (a programmable key): not as
# Esc (the quit question) and not as the letter (which would choose a selection).
# The key has no action here: the program beeps or shows a message, and "!"
# dismisses a message.
ALT="raw|\ea|Alt-A, ESC a (item A would be chosen by the letter)
raw|\eA|Alt-Shift-A, ESC A
raw|\ez|Alt-Z, ESC z (item Z would be chosen by the letter)
raw|\e1|Alt-1, ESC 1 (item 1 would be chosen by the digit)
key|M-a|Alt-A
key|M-z|Alt-Z"

for TERM_NOW in xterm-256color screen-256color linux; do
  check "$TERM_NOW: the key test menu comes up with the bar on its first item" \
    start_keys_menu "$TERM_NOW"
  check "$TERM_NOW: the 30 items stand in two columns of 15" layout_two_columns

  while IFS='|' read -r kind what from to name; do
    key_check "$TERM_NOW: $name [$(notation "$kind" "$what")] moves the bar from item $from to $to" \
      moves "$kind" "$what" "$from" "$to"
  done <<<"$MOVES"

  while IFS='|' read -r kind what name; do
    key_check "$TERM_NOW: $name [$(notation "$kind" "$what")] leaves the menu as it was" \
      leaves_menu "$kind" "$what"
  done <<<"$STILL"

  while IFS='|' read -r kind what name; do
    key_check "$TERM_NOW: $name [$(notation "$kind" "$what")] is an extended key: no quit question, no selection" \
      leaves_menu "$kind" "$what"
  done <<<"$ALT"

  key_check "$TERM_NOW: a lone Esc [tmux key Escape] opens the quit question; N keeps the menu" \
    lone_esc key Escape
  key_check "$TERM_NOW: a lone Esc [ESC] opens the quit question; N keeps the menu" \
    lone_esc raw '\e'
  key_check "$TERM_NOW: after all the keys the program is still running" \
    eval '[ -n "$(quadrant_pid)" ]'
done

finish
