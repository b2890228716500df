#!/usr/bin/env bash
# Selection maintenance in a real terminal: Delete with the sub-menu question, a
# Transfer within the menu, a Copy onto a programmable key and its Transfer back,
# each read back from the files with mnutool, and the menu as shown afterwards.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

install_quadrant empty
add_menu MAIN.MNU "type: alpha
title: Maint Test Main
selection: Alpha
mode: shell
command: echo alpha
selection: Bravo
submenu: SUB
selection: Charlie
mode: shell
command: echo charlie
selection: Delta
mode: shell
command: echo delta"
add_menu SUB.MNU "type: alpha
title: Sub Here
selection: Inside
mode: shell
command: true"
: >"$INSTALL/QUADRANT.KYS"

BAR="Add  Update  Delete  Copy  Transfer  Menu  Keys  Setup  Run  Exit  Quit"
# The descriptions of a menu file, in order, joined by ",".
order() { "$MNUTOOL" to-text "$INSTALL/$1" - | sed -n 's/^selection: //p' | paste -sd, -; }
order_is() { [ "$(order "$1")" = "$2" ]; }
keys_have() { "$MNUTOOL" to-text --keys "$INSTALL/QUADRANT.KYS" - | grep -qxF -- "$1"; }
keys_empty() { [ ! -s "$INSTALL/QUADRANT.KYS" ]; }
system_menu() { send_text "/"; wait_for "$BAR"; }

start_quadrant xterm
check "the main menu shows" wait_for "Maint Test Main"

# Delete Bravo alone: its sub-menu exists, so the question offers it too.
send_keys Down
check "the bar for Delete" system_menu
send_keys d
check "Delete asks about the sub-menu" wait_for "Sub-Menu     Delete     Abort"
check "naming it" wait_for "Delete current selection and its Sub-Menu SUB"
send_keys Right
check "Delete alone is described" wait_for "Delete current selection  "
send_keys Enter
check "the menu is written without Bravo" wait_until 5 order_is MAIN.MNU "Alpha,Charlie,Delta"
check "the sub-menu's file stays" test -f "$INSTALL/SUB.MNU"
check "the bar is closed" wait_gone "$BAR"
check "the menu shows three selections" wait_for "C Delta"
check "Bravo is gone from the screen" not screen_has "Bravo"

# Transfer Alpha after Delta.
send_keys Home
check "the bar for Transfer" system_menu
send_keys t
check "the user is asked to locate the target" \
  wait_for "Locate where to transfer selection, then type a /  (F10=Abort,Alt-A=PgmKeys)"
check "the system bar is gone meanwhile" not screen_has "$BAR"
send_keys Down Down
send_text "/"
check "the placement question" wait_for "After     Before     Replace"
check "its first description" wait_for "Transfer after current selection"
send_text "a"
check "the menu is written in the new order" wait_until 5 order_is MAIN.MNU "Charlie,Delta,Alpha"
check "the screen shows the new order" wait_for "C Alpha"
check "the locate title is gone" not screen_has "Locate where"

# Copy Charlie onto Alt-B: only Replace places it into the keys.
send_keys Home
system_menu >/dev/null
send_keys c
wait_for "Locate where to copy selection" >/dev/null
send_keys M-b
check "Alt-B shows the keys list" wait_for "Programmable Keys"
send_text "/"
wait_for "After     Before     Replace" >/dev/null
send_text "a"
check "After is refused for the keys" wait_for "Cannot insert into programmable keys - copy aborted."
send_keys Space
check "back to locating" wait_for "Locate where to copy selection"
send_text "/"
wait_for "After     Before     Replace" >/dev/null
send_text "r"
check "the key is written" wait_until 5 keys_have "key: Alt-B Charlie"
check "the key list shows it" wait_for "Alt-B Charlie"
check "the menu keeps Charlie" order_is MAIN.MNU "Charlie,Delta,Alpha"

# Transfer Alt-B back into the menu, before Delta.
system_menu >/dev/null
send_keys t
wait_for "Locate where to transfer selection" >/dev/null
send_keys Escape
check "Esc leaves the keys list for the menu" wait_for "Maint Test Main"
send_keys Down
send_text "/"
wait_for "After     Before     Replace" >/dev/null
send_text "b"
check "the menu gets the key's selection" wait_until 5 order_is MAIN.MNU "Charlie,Charlie,Delta,Alpha"
check "the keys file loses it" wait_until 5 keys_empty

# The program quits, and a new start shows what was saved.
check "the program quits" quit_quadrant
start_quadrant xterm
check "a new start shows the saved menu" wait_for "D Alpha"
check "and quits" quit_quadrant

finish
