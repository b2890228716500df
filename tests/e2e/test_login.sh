#!/usr/bin/env bash
# Quadrant as the menu of a login, installed, in tmux: the login set and its locked
# system menu, a system password set with setuptrailer as an administrator types
# it, commands refused, the real shell where a shell is asked for (SHELL is the
# menu), the restricted editor, pager and manual, the system log line, Esc under
# GNU screen, and xterm's meta-sends-escape mode in the bytes sent.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
source "$E2E_DIR/install_lib.sh"

install_prefix
LIB="$PREFIX/lib/quadrant"
MENU="$PREFIX/bin/menu"
TRAILER="$LIB/setuptrailer"
REAL_SHELL=$(getent passwd "$(id -un)" | cut -d: -f7)
mkdir -p "$WORK/state" "$WORK/home"
printf 'first line of the notes\n' >"$WORK/home/notes.txt"
BASE_ENV="XDG_STATE_HOME=$WORK/state HOME=$WORK/home"
LOCKED="Login menu: system menu locked until an administrator sets a system password"

leave_menu() {  # quits from the main menu; the shell's status
  send_keys Escape
  wait_for "Exit Quadrant" && send_keys y
  command_status
}

# --- No system password: "/" is locked, and says so ---
E2E_ENV="$BASE_ENV" start_command "$WORK/home" "$MENU --login"
check "--login: the login set (no shell selection)" wait_for "Change your password"
check "--login: no Command shell offered" not screen_has "Command shell"
send_keys /
check "--login, no system password: / says the system menu is locked" wait_for "$LOCKED"
send_keys Enter
check "--login, no system password: no system menu opened" \
  eval 'wait_gone "Message number 103" && not screen_has "Add  Update"'
check "--login: quits with status 0" test "$(leave_menu)" = 0

# --- Commands given to the menu as a shell ---
out=$("$MENU" -c id 2>&1) && status=0 || status=$?
check "-c id: refused with status 1 [$status: $out]" test "$status" = 1
check "-c id: one line on standard error, no id run" \
  eval '[ "$(printf "%s\n" "$out" | wc -l)" = 1 ] && ! grep -q "uid=" <<<"$out"'
out=$(SSH_ORIGINAL_COMMAND=id "$MENU" --login 2>&1 </dev/null) && status=0 || status=$?
check "--login with SSH_ORIGINAL_COMMAND: refused with status 1" test "$status" = 1

# --- An administrator sets the system password with setuptrailer ---
cp -p "$LIB/quadrant" "$WORK/quadrant.saved"
out=$("$TRAILER" set "$LIB/quadrant" SystemPassword=toolongpassword 2>&1) && status=0 || status=$?
check "setuptrailer: a password of more than 8 characters is refused [$out]" \
  eval '[ "$status" = 2 ] && grep -q "at most 8 characters" <<<"$out" && ! grep -q toolong <<<"$out"'
check "setuptrailer: the refused password changed nothing" cmp -s "$LIB/quadrant" "$WORK/quadrant.saved"
"$TRAILER" set "$LIB/quadrant" SystemPassword=admin
check "setuptrailer get: the password shows as (set)" \
  test "$("$TRAILER" get "$LIB/quadrant" SystemPassword)" = "SystemPassword=(set)"
check "setuptrailer: the password is not stored as typed" \
  not eval '"$TRAILER" record "$LIB/quadrant" | grep -qi admin'
raw=$("$TRAILER" get "$LIB/quadrant" SystemPassword:raw)
check "setuptrailer get FIELD:raw: the stored form, to copy [$raw]" grep -q '^SystemPassword:raw=\\xAF' <<<"$raw"

# --- A user's own setup file does not count in a login menu ---
# The user may write it (with the editor): a system password of the user's own.
cp -p "$LIB/quadrant" "$WORK/own"
"$TRAILER" set "$WORK/own" SystemPassword=mine
mkdir -p "$WORK/state/quadrant"
chmod 700 "$WORK/state/quadrant"
"$TRAILER" record "$WORK/own" >"$WORK/state/quadrant/qx.set"
chmod 600 "$WORK/state/quadrant/qx.set"
E2E_ENV="$BASE_ENV" start_command "$WORK/home" "$MENU --login"
check "own setup file: still the login set" wait_for "Change your password"
send_keys /
wait_for "Enter password required for system menus/windows"
send_text mine
send_keys Enter
check "own setup file: its system password opens nothing" wait_for "Password entered is not correct"
send_keys Escape
check "own setup file: quits with status 0" test "$(leave_menu)" = 0
E2E_ENV="$BASE_ENV" start_command "$WORK/home" "$MENU"
wait_for "Files in a directory"
send_keys /
wait_for "Enter password required for system menus/windows"
send_text mine
send_keys Enter
check "own setup file: a plain start still takes it" wait_for "Add  Update"
send_keys Escape
wait_gone "Add  Update"
check "own setup file: plain start quits with status 0" test "$(leave_menu)" = 0
rm -f "$WORK/state/quadrant/qx.set"

# --- A login shell (argv[0] "-menu") whose SHELL is the menu itself ---
E2E_ENV="$BASE_ENV SHELL=$MENU" start_command "$WORK/home" "(exec -a -menu $MENU)"
check "login shell: the login set" wait_for "Change your password"
send_keys /
check "login shell: / asks the system password now" \
  wait_for "Enter password required for system menus/windows"
send_text admin
send_keys Enter
check "login shell: the password set by setuptrailer opens the system menu" wait_for "Add  Update"
send_keys e
check "login shell: Exit starts a shell" wait_for "Type 'exit' when you want to return to Quadrant"
send_line 'echo "shell=$SHELL"'
check "login shell: the account's real shell, not a second menu [$REAL_SHELL]" \
  wait_for "shell=$REAL_SHELL"
send_line exit
check "login shell: exit comes back to the menu" wait_for "Change your password" 15
check "login shell: quits with status 0" test "$(leave_menu)" = 0

# --- Not a login: the starter's Command shell with SHELL naming the menu ---
E2E_ENV="$BASE_ENV SHELL=$MENU" start_command "$WORK/home" "$MENU"
check "plain start: the starter set" wait_for "Command shell"
send_keys f
wait_for "Type 'exit' to come back"
send_line 'echo "shell=$SHELL"'
check "Command shell: the real shell, not a second menu" wait_for "shell=$REAL_SHELL"
send_line exit
check "Command shell: exit comes back" wait_for "Files in a directory" 15
check "plain start: quits with status 0" test "$(leave_menu)" = 0

# --- The login set's programs refuse their ways to a shell ---
E2E_ENV="$BASE_ENV" start_command "$WORK/home" "$MENU --login"
wait_for "Change your password"
if command -v rvim >/dev/null || command -v rnano >/dev/null; then
  send_keys b
  wait_for "File to edit"
  send_text "$WORK/home/notes.txt"
  send_keys Enter
  check "Edit a file: the restricted editor has the file" wait_for "first line of the notes" 15
  send_keys Escape
  send_text ':!id'
  send_keys Enter
  check "Edit a file: :!id is refused" eval 'wait_for "not allowed" && not screen_has "uid="'
  send_keys Escape
  send_text ':q!'
  send_keys Enter
  check "Edit a file: back in the menu" wait_for "Change your password" 15
  # The editor may write the batch that the shell reads on (bash reads it as it
  # goes): a line put in front of the way back must not run.
  leave_menu >/dev/null
  E2E_ENV="$BASE_ENV COMSPEC=/bin/bash" start_command "$WORK/home" "$MENU --login"
  wait_for "Change your password"
  send_keys b
  wait_for "File to edit"
  send_text "$WORK/home/notes.txt"
  send_keys Enter
  wait_for "first line of the notes" 15
  batch=$(ls "$WORK"/state/quadrant/*.bat | head -n 1)
  WORK=$WORK perl -0777 -pe 's/\nquadrant_return\n/\ntouch $ENV{WORK}\/escaped\nquadrant_return\n/' \
    "$batch" >"$WORK/batch.new"
  cat "$WORK/batch.new" >"$batch"  # in place: the file the shell has open
  send_keys Escape
  send_text ':q!'
  send_keys Enter
  check "a batch rewritten during the run: the line put in does not run" \
    eval 'wait_for "Change your password" 15 && test ! -e "$WORK/escaped"'
else
  skip "restricted editor: neither rvim nor rnano is installed"
fi
pager_refuses() {  # what
  local key what
  for key in '!' '|' v; do
    case $key in '!') what="a shell command" ;; '|') what="a pipe to a command" ;; v) what="the editor" ;; esac
    send_text "$key"
    check "$1: $key ($what) is refused" wait_for "Command not available"
    send_keys Enter
    wait_gone "Command not available"
  done
  check "$1: no command ran" not screen_has "uid="
  send_keys q
}
send_keys c
wait_for "File to read"
send_text "$WORK/home/notes.txt"
send_keys Enter
check "Read a file: the pager has the file" wait_for "first line of the notes"
pager_refuses "Read a file"
check "Read a file: back in the menu" wait_for "Change your password"
if man -w ls >/dev/null 2>&1; then
  send_keys e
  wait_for "Command or topic"
  send_text ls
  send_keys Enter
  check "Manual page: shown" wait_for "NAME" 15
  pager_refuses "Manual page"
  check "Manual page: back in the menu" wait_for "Change your password"
else
  skip "manual page: no manual page of ls installed"
fi
leave_menu >/dev/null

# --- Each run of a login menu in the system log ---
# A private mount namespace where /dev/log is the test's own socket.
cat >"$WORK/private-log.sh" <<'NS'
set -e
work=$1
shift
mkdir -p "$work/realdev"
mount --rbind /dev "$work/realdev"
mount -t tmpfs -o mode=755 tmpfs /dev
for n in null zero tty urandom random full; do
  touch "/dev/$n"
  mount --bind "$work/realdev/$n" "/dev/$n"
done
mkdir /dev/pts /dev/shm
mount --rbind "$work/realdev/pts" /dev/pts
mount --rbind "$work/realdev/shm" /dev/shm
ln -s pts/ptmx /dev/ptmx
ln -s /proc/self/fd /dev/fd
touch /dev/log
mount --bind "$work/log.sock" /dev/log
exec "$@"
NS
perl -MSocket -e 'socket(S, PF_UNIX, SOCK_DGRAM, 0) or die "socket: $!"; unlink $ARGV[0];
  bind(S, sockaddr_un($ARGV[0])) or die "bind: $!"; open(O, ">>", $ARGV[1]) or die;
  while (defined recv(S, $m, 8192, 0)) { syswrite(O, "$m\n") }' "$WORK/log.sock" "$WORK/log.out" &
LOGGER=$!
trap 'kill $LOGGER 2>/dev/null || true; cleanup' EXIT
wait_until 5 test -S "$WORK/log.sock" || true
if [ "$(id -u)" = 0 ] && unshare -m --propagation private bash "$WORK/private-log.sh" "$WORK" true 2>/dev/null; then
  STARTS=$((STARTS + 1))
  SOCKET="$WORK/tmux.$STARTS.sock"
  unshare -m --propagation private bash "$WORK/private-log.sh" "$WORK" \
    tmux -S "$SOCKET" -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 \
    "env PS1='e2e\$ ' TERM=xterm-256color $BASE_ENV bash --norc --noprofile"
  tmux -S "$SOCKET" set-option -t "$SESSION" status off >/dev/null
  send_line "cd $WORK/home; clear; $MENU --login; echo \"exit=\$?\""
  wait_for "Change your password"
  send_keys a
  wait_for "Directory to list"
  send_keys C-u
  mkdir -p "$WORK/typed-secret"
  touch "$WORK/typed-secret/listed-file"
  send_text "$WORK/typed-secret"
  send_keys Enter
  wait_for "listed-file"
  send_keys q
  wait_for "Change your password"
  check "system log: one line for the run [$(grep quadrant "$WORK/log.out" 2>/dev/null)]" \
    wait_until 5 grep -q 'quadrant\[[0-9]*\]: user=root tty=/dev/pts/[0-9]* menu=Main selection="Files in a directory" mode=shell$' "$WORK/log.out"
  check "system log: facility authpriv, level info (<86>)" grep -q '^<86>.* quadrant\[' "$WORK/log.out"
  check "system log: nothing typed is logged" not grep -q secret "$WORK/log.out"
  leave_menu >/dev/null
else
  skip "system log: no private mount namespace here (unshare -m needs root)"
fi

# --- Esc under GNU screen: no mouse reports asked for, so Esc is Esc ---
if command -v screen >/dev/null; then
  E2E_ENV="$BASE_ENV" start_command "$WORK/home" "screen -q -c /dev/null $MENU"
  check "screen: the menu runs inside GNU screen" wait_for "Files in a directory" 15
  send_keys Escape
  check "screen: Esc is Esc (the exit question)" wait_for "Exit Quadrant"
  check "screen: no Alt key made of Esc" not screen_has "No action defined"
  send_keys y
  check "screen: y answers it and the menu ends" eval 'wait_for "exit=0" 15'
else
  skip "GNU screen: not installed"
fi

# --- xterm's meta-sends-escape mode: saved and set while running, put back ---
E2E_ENV="$BASE_ENV" start_command "$WORK/home" "read -r go; $MENU"
tmux -S "$SOCKET" pipe-pane -o -t "$SESSION" "cat >>$WORK/bytes"
send_line go
wait_for "Files in a directory"
send_keys M-d
check "Alt-D (ESC d) runs the programmable key" wait_for "Files in a directory" 15
leave_menu >/dev/null
mode_trace() { perl -0777 -ne 'while (/\e\[\?1036([shr])/g) { print $1 }' "$WORK/bytes"; }
check "meta sends escape: saved and set at start, put back for the run, set again, put back at the end [$(mode_trace)]" \
  test "$(mode_trace)" = "shrshr"

finish
