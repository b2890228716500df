#!/usr/bin/env bash
# Menu saves that cannot be made as asked, in a real terminal: a menu directory
# nobody may write (a save, a new sub-menu, a sub-menu's delete), a read-only menu
# file, two sessions editing the same menu in turn, and a save killed before its
# rename. Each keeps the menu file whole and loses no edit silently.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer
# A check that stops the script early must not leave a directory nobody may clean.
trap 'chmod -R u+w "$WORK" 2>/dev/null; cleanup' EXIT

MENU_TEXT="type: alpha
title: Shared Menu
selection: Alpha
mode: shell
command: true
selection: Bravo
mode: shell
command: true
selection: Charlie
submenu: SUB"

# The menus in a directory of their own, MENUS beside the program.
install_menus() {
  install_quadrant empty
  mkdir "$INSTALL/MENUS"
  add_menu MENUS/MAIN.MNU "$MENU_TEXT"
  add_menu MENUS/SUB.MNU "type: alpha
title: Sub"
  make_saved "$INSTALL/quadrant" 'UserMenuDirs=C:\MENUS\'
  MENU=$INSTALL/MENUS/MAIN.MNU
  cp -p "$MENU" "$WORK/menu.before"
}
text_of_menu() { "$MNUTOOL" to-text "$MENU" -; }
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
    chown nobody "$WORK/home-nobody" "$INSTALL/MENUS" "$MENU" "$INSTALL/MENUS/SUB.MNU"
    prefix="HOME=$WORK/home-nobody setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
  fi
  chmod a-w "$INSTALL/MENUS"
  E2E_PREFIX=$prefix start_quadrant xterm
  check "read-only: the menu shows" wait_for "B Bravo"
  [ -z "$prefix" ] || check "read-only: the program runs as nobody" \
    test "$(ps -o user= -p "$(quadrant_pid)")" = nobody
  check "read-only: Update" update_description "Changed"
  # The name as on disk (not the main menu's name as set, "Main"), and why.
  check "read-only: the save gives Cannot write, naming the file" \
    wait_for 'Cannot write C:\MENUS\MAIN.MNU: Permission denied'
  check "read-only: the menu file is untouched" same_bytes "$WORK/menu.before" "$MENU"
  check "read-only: nothing else is left in the directory" \
    test "$(ls -A "$INSTALL/MENUS" | paste -sd' ' -)" = "MAIN.MNU SUB.MNU"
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
    wait_for 'Cannot write C:\MENUS\FRESH.MNU: Permission denied'
  dismiss 420
  check "read-only: the form is back on the sub-menu's name" wait_for "Sub-menu: fresh"
  check "read-only: no file was made" test "$(ls -A "$INSTALL/MENUS" | paste -sd' ' -)" = "MAIN.MNU SUB.MNU"
  send_keys F10
  wait_gone "$FOOTER" >/dev/null
  send_keys Escape
  wait_gone "$BAR" >/dev/null
  check "read-only: the menu file is still the old one" same_bytes "$WORK/menu.before" "$MENU"
  # Deleting a selection with its sub-menu: the file cannot go, so nothing does.
  send_keys End
  system_bar >/dev/null
  send_keys d
  wait_for "Sub-Menu     Delete     Abort" >/dev/null
  send_keys Enter
  check "read-only: a sub-menu that cannot be deleted is reported" \
    wait_for 'Cannot delete C:\MENUS\SUB.MNU'
  dismiss 423
  check "read-only: the selection stays" wait_for "C Charlie"
  check "read-only: the sub-menu's file too" test -f "$INSTALL/MENUS/SUB.MNU"
  check "read-only: the menu file is the old one still" same_bytes "$WORK/menu.before" "$MENU"
  send_keys Escape
  wait_gone "$BAR" >/dev/null
  check "read-only: quits" quit_quadrant
  chmod u+w "$INSTALL/MENUS"
}

# --- A read-only menu file in a directory that may be written: kept, as DOS keeps it.
test_read_only_file() {
  install_menus
  chmod a-w "$MENU"
  start_quadrant xterm
  check "read-only file: the menu shows" wait_for "B Bravo"
  check "read-only file: Update" update_description "Changed"
  check "read-only file: Cannot write, naming the file" \
    wait_until 10 eval 'screen_text | grep -qi "Cannot write C:.MENUS.MAIN\.MNU"'
  check "read-only file: it is untouched" same_bytes "$WORK/menu.before" "$MENU"
  check "read-only file: and still read-only" test "$(stat -c %a "$MENU")" = 444
  dismiss 420
  check "read-only file: the menu shown is the one on disk" wait_for "A Alpha"
  check "read-only file: quits" quit_quadrant
}

# --- Two sessions on one menu directory, editing the same menu in turn.
# A second session in the same tmux server, a terminal of its own.
start_second() {
  tmux -S "$SOCKET" new-session -d -s second -x 80 -y 25 \
    "env -u COLORTERM -u NO_COLOR PS1='e2e\$ ' TERM=xterm bash --norc --noprofile"
  tmux -S "$SOCKET" set-option -t second status off >/dev/null
  tmux -S "$SOCKET" send-keys -t second -l "cd $INSTALL && clear && ./quadrant; echo \"exit=\$?\""
  tmux -S "$SOCKET" send-keys -t second Enter
}
# The helpers address the session named in SESSION.
in_first() { SESSION=q; }
in_second() { SESSION=second; }

test_two_sessions() {
  install_menus
  start_quadrant xterm
  check "two sessions: the first shows the menu" wait_for "B Bravo"
  start_second
  in_second
  check "two sessions: the second shows it too" wait_for "B Bravo"
  # The first changes Alpha and saves.
  in_first
  check "two sessions: the first updates Alpha" update_description "Alpha one"
  check "two sessions: its save is made" wait_until 5 eval 'text_of_menu | grep -qx "selection: Alpha one"'
  # The second still shows the old menu and changes Bravo: its save must not
  # write its older copy over the first one's change.
  in_second
  send_keys Down
  check "two sessions: the second updates Bravo" update_description "Bravo two"
  check "two sessions: the change on disk is seen" \
    wait_for "Changed on disk, reading it again: C:\MENUS\\"
  check "two sessions: the first one's edit is kept" eval 'text_of_menu | grep -qx "selection: Alpha one"'
  check "two sessions: the second's is not written yet" not eval 'text_of_menu | grep -q "Bravo two"'
  dismiss 421
  check "two sessions: the menu is read again" wait_for "A Alpha one"
  check "two sessions: without the refused change" not screen_has "Bravo two"
  # Redone on the menu as it now stands, the edit is saved beside the other.
  check "two sessions: the bar is on Bravo again" wait_bar "B Bravo"
  check "two sessions: the second redoes its edit" update_description "Bravo two"
  check "two sessions: now it is saved" wait_until 5 eval 'text_of_menu | grep -qx "selection: Bravo two"'
  check "two sessions: the file holds both edits" eval \
    '[ "$(text_of_menu | sed -n "s/^selection: //p" | paste -sd, -)" = "Alpha one,Bravo two,Charlie" ]'
  # (Its shell writes no terminal settings: the end is its marker alone.)
  send_keys Escape
  wait_for "Exit Quadrant" >/dev/null
  send_keys y
  check "two sessions: the second quits" wait_until 10 eval 'screen_text | grep -q "exit=0"'
  # The first, in turn, saves over a file the second changed: refused and read again.
  in_first
  send_keys Down
  check "two sessions: the first's next edit" update_description "Bravo one"
  check "two sessions: the first sees the change" wait_for "Changed on disk, reading it again:"
  dismiss 421
  check "two sessions: the first reads both edits" wait_for "B Bravo two"
  check "two sessions: nothing was lost in the file" eval \
    '[ "$(text_of_menu | sed -n "s/^selection: //p" | paste -sd, -)" = "Alpha one,Bravo two,Charlie" ]'
  check "two sessions: the first quits" quit_quadrant
}

# --- A save killed while its rename is held (strace delays it): the old file stays.
test_killed_save() {
  strace_holds_renames "killed save" || return 0
  local calls=rename,renameat,renameat2
  install_menus
  # What the save is to write: the menu with Alpha's new description.
  printf '%s\n' "${MENU_TEXT/Alpha/Killed edit}" >"$WORK/expected.txt"
  "$MNUTOOL" to-mnu "$WORK/expected.txt" "$WORK/expected.mnu"
  E2E_PREFIX="strace -o $WORK/strace.log -e trace=$calls -e inject=$calls:delay_enter=60000000:when=1" \
    start_quadrant xterm
  check "killed save: the menu shows" wait_for "B Bravo" 15
  check "killed save: Update" update_description "Killed edit"
  # The temporary file holding the new menu means the write is done, the rename held.
  if ! held_temp "$INSTALL/MENUS" same_bytes "$WORK/expected.mnu"; then
    check "killed save: the save reached its rename" false
    cat "$WORK/strace.log" >&2 || true
    return
  fi
  check "killed save: the rename held is the menu's" grep -qi 'MENUS/MAIN.MNU' "$WORK/strace.log"
  local tracer victim
  tracer=$(children_of "$(pane_pid)" | head -1)
  victim=$(children_of "$tracer" | head -1)
  check "killed save: found the program under the tracer" test -n "$victim"
  kill -9 "$victim"
  # The tracer would otherwise sit out its delay before it notices.
  kill -9 "$tracer" 2>/dev/null || true
  check "killed save: the program was killed" test "$(wait_exit 15)" = 137
  check "killed save: the menu file is the old one, byte for byte" same_bytes "$WORK/menu.before" "$MENU"
  check "killed save: it reads as a whole menu" "$MNUTOOL" check "$MENU"
  rm -f "$WORK/strace.log"
  start_quadrant xterm
  check "killed save: a new start shows the old menu" wait_for "A Alpha"
  check "killed save: without the killed edit" not screen_has "Killed edit"
  check "killed save: quits" quit_quadrant
}

test_read_only
test_read_only_file
test_two_sessions
test_killed_save
[ "$SKIPPED" -eq 0 ] || echo "$SKIPPED case(s) skipped"
finish
