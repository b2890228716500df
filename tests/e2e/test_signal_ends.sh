#!/usr/bin/env bash
# Every signal whose default action ends a process, at a prompt, in a form, during
# a shell-mode run and during an exit-mode run, with the program started from an
# interactive bash: the terminal comes back as it was, the status is the signal's
# (128 + N), no process of the run is left, and nothing stays stopped (SIGINT and
# SIGQUIT during an exit-mode run are the keys' way back to the menu). Also Ctrl-Z
# during a shell-mode pipeline into less: nothing of it stays stopped.
# PLACES (words: prompt form shell exit) and SIGNALS narrow the table; SKIP_PAGER=1
# leaves out the pager.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer
# Sleeps of this test alone, so that pgrep finds no other test's.
SHELL_SLEEP="sleep 61.$$"
EXIT_SLEEP="sleep 62.$$"

install_quadrant empty
make_saved "$INSTALL/quadrant"
add_menu MAIN.MNU "type: alpha
title: Ends Main
selection: Prompt
prompt: Name?
mode: shell
command: true
selection: Shell sleep
mode: shell
command: $SHELL_SLEEP
selection: Exit sleep
command: $EXIT_SLEEP
selection: Pager
mode: shell
command: seq 1 5000 | less"

# The modes the program left, recorded before the interactive shell repairs them.
# The wrapper shares the program's process group, which an exit-mode run's
# watcher hangs up once the run's shell has ended: it keeps out of that.
LEFT="$WORK/stty.left"
cat >"$WORK/run.sh" <<EOF
#!/bin/sh
ulimit -c 0
trap '' HUP
"\$@"
status=\$?
stty -a > "$LEFT"
exit \$status
EOF
chmod +x "$WORK/run.sh"

# The program under the wrapper: the one process of the pane's session named so
# (an exit-mode run keeps its process id, as the shell running the batch).
wrapped_quadrant() { ps -o pid= -o comm= -s "$(pane_pid)" 2>/dev/null | awk '$2 == "quadrant" { print $1 }'; }
left_as_before() { wait_until 10 test -s "$LEFT" && cmp -s "$WORK/stty.before" "$LEFT"; }
normal_screen() {
  [ "$(pane_format '#{alternate_on}')" = 0 ] && [ "$(pane_format '#{cursor_flag}')" = 1 ]
}
# No process of the pane's session is stopped, and the shell reported no stop.
nothing_stopped() {
  ! ps -o stat= -s "$(pane_pid)" 2>/dev/null | grep -q '^T' && ! screen_has "Stopped"
}
run_gone() { ! pgrep -f "$SHELL_SLEEP" >/dev/null && ! pgrep -f "$EXIT_SLEEP" >/dev/null; }

BAR="Add  Update  Delete  Copy  Transfer  Menu  Keys  Setup  Run  Exit  Quit"
FOOTER="Use Tab, Enter and arrow keys to move cursor.  F3=Accept  F10=Abort"

# Brings the program to the place; true when it is there.
reach() {  # place
  case $1 in
    prompt) send_keys a && wait_for "Name?" >/dev/null ;;
    form)
      send_text "/" && wait_for "$BAR" >/dev/null && send_keys Enter &&
        wait_for "Add after current selection" >/dev/null && send_keys Enter &&
        wait_for "$FOOTER" >/dev/null ;;
    shell) send_keys b && wait_until 8 pgrep -f "$SHELL_SLEEP" >/dev/null ;;
    exit) send_keys c && wait_until 8 pgrep -f "$EXIT_SLEEP" >/dev/null ;;
  esac
}

TABLE=""
for place in ${PLACES:-prompt form shell exit}; do
  for sig in ${SIGNALS:-HUP INT QUIT TERM PIPE USR1 USR2 ALRM VTALRM PROF XCPU XFSZ TRAP ABRT SYS \
    IO PWR STKFLT RTMIN RTMAX SEGV BUS FPE ILL}; do
    expected=$((128 + $(kill -l "$sig")))
    rm -f "$LEFT"
    keys=no  # the keys' signals during an exit-mode run: without the wrapper
    if [ "$place" = exit ] && { [ "$sig" = INT ] || [ "$sig" = QUIT ]; }; then keys=yes; fi
    if [ $keys = yes ]; then
      start_quadrant xterm-256color
      session_quadrant() { quadrant_pid; }
    else
      E2E_PREFIX="$WORK/run.sh" start_quadrant xterm-256color
      session_quadrant() { wrapped_quadrant; }
    fi
    if ! wait_for "Ends Main" 15 >/dev/null || ! wait_until 10 test -n "$(session_quadrant)"; then
      check "$place SIG$sig: the menu comes up" false
      continue
    fi
    pid=$(session_quadrant)
    if ! reach "$place"; then
      check "$place SIG$sig: the $place is reached" false
      continue
    fi
    if [ $keys = yes ]; then
      # Ctrl-C and Ctrl-\ during an exit-mode run end its command and come back to
      # the menu (the batch's way back): sent to the run's group as the keys send them.
      kill -s "$sig" -- "-$(ps -o pgid= -p "$pid" | tr -d ' ')"
      back=no
      wait_for "Ends Main" 15 >/dev/null && wait_until 5 run_gone && nothing_stopped && back=yes
      check "$place SIG$sig (the keys' signal, to the run's group): the run ends and the menu comes back ($back)" \
        test "$back" = yes
      check "$place SIG$sig: then the program quits, the terminal as before" \
        eval 'quit_quadrant && terminal_restored'
      session_quadrant() { wrapped_quadrant; }
      TABLE+=$(printf '%-7s %-8s %6s %6s %8s %5s %7s' "$place" "SIG$sig" back "$back" - - -)$'\n'
      continue
    fi
    kill -s "$sig" "$pid"
    status=$(wait_exit 15 || echo none)
    case $sig in
      # A sanitizer's report may end a fault in the checked build.
      SEGV | BUS | FPE | ILL) good_status() { [ "$status" != none ] && [ "$status" != 0 ]; } ;;
      *) good_status() { [ "$status" = "$expected" ]; } ;;
    esac
    restored=no gone=no unstopped=no
    left_as_before && wait_until 5 normal_screen && restored=yes
    wait_until 5 run_gone && gone=yes
    nothing_stopped && unstopped=yes
    check "$place SIG$sig: status $expected (got $status), terminal restored ($restored), no process of the run left ($gone), nothing stopped ($unstopped)" \
      eval 'good_status && [ $restored$gone$unstopped = yesyesyes ]'
    TABLE+=$(printf '%-7s %-8s %6s %6s %8s %5s %7s' "$place" "SIG$sig" "$expected" "$status" \
      "$restored" "$gone" "$unstopped")$'\n'
    pkill -f "$SHELL_SLEEP" 2>/dev/null || true
    pkill -f "$EXIT_SLEEP" 2>/dev/null || true
  done
done
printf '%-7s %-8s %6s %6s %8s %5s %7s\n' place signal wanted status restored gone running
printf '%s' "$TABLE"

# Ctrl-Z while less shows a shell-mode pipeline: less stops itself a moment after
# the rest of the run; it is continued all the same, and q leaves it.
if [ -z "${SKIP_PAGER:-}" ] && ! command -v less >/dev/null; then
  skip "Ctrl-Z in a pager: less is not installed"
elif [ -z "${SKIP_PAGER:-}" ]; then
  pager_line() { screen_text | grep -qxE -- "$1 *"; }
  for try in 1 2 3 4 5 6; do
    start_quadrant xterm-256color
    wait_for "Ends Main" 15 >/dev/null || true
    send_keys d
    # less shows the line "24" (the clock's seconds may hold a 24 too): only then is
    # the Ctrl-Z the pager's, not one that meets the run on its way to the terminal.
    wait_until 8 pager_line 24 || true
    send_keys C-z
    sleep 0.5
    check "try $try: after Ctrl-Z nothing of the pipeline stays stopped" wait_until 5 nothing_stopped
    send_text q
    check "try $try: q leaves less and the menu comes back" wait_for "Ends Main" 10
    check "try $try: the program quits" quit_quadrant
  done
fi

finish
