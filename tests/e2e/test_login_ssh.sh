#!/usr/bin/env bash
# Quadrant as the menu of an ssh login, end to end: a real sshd on 127.0.0.1 (a
# high port, its own configuration and host key) and the OpenSSH client. Two
# throw-away accounts: one with the installed menu as its login shell, one sent to
# it by ForceCommand in a Match block. Each gets the login menu, runs an exit-mode
# and a shell-mode selection, finds the system menu locked, gets no shell from a
# command (ssh host command, scp, sftp), and a killed client leaves no process and
# no file behind. Needs root, useradd, sshd and ssh.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
source "$E2E_DIR/install_lib.sh"

SSHD=$(command -v sshd || echo /usr/sbin/sshd)
for tool in ssh ssh-keygen useradd userdel; do
  if ! command -v "$tool" >/dev/null; then
    skip "ssh login: $tool is not installed (openssh-client, passwd)"
    finish
    exit 0
  fi
done
if [ "$(id -u)" != 0 ] || [ ! -x "$SSHD" ]; then
  skip "ssh login: needs root and sshd (openssh-server) to run a private sshd and make users"
  finish
  exit 0
fi

chmod 755 "$WORK"
install_prefix
MENU="$PREFIX/bin/menu"
SSHDIR="$WORK/ssh"
mkdir -p "$SSHDIR/keys"
ssh-keygen -q -t ed25519 -N '' -f "$SSHDIR/host" </dev/null
ssh-keygen -q -t ed25519 -N '' -f "$SSHDIR/client" </dev/null

tag=$(od -An -N2 -tx2 /dev/urandom | tr -d ' ')
SHELL_USER="qls$tag"
FORCE_USER="qfc$tag"
MADE=()
SSHD_PID=
teardown() {
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
  if [ -n "$SSHD_PID" ]; then kill "$SSHD_PID" 2>/dev/null || true; fi
  local u
  for u in "${MADE[@]}"; do
    pkill -KILL -u "$u" 2>/dev/null || true
    wait_until 5 userdel "$u" 2>/dev/null || userdel -f "$u" 2>/dev/null || echo "could not remove user $u"
  done
  cleanup
}
trap teardown EXIT

add_user() {  # name shell
  local i home="$WORK/home-$1"
  for i in 1 2 3 4 5 6 7 8 9 10; do  # another test may hold the account files' lock
    if useradd -M -d "$home" -s "$2" "$1" 2>"$WORK/useradd.err"; then
      MADE+=("$1")
      # No password, but not locked: sshd refuses a locked account even a key.
      usermod -p '*' "$1"
      mkdir -p "$home"
      chown "$1:" "$home"
      chmod 755 "$home"
      cp "$SSHDIR/client.pub" "$SSHDIR/keys/$1"
      return 0
    fi
    sleep 0.5
  done
  cat "$WORK/useradd.err"
  return 1
}
if ! add_user "$SHELL_USER" "$MENU" || ! add_user "$FORCE_USER" /bin/sh; then
  skip "ssh login: useradd refused the throw-away users"
  finish
  exit 0
fi

# sshd's privilege separation directory, as the package makes it.
mkdir -p /run/sshd
chmod 755 /run/sshd
start_sshd() {
  local try
  for try in 1 2 3 4 5; do
    PORT=$((20000 + RANDOM % 40000))
    cat >"$SSHDIR/sshd_config" <<EOF
Port $PORT
ListenAddress 127.0.0.1
HostKey $SSHDIR/host
PidFile $SSHDIR/sshd.pid
AuthorizedKeysFile $SSHDIR/keys/%u
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitUserRC no
AllowTcpForwarding no
X11Forwarding no
AllowUsers $SHELL_USER $FORCE_USER
AcceptEnv LANG LC_* QUADRANT_ESC_DELAY QUADRANT_MOUSE
Subsystem sftp /usr/lib/openssh/sftp-server
Match User $FORCE_USER
  ForceCommand $MENU --login
EOF
    "$SSHD" -D -e -f "$SSHDIR/sshd_config" >>"$SSHDIR/sshd.log" 2>&1 &
    SSHD_PID=$!
    if wait_until 5 eval "ss -ltn 2>/dev/null | grep -q '127.0.0.1:$PORT ' || grep -q 'listening on 127.0.0.1 port $PORT' '$SSHDIR/sshd.log'"; then
      return 0
    fi
    kill "$SSHD_PID" 2>/dev/null || true
    SSHD_PID=
  done
  return 1
}
if ! start_sshd; then
  cat "$SSHDIR/sshd.log"
  skip "ssh login: sshd would not start here"
  finish
  exit 0
fi

SSH_OPTS=(-F /dev/null -i "$SSHDIR/client" -o IdentitiesOnly=yes -o BatchMode=yes
  -o StrictHostKeyChecking=no -o "UserKnownHostsFile=$SSHDIR/known_hosts" -o LogLevel=ERROR
  -p "$PORT")

# A login in tmux, the menu on the other end: the ssh client's pid in CLIENT.
ssh_login() {  # user
  E2E_ENV="QUADRANT_ESC_DELAY=150" start_command "$WORK" \
    "ssh ${SSH_OPTS[*]} -o SendEnv=QUADRANT_ESC_DELAY -tt $1@127.0.0.1"
}
client_pid() { ps -o pid= -o comm= --ppid "$(pane_pid)" | awk '$2 == "ssh" { print $1 }'; }
# The user's processes, but for the dead whose parent is gone: an init that does
# not reap orphans (a container's) keeps those as zombies, and they hold nothing.
user_processes() {
  ps -o pid=,ppid=,stat=,args= -u "$1" 2>/dev/null | awk '!($3 ~ /^Z/ && $2 == 1)' | tr '\n' ';' || true
}
session_files_of() {  # user: the batch and restart files on the user's U:
  ls "$WORK/home-$1/.local/state/quadrant" 2>/dev/null | grep -i -e '\.bat$' -e '\.rst$' || true
}

for user in "$SHELL_USER" "$FORCE_USER"; do
  kind=$([ "$user" = "$SHELL_USER" ] && echo "login shell" || echo "ForceCommand")

  ssh_login "$user"
  if ! wait_for "Change your password" 20; then
    check "$kind: the login menu over ssh" false
    tail -n 20 "$SSHDIR/sshd.log"
    continue
  fi
  echo "ok - $kind: the login menu over ssh"
  menu_pid=$(pgrep -u "$user" -x "menu|quadrant" | head -n 1 || true)
  check "$kind: QUADRANT_ESC_DELAY sent by the client reached the menu (AcceptEnv)" \
    eval 'tr "\0" "\n" <"/proc/$menu_pid/environ" | grep -qx QUADRANT_ESC_DELAY=150'
  check "$kind: no Command shell in it" not screen_has "Command shell"

  # An exit-mode run: the program makes way for the editor and comes back.
  send_keys b
  wait_for "File to edit"
  send_text "notes.txt"
  send_keys Enter
  check "$kind: exit mode, the restricted editor" wait_for "notes.txt" 15
  send_keys Escape
  send_text ':!id'
  send_keys Enter
  check "$kind: exit mode, the editor runs no command" eval 'wait_for "not allowed" && not screen_has "uid="'
  send_keys Escape
  send_text ':q!'
  send_keys Enter
  check "$kind: exit mode, back in the login menu" wait_for "Change your password" 20
  check "$kind: still a login menu after the re-entry" not screen_has "Command shell"

  # A shell-mode run in the sub-menu.
  send_keys f
  wait_for "Disk space"
  send_keys d
  check "$kind: shell mode, the run's output" wait_for "Press Enter to return to Quadrant" 15
  send_keys Enter
  check "$kind: shell mode, back in the menu" wait_for "Disk space"
  send_keys Escape
  wait_for "Change your password"

  send_keys /
  check "$kind: / keeps the system menu locked" \
    wait_for "Login menu: system menu locked until an administrator sets a system password"
  send_keys Enter
  check "$kind: no system menu" not screen_has "Add  Update"

  # Leaving the menu ends the login.
  send_keys Escape
  wait_for "Exit Quadrant"
  send_keys y
  check "$kind: leaving the menu ends the login, status 0" test "$(command_status 15)" = 0

  # No shell through a command.
  out=$(ssh "${SSH_OPTS[@]}" "$user@127.0.0.1" id 2>&1 </dev/null) && status=0 || status=$?
  check "$kind: ssh host id is refused with status 1 [$status: $out]" \
    eval '[ "$status" = 1 ] && ! grep -q "uid=" <<<"$out"'
  out=$(ssh "${SSH_OPTS[@]}" -t "$user@127.0.0.1" sh 2>&1 </dev/null) && status=0 || status=$?
  check "$kind: ssh -t host sh is refused with status 1 [$status]" test "$status" = 1
  out=$(printf 'ls\n' | sftp -q -b - -F /dev/null -i "$SSHDIR/client" -o IdentitiesOnly=yes \
    -o BatchMode=yes -o StrictHostKeyChecking=no -o "UserKnownHostsFile=$SSHDIR/known_hosts" \
    -P "$PORT" "$user@127.0.0.1" 2>&1) && status=0 || status=$?
  check "$kind: sftp gets nothing [$status]" test "$status" != 0
  echo payload >"$WORK/payload"
  scp -q -O -F /dev/null -i "$SSHDIR/client" -o IdentitiesOnly=yes -o BatchMode=yes \
    -o StrictHostKeyChecking=no -o "UserKnownHostsFile=$SSHDIR/known_hosts" -P "$PORT" \
    "$WORK/payload" "$user@127.0.0.1:payload" </dev/null >/dev/null 2>&1 && status=0 || status=$?
  check "$kind: scp (its old protocol, a command) copies nothing [$status]" \
    eval '[ "$status" != 0 ] && [ ! -e "$WORK/home-$user/payload" ]'

  # A killed client: the menu on the other end ends, and leaves nothing.
  ssh_login "$user"
  wait_for "Change your password" 20
  send_keys f
  wait_for "Disk space"
  pid=$(client_pid)
  kill -KILL "$pid"
  check "$kind: a killed client leaves no process of the user [$(user_processes "$user")]" \
    wait_until 15 test -z "$(user_processes "$user")"
  check "$kind: a killed client leaves no session file [$(session_files_of "$user")]" \
    test -z "$(session_files_of "$user")"
done

check "sshd logged no fault of its own" not grep -qi -e 'fatal' "$SSHDIR/sshd.log"
finish
