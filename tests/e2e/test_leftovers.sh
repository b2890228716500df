#!/usr/bin/env bash
# A session that ends without its way out leaves its batch and restart file (the
# restart file holds the input history and the variables): a hang-up (the
# terminal closed) during an exit-mode run. The next start takes them away; a
# live session's files stay, in another terminal of the same user.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer
HANGING="sleep 63.$$"

install_quadrant empty
make_saved "$INSTALL/quadrant"
add_menu MAIN.MNU "type: alpha
title: Leftovers Main
selection: Exit sleep
prompt: Word?
command: $HANGING
selection: Shell sleep
mode: shell
command: $HANGING"

main_menu() { wait_for "Leftovers Main" "${1:-10}"; }
no_session_files() { [ -z "$(session_files bat)$(session_files rst)" ]; }
# A pane of its own whose shell runs the program, on a socket of its own.
start_pane() {  # name
  tmux -S "$WORK/$1.sock" -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 \
    "env -u COLORTERM -u NO_COLOR TERM=xterm bash --norc --noprofile -c 'cd $INSTALL && exec ./quadrant'"
}
in_pane() { local name=$1; shift; SOCKET="$WORK/$name.sock" "$@"; }
trap 'tmux -S "$WORK/one.sock" kill-server 2>/dev/null || true; tmux -S "$WORK/two.sock" kill-server 2>/dev/null || true; cleanup' EXIT

# 1. The hang-up during the exit-mode run's sleep: both files stay behind.
start_pane one
in_pane one main_menu >/dev/null
in_pane one send_keys a
in_pane one wait_for "Word?" >/dev/null
in_pane one send_text "secret-word"
in_pane one send_keys Enter
check "the exit-mode run sleeps" wait_until 8 pgrep -f "$HANGING" >/dev/null
tmux -S "$WORK/one.sock" kill-server
check "the hang-up ends the run" wait_until 5 not pgrep -f "$HANGING"
check "the batch and the restart file are left behind" \
  eval '[ -n "$(session_files bat)" ] && [ -n "$(session_files rst)" ]'
check "the restart file holds the typed text" grep -q "secret-word" $(session_files rst) /dev/null
left=$(session_files bat; session_files rst)

# 2. A live session of the same user in another terminal, in a shell-mode run.
start_pane two
in_pane two main_menu >/dev/null
in_pane two send_keys b
check "the other session's run sleeps" wait_until 8 pgrep -f "$HANGING" >/dev/null
live=$(session_files bat | grep -vxF "$left" || true)
check "the other session has its batch" test -n "$live"

# 3. A new start and quit: the files of the session that is over are gone, the
# live session's batch stays.
start_quadrant xterm
check "a new start shows the menu" main_menu
check "it quits" quit_quadrant
all_gone() { local f; for f in "$@"; do [ ! -e "$f" ] || return 1; done; }
check "nothing of the hung-up session is left" all_gone $left
check "the live session's batch stays" test -e "$live"
two=$(in_pane two pane_pid)
tmux -S "$WORK/two.sock" kill-server
gone() { ! kill -0 "$1" 2>/dev/null || ps -o stat= -p "$1" | grep -q '^Z'; }
check "the other session ends at its hang-up" eval 'wait_until 5 not pgrep -f "$HANGING" && wait_until 8 gone "$two"'
check "taking its own batch away" wait_until 5 test ! -e "$live"

# 4. A hang-up during a shell-mode run ends the program the orderly way: it takes
# its own batch away.
start_quadrant xterm
check "the next start shows the menu" main_menu
check "and quits" quit_quadrant
check "no session file is left at all" no_session_files

finish
