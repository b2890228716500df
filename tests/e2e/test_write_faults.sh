#!/usr/bin/env bash
# What a user sees when a file cannot be written or read as asked, in a real
# terminal: a save refused by a root-owned menu directory (the program run as an
# unprivileged user) and by a full disk, each naming the file as on disk and the
# reason; the creator password refused with a personal setup; a damaged keys file
# said to be invalid and kept; a long path shortened in its middle in a question;
# received commands shown from their first line.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer
FULL=""
# A check that stops the script early must not leave a mount or a directory nobody
# may clean behind.
trap '[ -z "$FULL" ] || umount "$FULL" 2>/dev/null; chmod -R u+w "$WORK" 2>/dev/null; cleanup' EXIT

COMMANDS=""
for i in $(seq 1 20); do COMMANDS+="command: echo old $i"$'\n'; done
MENU_TEXT="type: alpha
title: Faults Menu
selection: Alpha
mode: shell
${COMMANDS}selection: Bravo
mode: shell
command: true"

# The menus in MENUS beside the program.
install_menus() {  # [FIELD=VALUE...] for the setup record
  install_quadrant empty
  mkdir "$INSTALL/MENUS"
  add_menu MENUS/MAIN.MNU "$MENU_TEXT"
  make_saved "$INSTALL/quadrant" 'UserMenuDirs=C:\MENUS\' "$@"
  MENU=$INSTALL/MENUS/MAIN.MNU
  cp -p "$MENU" "$WORK/menu.before"
}
# From the selection form's first field to the batch commands.
to_commands() {
  local i
  for i in 1 2 3 4 5 6 7 8; do
    screen_has "Line 1   Column 1" && return 0
    send_keys Tab
    sleep 0.1
  done
  wait_for "Line 1   Column 1"
}
# Row 23, the message window's text row, as shown.
message_row() { screen_row 23; }
message_says() { message_row | grep -qF -- "$1"; }  # text

# ---- a root-owned menu directory, the program run as a user who may not write it ----
test_denied() {
  if [ "$(id -u)" != 0 ]; then
    skip "denied: needs root to make a root-owned directory and run the program as another user"
    return
  fi
  if ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
    skip "denied: setpriv or the user nobody is missing"
    return
  fi
  install_menus
  chmod 755 "$WORK"
  mkdir -p "$WORK/home-nobody"
  chown nobody "$WORK/home-nobody"
  chown -R root:root "$INSTALL/MENUS"
  chmod 755 "$INSTALL/MENUS"
  chmod 644 "$MENU"
  E2E_PREFIX="HOME=$WORK/home-nobody setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups" \
    start_quadrant xterm
  check "denied: the menu shows" wait_for "B Bravo"
  check "denied: the program runs as nobody" test "$(ps -o user= -p "$(quadrant_pid)")" = nobody
  check "denied: Update" update_description "Changed"
  check "denied: the message names the file as on disk and says why" \
    wait_until 10 message_says "Cannot write C:\\MENUS\\MAIN.MNU: Permission denied"
  check "denied: it is message 420" screen_has "Message number 420"
  check "denied: the menu file is untouched" same_bytes "$WORK/menu.before" "$MENU"
  dismiss 420
  check "denied: quits" quit_quadrant
}

# ---- a full disk: a menu save and a setup save ----
test_full() {
  if [ "$(id -u)" != 0 ]; then
    skip "full disk: mounting a small tmpfs needs root"
    return
  fi
  install_menus 'SystemDir=C:\MENUS\'
  mv "$INSTALL/MENUS" "$WORK/menus.files"
  mkdir "$INSTALL/MENUS"
  if ! mount -t tmpfs -o size=64k tmpfs "$INSTALL/MENUS" 2>"$WORK/mount.err"; then
    skip "full disk: mount -t tmpfs is not permitted here ($(head -1 "$WORK/mount.err"))"
    return
  fi
  FULL=$INSTALL/MENUS
  cp -p "$WORK/menus.files"/* "$INSTALL/MENUS/"
  dd if=/dev/zero of="$INSTALL/MENUS/filler" bs=1k 2>/dev/null || true
  cp -p "$MENU" "$WORK/menu.before"
  start_quadrant xterm
  check "full disk: the menu shows" wait_for "B Bravo"
  check "full disk: Update" update_description "Changed"
  check "full disk: the menu save names the file and the reason" \
    wait_until 10 message_says "Cannot write C:\\MENUS\\MAIN.MNU: No space left on device"
  check "full disk: the menu file is untouched" same_bytes "$WORK/menu.before" "$MENU"
  dismiss 420
  check "full disk: the menu is back" wait_for "A Alpha"
  # A setup change saved: the program file takes it, its copy in the full
  # system directory cannot, and that is said.
  send_keys /
  wait_for "Transfer" >/dev/null
  send_keys s
  check "full disk: Setup" wait_for "RamCopy=OFF"
  send_keys r
  check "full disk: RamCopy on" wait_for "RamCopy=ON "
  send_keys Escape
  check "full disk: the save question" wait_for "Save setup changes"
  send_keys y
  check "full disk: the setup save says which file and why" \
    wait_until 10 message_says "Setup could not be saved. C:\\MENUS\\QUADRANX.SET: No space left on device"
  check "full disk: it is message 903" screen_has "Message number 903"
  dismiss 903
  check "full disk: no setup file was made" test ! -e "$INSTALL/MENUS/quadranx.set"
  check "full disk: no temporary file is left" \
    test -z "$(ls -A "$INSTALL/MENUS" | grep '^\.quadrant-' || true)"
  send_keys Escape
  wait_gone "Transfer" >/dev/null
  check "full disk: quits" quit_quadrant
  umount "$FULL" && FULL=""
}

# ---- a personal setup: the creator password is the administrator's ----
test_creator() {
  install_menus "TempFileName=%USER%"
  E2E_ENV="USER=ann" start_quadrant xterm
  check "creator: the menu shows" wait_for "B Bravo"
  send_keys /
  wait_for "Transfer" >/dev/null
  send_keys s
  check "creator: Setup" wait_for "RamCopy=OFF"
  send_keys p
  check "creator: the passwords bar says so on Creator" \
    wait_for "Only system administrator can modify the Creator password"
  send_keys c
  check "creator: choosing it gives message 501" wait_for "Message number 501"
  check "creator: with the refusal" message_says "Only system administrator can modify the Creator password"
  check "creator: no password is asked" not screen_has "Entry new Creator password"
  dismiss 501
  send_keys e
  check "creator: the entry password is still the user's to set" wait_for "Entry new Entry password"
  send_keys Escape Escape
  check "creator: back on the setup bar" wait_for "RamCopy=OFF"
  send_keys Escape
  check "creator: nothing changed, no save question" wait_gone "RamCopy=OFF"
  check "creator: the system menu" wait_for "Transfer"
  send_keys Escape
  wait_gone "Transfer" >/dev/null
  check "creator: quits" quit_quadrant
  # The record's creator password: 10 characters from offset 448.
  check "creator: no creator password was stored" eval \
    '[ ! -e "$INSTALL/ann.set" ] || [ -z "$(tail -c +449 "$INSTALL/ann.set" | head -c 10 | tr -d " ")" ]'
}

# ---- a damaged keys file: said so, and kept ----
test_damaged_keys() {
  install_menus
  head -c $((20 * 1024 * 1024)) /dev/urandom >"$INSTALL/MENUS/QUADRANT.KYS"
  cp -p "$INSTALL/MENUS/QUADRANT.KYS" "$WORK/keys.before"
  start_quadrant xterm
  check "damaged keys: the menu shows" wait_for "B Bravo"
  send_keys M-a
  check "damaged keys: Alt-A says the file is invalid" \
    wait_for "Programmable keys (QUADRANT.KYS) in C:\\MENUS\\ is invalid, ignoring it"
  check "damaged keys: as message 407" screen_has "Message number 407"
  check "damaged keys: not that it is missing" not screen_has "not in C:"
  dismiss 407
  check "damaged keys: the file is kept byte for byte" same_bytes "$WORK/keys.before" "$INSTALL/MENUS/QUADRANT.KYS"
  check "damaged keys: no empty keys file beside it" \
    test "$(ls "$INSTALL/MENUS" | paste -sd' ' -)" = "MAIN.MNU QUADRANT.KYS"
  check "damaged keys: quits" quit_quadrant
}

# ---- a question too long for its frame keeps the file's name ----
test_long_path() {
  install_menus
  local dir="$INSTALL/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE"
  mkdir -p "$dir"
  echo "echo before" >"$dir/LFN.BAT"
  start_quadrant xterm
  check "long path: the menu shows" wait_for "B Bravo"
  system_bar >/dev/null
  send_keys u
  check "long path: Update" wait_for "$FOOTER"
  check "long path: to the commands" to_commands
  send_keys C-s
  check "long path: Ctrl-S asks for the file" wait_for "Enter file to send commands to:"
  send_text 'C:\AAAAAAAA\BBBBBBBB\CCCCCCCC\DDDDDDDD\EEEEEEEE\LFN.BAT'
  send_keys Enter
  check "long path: the question shows the file's own name, the middle shortened" \
    wait_for "Overwrite file C:\\AAAAAAAA\\BBBBBBBB\\...\\EEEEEEEE\\LFN.BAT (Y/N/Esc)?"
  send_keys n
  check "long path: N asks for the name again" wait_gone "Overwrite file"
  check "long path: the file is as it was" test "$(cat "$dir/LFN.BAT")" = "echo before"
  send_keys Escape
  check "long path: Esc leaves the file prompt" wait_gone "Enter file to send commands to:"
  send_keys F10
  wait_gone "$FOOTER" >/dev/null
  send_keys Escape
  wait_gone "$BAR" >/dev/null
  check "long path: quits" quit_quadrant
}

# ---- commands received with the cursor far down show from their first line ----
test_receive() {
  install_menus
  printf 'echo one\r\necho two\r\n' >"$INSTALL/IN.BAT"
  start_quadrant xterm
  check "receive: the menu shows" wait_for "B Bravo"
  system_bar >/dev/null
  send_keys u
  check "receive: Update" wait_for "$FOOTER"
  check "receive: to the commands" to_commands
  local i
  for i in $(seq 1 15); do send_keys Down; done
  check "receive: on line 16" wait_for "Line 16  Column 1"
  check "receive: the area has scrolled" not eval 'screen_row 13 | grep -qF "echo old 1 "'
  send_keys C-r
  check "receive: Ctrl-R asks for the file" wait_for "Enter file to receive commands from:"
  send_text 'C:\IN.BAT'
  send_keys Enter
  check "receive: it asks before replacing the commands" wait_for "Overwrite existing commands"
  send_keys y
  check "receive: the received lines show from the first" wait_until 10 eval \
    'screen_row 13 | grep -qF "echo one" && screen_row 14 | grep -qF "echo two"'
  check "receive: the cursor is on line 1" wait_for "Line 1   Column 1"
  check "receive: nothing of the old commands shows" not screen_has "echo old"
  send_keys F10
  wait_gone "$FOOTER" >/dev/null
  send_keys Escape
  wait_gone "$BAR" >/dev/null
  check "receive: quits" quit_quadrant
}

test_denied
test_full
test_creator
test_damaged_keys
test_long_path
test_receive
[ "$SKIPPED" -eq 0 ] || echo "$SKIPPED case(s) skipped"
finish
