#!/usr/bin/env bash
# Signals that end the program: each one restores the terminal first (modes,
# cursor, alternate screen, bracketed paste) and then ends the program with the
# signal's own status (SIGTERM, SIGHUP, SIGINT and SIGPIPE after the orderly end). A terminal found raw (an earlier
# run killed by SIGKILL) is left sane at the end, not raw.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

install_quadrant

# An interactive shell puts its own modes back after a job killed by a signal, so
# the modes the program left are recorded by a wrapper before the shell can.
# RUNS=2 runs the program twice in a row (nothing in between repairs the modes).
LEFT="$WORK/stty.left"
cat >"$WORK/run.sh" <<EOF
#!/bin/sh
ulimit -c 0
"\$@"
status=\$?
if [ "\${RUNS:-1}" = 2 ]; then "\$@"; status=\$?; fi
stty -a > "$LEFT"
exit \$status
EOF
chmod +x "$WORK/run.sh"

# Processes of the pane's session: the program runs under the wrapper.
session_quadrant() { ps -o pid= -o comm= -s "$(pane_pid)" 2>/dev/null | awk '$2 == "quadrant" { print $1 }'; }
left_as_before() {
  wait_until 10 test -s "$LEFT" || return 1
  if cmp -s "$WORK/stty.before" "$LEFT"; then return 0; fi
  diff "$WORK/stty.before" "$LEFT" >&2 || true
  return 1
}
# What the program sent last, from its last entry to the alternate screen on:
# bracketed paste off, the cursor shown, the alternate screen left.
modes_sent_off() {
  perl -0777 -ne 'my $i = rindex($_, "\e[?1049h"); exit 1 if $i < 0; $_ = substr($_, $i);
                  exit((/\e\[\?2004l/ && /\e\[\?25h/ && /\e\[\?1049l/) ? 0 : 1)' "$E2E_LOG"
}
normal_screen() {
  [ "$(pane_format '#{alternate_on}')" = 0 ] && [ "$(pane_format '#{cursor_flag}')" = 1 ] &&
    screen_text | grep -q '^e2e\$ *$'
}

start_wrapped() {  # term
  rm -f "$LEFT"
  E2E_LOG="$WORK/pane.$((${STARTS:-0} + 1)).log"
  E2E_PREFIX="$WORK/run.sh" start_quadrant "$1"
  wait_for "F1=Help  Quadrant" 15 >/dev/null && wait_until 10 test -n "$(session_quadrant)"
}

# Signals whose default action ends the process, and their usual exit status.
# The faults (SEGV, BUS, FPE, ILL) may end through a sanitizer's report in the
# checked build: there only a failure status is asked for.
for sig in TERM HUP INT PIPE USR1 USR2 ALRM VTALRM XCPU XFSZ TRAP QUIT ABRT SYS PROF IO PWR STKFLT RTMIN RTMIN+5 \
  RTMAX SEGV BUS FPE ILL; do
  expected=$((128 + $(kill -l "$sig")))
  check "SIG$sig: the demo menu comes up" start_wrapped xterm-256color
  pid=$(session_quadrant)
  if [ -n "$pid" ]; then kill -s "$sig" "$pid"; fi
  status=$(wait_exit 15 || echo none)
  case $sig in
    SEGV | BUS | FPE | ILL)
      check "SIG$sig ends the program with a failure status (got $status)" \
        eval '[ "$status" != none ] && [ "$status" != 0 ]' ;;
    *)
      check "SIG$sig ends the program with its usual status $expected (got $status)" \
        test "$status" = "$expected" ;;
  esac
  check "SIG$sig: stty -a as the program left it is as before" left_as_before
  check "SIG$sig: the alternate screen left, the cursor shown, the prompt back" \
    wait_until 5 normal_screen
  check "SIG$sig: bracketed paste turned off before leaving" modes_sent_off
done

check "linux: the demo menu comes up" start_wrapped linux
pid=$(session_quadrant)
if [ -n "$pid" ]; then kill -s USR1 "$pid"; fi
status=$(wait_exit 15 || echo none)
check "linux: SIGUSR1 ends the program with status 138 (got $status)" test "$status" = 138
check "linux: after SIGUSR1 stty -a is as before and the cursor shown" \
  eval 'left_as_before && [ "$(pane_format "#{cursor_flag}")" = 1 ]'

# A real-time signal ignored where the program was started stays ignored: the menu
# goes on, and Esc then Y leaves it as usual.
cat >"$WORK/ignoring.sh" <<EOF
#!/bin/sh
trap '' $(kill -l RTMIN+3)
exec "$WORK/run.sh" "\$@"
EOF
chmod +x "$WORK/ignoring.sh"
E2E_PREFIX="$WORK/ignoring.sh" start_quadrant xterm-256color
check "ignored SIGRTMIN+3: the demo menu comes up" \
  eval 'wait_for "F1=Help  Quadrant" 15 >/dev/null && wait_until 10 test -n "$(session_quadrant)"'
pid=$(session_quadrant)
if [ -n "$pid" ]; then kill -s RTMIN+3 "$pid"; fi
sleep 0.5
check "ignored SIGRTMIN+3: the program is still there" eval '[ -n "$pid" ] && kill -0 "$pid"'
send_keys Escape
check "ignored SIGRTMIN+3: Esc asks to quit" wait_for "Exit Quadrant (Y/N/Esc)?" 15
send_text y
status=$(wait_exit 15 || echo none)
check "ignored SIGRTMIN+3: the program leaves with status 0 (got $status)" test "$status" = 0

# A terminal found raw at start-up (in the modes a killed run leaves) is handed
# back sane.
E2E_PREFIX="stty -icanon -echo -isig -iexten -icrnl -ixon -opost min 1 time 0;" \
  start_quadrant xterm-256color
check "found raw: the demo menu comes up" wait_for "F1=Help  Quadrant" 15
check "found raw: Esc then Y leaves" quit_quadrant
check "found raw: stty -a afterwards is sane, as before the raw modes" terminal_restored

# The same after a run killed by SIGKILL: the next run finds its raw modes.
E2E_ENV="RUNS=2" start_wrapped xterm-256color
killed=$(session_quadrant)
if [ -n "$killed" ]; then kill -s KILL "$killed"; fi
second_run() { local now; now=$(session_quadrant); [ -n "$now" ] && [ "$now" != "$killed" ]; }
check "after SIGKILL: the next run comes up" wait_until 15 second_run
send_keys Escape
check "after SIGKILL: the next run asks to quit" wait_for "Exit Quadrant (Y/N/Esc)?" 15
send_text y
status=$(wait_exit 15 || echo none)
check "after SIGKILL: the next run leaves with status 0 (got $status)" test "$status" = 0
check "after SIGKILL: the next run leaves the terminal sane, as before" left_as_before

finish
