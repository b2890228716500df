#!/usr/bin/env bash
# One installation, several users (throw-away accounts, one with a long name
# holding "."): each makes a personal setup (/I saves it) and runs a selection in
# exit mode. Each user's files are private and their own, nobody reads another's,
# and the shared files stay as installed. Needs root, useradd and runuser.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
source "$E2E_DIR/install_lib.sh"

if [ "$(id -u)" != 0 ] || ! command -v useradd >/dev/null || ! command -v runuser >/dev/null; then
  skip "many users: needs root with useradd and runuser to make throw-away users"
  finish
  exit 0
fi

# Others must reach the installation below the test's directory.
chmod 755 "$WORK"
install_prefix
LIB="$PREFIX/lib/quadrant"
shared_sums() { (cd "$LIB" && ls -laR . && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
shared_sums >"$WORK/shared.before"

# The editor of the exit-mode run: lists what U: holds while the batch runs.
cat >"$WORK/editor" <<'EDITOR'
#!/bin/sh
stat -c '%a %U %n' "$HOME/.local/state/quadrant"/* >"$HOME/during.txt"
EDITOR
chmod 755 "$WORK/editor"

tag=$(od -An -N2 -tx2 /dev/urandom | tr -d ' ')
NAMES=("qe2e$tag" "quadrant.e2e.user.$tag")
MADE=()
remove_users() {
  local u
  # An account still running a process is not removed: the panes go first.
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
  for u in "${MADE[@]}"; do
    # Its hung-up processes may take a moment to end.
    wait_until 5 userdel "$u" 2>/dev/null || userdel -f "$u" 2>/dev/null ||
      echo "could not remove user $u"
  done
}
trap 'remove_users; cleanup' EXIT
add_user() {  # name home
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do  # another test may hold the account files' lock
    if useradd -M -d "$2" -s /bin/sh "$1" 2>"$WORK/useradd.err"; then
      MADE+=("$1")
      return 0
    fi
    sleep 0.5
  done
  cat "$WORK/useradd.err"
  return 1
}

for u in "${NAMES[@]}"; do
  home="$WORK/home-$u"
  if ! add_user "$u" "$home"; then
    skip "many users: useradd refused $u"
    finish
    exit 0
  fi
  # A home others may look into: only U: itself keeps them out.
  mkdir -p "$home"
  chown "$u:" "$home"
  chmod 755 "$home"
done

for u in "${NAMES[@]}"; do
  home="$WORK/home-$u"
  state="$home/.local/state/quadrant"
  E2E_SHELL="runuser -u $u --" E2E_ENV="HOME=$home EDITOR=$WORK/editor" \
    start_command "$home" "$PREFIX/bin/menu /I"
  wait_for "re-intialized"
  send_keys Enter
  wait_for "Files in a directory"
  check "$u: the personal setup saved on U: (0600, the user's)" \
    eval '[ "$(mode_of "$state/qx.set" 2>/dev/null)" = 600 ] && [ "$(owner_of "$state/qx.set")" = "$u" ]'
  check "$u: U: is the user's alone (0700)" \
    eval '[ "$(mode_of "$state")" = 700 ] && [ "$(owner_of "$state")" = "$u" ]'
  send_keys b
  wait_for "File to edit"
  send_text "notes.txt"
  send_keys Enter
  wait_until 20 test -s "$home/during.txt" || true
  wait_for "Files in a directory" 20
  check "$u: the exit-mode run came back" wait_bar "B Edit a file"
  check "$u: during the run the batch was on U:, 0600 and the user's [$(tr '\n' ' ' <"$home/during.txt" 2>/dev/null)]" \
    grep -qE "^600 $u .*/qx-[0-9a-f]+\.bat$" "$home/during.txt"
  check "$u: every file on U: during the run was the user's, 0600" \
    eval '! grep -vqE "^600 $u " "$home/during.txt"'
  send_keys Escape
  wait_for "Exit Quadrant"
  send_keys y
  check "$u: quitting, status 0" test "$(command_status)" = 0
  check "$u: nothing of the session left on U:" \
    test -z "$(ls "$state" | grep -i -e '\.bat$' -e '\.rst$')"
done

first=${NAMES[0]} second=${NAMES[1]}
check "$second cannot read $first's setup" not runuser -u "$second" -- cat "$WORK/home-$first/.local/state/quadrant/qx.set" 2>/dev/null
check "$first cannot list $second's U:" not runuser -u "$first" -- ls "$WORK/home-$second/.local/state/quadrant" 2>/dev/null
shared_sums >"$WORK/shared.after"
check "the shared files are as installed" cmp -s "$WORK/shared.before" "$WORK/shared.after"

# A setup that is not personal, in a program file the user may not change: the
# save goes to the user's own setup file instead of failing.
# As an administrator changes the shared setup: in a copy renamed over the program.
set_shared() {
  cp -p "$LIB/quadrant" "$LIB/quadrant.new" && "$LIB/setuptrailer" set "$LIB/quadrant.new" "$@" &&
    mv "$LIB/quadrant.new" "$LIB/quadrant"
}
set_shared TempFileName=QUADRANX
shared_sums >"$WORK/shared.before"
E2E_SHELL="runuser -u $first --" E2E_ENV="HOME=$WORK/home-$first" \
  start_command "$WORK/home-$first" "$PREFIX/bin/menu /I"
check "a shared program file: the save is not refused" wait_for "re-intialized"
check "a shared program file: no message 903" not screen_has "could not be saved"
check "a shared program file: the setup saved on U: instead, the user's" \
  eval '[ "$(owner_of "$WORK/home-$first/.local/state/quadrant/quadranx.set" 2>/dev/null)" = "$first" ]'
shared_sums >"$WORK/shared.after"
check "a shared program file: unchanged" cmp -s "$WORK/shared.before" "$WORK/shared.after"

# A U: that others may write is refused, with the reason.
set_shared TempFileName=U:QX
state="$WORK/home-$first/.local/state/quadrant"
chmod 777 "$state"
E2E_SHELL="runuser -u $first --" E2E_ENV="HOME=$WORK/home-$first" \
  start_command "$WORK/home-$first" "$PREFIX/bin/menu"
status=$(command_status 20 || echo none)
check "a U: writable by others: the start is refused (status $status)" \
  eval '[ "$status" != 0 ] && [ "$status" != none ]'
check "a U: writable by others: the reason is told" wait_for "written by others" 5
chmod 700 "$state"

# Without a usable HOME (unset, empty, relative: cron and some service managers
# start so) U: is below the home directory the password file gives.
for how in "env -u HOME" "env HOME=" "env HOME=home"; do
  rm -f "$state/qx.set"
  E2E_SHELL="runuser -u $first --" E2E_ENV="HOME=$WORK/home-$first" \
    start_command "$WORK/home-$first" "$how $PREFIX/bin/menu /I"
  check "$how: the start works, with U: below the password file's home" \
    eval 'wait_for "re-intialized" 20 && [ "$(owner_of "$state/qx.set" 2>/dev/null)" = "$first" ]'
  send_keys Enter
  wait_for "Files in a directory" >/dev/null || true
  send_keys Escape
  wait_for "Exit Quadrant" >/dev/null || true
  send_keys y
  check "$how: quitting, status 0" test "$(command_status)" = 0
done
# A user the password file does not know, without HOME: one line that names HOME
# and the user, and status 1.
nobody=54321
while getent passwd "$nobody" >/dev/null; do nobody=$((nobody + 1)); done
start_command "$WORK" "env -u HOME -u XDG_STATE_HOME setpriv --reuid=$nobody --regid=$nobody --clear-groups $PREFIX/bin/menu"
status=$(command_status 20 || echo none)
said="quadrant: HOME is not set and the password file gives no home directory for user id $nobody: set HOME to your home directory"
check "no HOME and no home directory: status 1 (got $status)" test "$status" = 1
# The lines the program printed: all the cleared screen shows before the marker.
printed() { tmux -S "$SOCKET" capture-pane -t "$SESSION" -p -J | sed '/^exit=/,$d' | grep -v '^ *$'; }
check "no HOME and no home directory: one line says so [$said]" eval '[ "$(printed)" = "$said" ]'

finish
