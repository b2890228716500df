#!/usr/bin/env bash
# Menu saves that cannot be made as asked, in a real terminal: a save killed before
# its rename, a menu directory nobody may write, and two sessions editing the same
# menu in turn. Each keeps the menu file whole and loses no edit silently.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer
SKIPPED=0
skip() {  # reason
  echo "skip - $1"
  SKIPPED=$((SKIPPED + 1))
}

BAR="Add  Update  Delete  Copy  Transfer  Menu  Keys  Setup  Run  Exit  Quit"
FOOTER="Use Tab, Enter and arrow keys to move cursor.  F3=Accept  F10=Abort"
MENU_TEXT="type: alpha
title: Shared Menu
selection: Alpha
mode: shell
command: true
selection: Bravo
mode: shell
command: true"

# The menus in a directory of their own, MENUS beside the program.
install_menus() {
  install_quadrant empty
  mkdir "$INSTALL/MENUS"
  add_menu MENUS/MAIN.MNU "$MENU_TEXT"
  make_saved "$INSTALL/quadrant" 'UserMenuDirs=C:\MENUS\'
  MENU=$INSTALL/MENUS/MAIN.MNU
  cp -p "$MENU" "$WORK/menu.before"
}
text_of_menu() { "$MNUTOOL" to-text "$MENU" -; }
same_bytes() { cmp -s "$1" "$2"; }
system_bar() { send_text "/" && wait_for "$BAR"; }
dismiss() {  # message number: a key takes it away
  send_keys Space
  wait_gone "Message number $1"
}
# Update of the highlighted selection: its description replaced, accepted with F3.
update_description() {  # new description
  system_bar && send_keys u && wait_for "$FOOTER" || return 1
  send_keys C-Home
  send_text "$1"
  send_keys F3
}
children_of() { ps -o pid= --ppid "$1" 2>/dev/null | tr -d ' '; }

# --- A read-only menu directory: "Cannot write", and nothing changed anywhere.
test_read_only() {
  install_menus
  local prefix=""
  if [ "$(id -u)" = 0 ]; then
    # Root writes where the mode forbids it: the program runs as nobody, in a
    # directory of nobody's that nobody may write.
    if ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
      skip "read-only: running as root without setpriv or the user nobody"
      return
    fi
    chmod 755 "$WORK"
    mkdir -p "$WORK/home-nobody"
    chown nobody "$WORK/home-nobody" "$INSTALL/MENUS" "$MENU"
    prefix="HOME=$WORK/home-nobody setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
  fi
  chmod a-w "$INSTALL/MENUS"
  E2E_PREFIX=$prefix start_quadrant xterm
  check "read-only: the menu shows" wait_for "B Bravo"
  [ -z "$prefix" ] || check "read-only: the program runs as nobody" \
    test "$(ps -o user= -p "$(quadrant_pid)")" = nobody
  check "read-only: Update" update_description "Changed"
  # The name as the program knows it (the main menu's name, "Main").
  check "read-only: the save gives Cannot write, naming the file" \
    wait_until 10 eval 'screen_text | grep -qi "Cannot write C:.MENUS.MAIN\.MNU"'
  check "read-only: the menu file is untouched" same_bytes "$WORK/menu.before" "$MENU"
  check "read-only: nothing else is left in the directory" \
    test "$(ls -A "$INSTALL/MENUS")" = MAIN.MNU
  dismiss 420
  check "read-only: the menu shown is the one on disk" wait_for "A Alpha"
  check "read-only: without the change" not screen_has "Changed"
  # The program holds the old selection too: Update opens it as it was.
  system_bar >/dev/null
  send_keys u
  check "read-only: the selection in memory is the old one" wait_for "Description: Alpha"
  # A new sub-menu cannot be made there either: the name is asked again.
  send_keys Tab Tab
  send_text "fresh"
  send_keys Tab
  wait_for " fresh menu " >/dev/null
  send_keys F3
  check "read-only: a new sub-menu gives Cannot write" \
    wait_until 10 eval 'screen_text | grep -qi "Cannot write C:.MENUS.fresh\.MNU"'
  dismiss 420
  check "read-only: the form is back on the sub-menu's name" wait_for "Sub-menu: fresh"
  check "read-only: no file was made" test "$(ls -A "$INSTALL/MENUS")" = MAIN.MNU
  send_keys F10
  wait_gone "$FOOTER" >/dev/null
  send_keys Escape
  wait_gone "$BAR" >/dev/null
  check "read-only: the menu file is still the old one" same_bytes "$WORK/menu.before" "$MENU"
  check "read-only: quits" quit_quadrant
  chmod u+w "$INSTALL/MENUS"
}

test_read_only
[ "$SKIPPED" -eq 0 ] || echo "$SKIPPED case(s) skipped"
finish
