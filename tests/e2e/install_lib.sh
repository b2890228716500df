# Helpers for the tests of an installed Quadrant (source after lib.sh): the build's
# own install rules into a temporary prefix, and a start from any directory.
BUILD_DIR=$(dirname "$QUADRANT_BIN")
PREFIX="$WORK/prefix"

install_prefix() {  # [prefix]
  local prefix=${1:-$PREFIX}
  if ! cmake --install "$BUILD_DIR" --prefix "$prefix" >"$WORK/install.log" 2>&1; then
    cat "$WORK/install.log"
    echo "FAILED - cmake --install"
    exit 1
  fi
}

skip() { echo "skip - $1"; }

# A shell in tmux (E2E_SHELL: the command that starts it, default bash; E2E_ENV:
# more variables), then a command line run in a directory; the shell prints
# "exit=N" when it ends.
start_command() {  # dir command-line
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
  STARTS=$((${STARTS:-0} + 1))
  SOCKET="$WORK/tmux.$STARTS.sock"
  tmux -S "$SOCKET" -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 \
    "${E2E_SHELL:-} env -u COLORTERM -u NO_COLOR PS1='e2e\$ ' TERM=xterm-256color ${E2E_ENV:-} bash --norc --noprofile"
  tmux -S "$SOCKET" set-option -t "$SESSION" status off >/dev/null
  send_line "cd '$1'"
  send_line "clear; $2; echo \"exit=\$?\""
}

# The shell's marker, once the command has ended: its status.
command_status() {  # [seconds]
  if ! wait_until "${1:-10}" exit_shown; then
    echo "--- screen while waiting for the command to end" >&2
    screen_text >&2
    return 1
  fi
  screen_text | grep -o 'exit=[0-9][0-9]*' | tail -n 1 | cut -d= -f2
}

# The terminal's mouse reporting as tmux keeps it for the pane: 1 on, 0 off.
mouse_reporting() { pane_format '#{mouse_any_flag}'; }
mouse_is() { [ "$(mouse_reporting)" = "$1" ]; }

# Octal mode and owner name of a file.
mode_of() { stat -c %a "$1"; }
owner_of() { stat -c %U "$1"; }
