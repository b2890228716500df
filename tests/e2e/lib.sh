# Helpers for end-to-end tests: the built program in a real terminal (tmux, 80 x 25).
# Usage in a test: source lib.sh "$@"  (arguments: quadrant binary, mnutool, demo dir)
set -euo pipefail

QUADRANT_BIN=$1
MNUTOOL=$2
DEMO_DIR=$3
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d /tmp/quadrant-e2e.XXXXXX)
SOCKET="$WORK/tmux.sock"
SESSION=q
FAILURES=0

cleanup() {
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A fresh installation: the program beside the demo menus (or none with "empty").
install_quadrant() {
  INSTALL="$WORK/install"
  rm -rf "$INSTALL"
  mkdir -p "$INSTALL"
  cp "$QUADRANT_BIN" "$INSTALL/quadrant"
  if [ "${1:-demo}" = demo ]; then cp "$DEMO_DIR"/*.MNU "$INSTALL/"; fi
  if [ "${1:-demo}" = demo ] && ls "$DEMO_DIR"/*.KYS >/dev/null 2>&1; then
    cp "$DEMO_DIR"/*.KYS "$INSTALL/"
  fi
}

# A menu from its text form into the installation.
add_menu() {  # name text
  printf '%s\n' "$2" >"$WORK/menu.txt"
  "$MNUTOOL" to-mnu "$WORK/menu.txt" "$INSTALL/$1"
}

# Starts a shell in tmux with TERM set, then runs the program in it.
# The shell prints a marker with the exit status when the program ends.
start_quadrant() {  # term [args...]
  local term=$1
  shift
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
  tmux -S "$SOCKET" -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 \
    "env TERM=$term ${E2E_ENV:-} bash --norc --noprofile"
  tmux -S "$SOCKET" set-option -t "$SESSION" status off >/dev/null
  tmux -S "$SOCKET" set-window-option -t "$SESSION" aggressive-resize off >/dev/null 2>&1 || true
  send_line "stty -a > $WORK/stty.before; cd $INSTALL"
  send_line "clear; ./quadrant $*; echo \"exit=\$?\"; stty -a > $WORK/stty.after"
}

send_line() { tmux -S "$SOCKET" send-keys -t "$SESSION" -l "$1"; tmux -S "$SOCKET" send-keys -t "$SESSION" Enter; }
send_keys() { tmux -S "$SOCKET" send-keys -t "$SESSION" "$@"; }
send_text() { tmux -S "$SOCKET" send-keys -t "$SESSION" -l "$1"; }
screen_text() { tmux -S "$SOCKET" capture-pane -t "$SESSION" -p; }
screen_escapes() { tmux -S "$SOCKET" capture-pane -t "$SESSION" -p -e; }
screen_row() { screen_text | sed -n "$1p"; }
pane_pid() { tmux -S "$SOCKET" display-message -t "$SESSION" -p '#{pane_pid}'; }

# Waits until the screen shows a text (fixed string), up to a few seconds.
wait_for() {  # text [seconds]
  local text=$1 limit=${2:-5} i=0
  while [ $i -lt $((limit * 20)) ]; do
    if screen_text | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
    i=$((i + 1))
  done
  echo "--- screen while waiting for: $text" >&2
  screen_text >&2
  return 1
}

# Waits until a text is gone from the screen.
wait_gone() {  # text [seconds]
  local text=$1 limit=${2:-5} i=0
  while [ $i -lt $((limit * 20)) ]; do
    if ! screen_text | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
    i=$((i + 1))
  done
  echo "--- screen while waiting for the end of: $text" >&2
  screen_text >&2
  return 1
}

check() {  # description command...
  local what=$1
  shift
  if "$@"; then
    echo "ok - $what"
  else
    echo "FAILED - $what"
    FAILURES=$((FAILURES + 1))
  fi
}

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
