#!/usr/bin/env bash
# Without a terminal, or with one that cannot place the cursor (TERM=dumb): the
# program says so in one line and fails; the parameter help needs no terminal. A
# terminal unknown to the program that answers the cursor query is used.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

install_quadrant
OUT="$WORK/out.txt"

HELP="Quadrant has the following parameters:

. Menu name to start at.
. /M - Batch file that invoked Quadrant (ex. /Mmenu).
. /I - Initialize setup.
. /K - Initial key(s) entry (ex. /Ka1, enters 'a' then '1').
       NOTE: @?, where ? is A through Z, denotes programmable key
             and @@ represents a single @ sign."

# One line that says a terminal is needed, nothing else.
one_clear_line() {  # file
  [ "$(wc -l <"$1")" -eq 1 ] && grep -qi "terminal" "$1" &&
    ! grep -q $'\e' "$1"
}

run_plain() {  # stdin-file args...: runs the program without tmux; sets STATUS
  local input=$1
  shift
  STATUS=0
  (cd "$INSTALL" && timeout 20 ./quadrant "$@" <"$input" >"$OUT" 2>&1) || STATUS=$?
}

run_plain /dev/null
check "stdin and stdout not a terminal: exits non-zero (status $STATUS)" \
  eval '[ "$STATUS" -ne 0 ] && [ "$STATUS" -ne 124 ]'
check "stdin and stdout not a terminal: one clear line [$(head -c 200 "$OUT")]" one_clear_line "$OUT"

# stdout a pipe only: the line goes there, and the terminal is left as it was.
start_quadrant xterm-256color ">$OUT"
status=$(wait_exit 20 || echo none)
check "stdout not a terminal (stdin is): exits non-zero (status $status)" \
  eval '[ "$status" != none ] && [ "$status" -ne 0 ]'
check "stdout not a terminal: one clear line in the output [$(head -c 200 "$OUT")]" \
  one_clear_line "$OUT"
check "stdout not a terminal: stty -a unchanged and no alternate screen" \
  eval 'terminal_restored && [ "$(pane_format "#{alternate_on}")" = 0 ]'

# stdin not a terminal, stdout is: the line shows on the screen.
start_quadrant xterm-256color "</dev/null"
status=$(wait_exit 20 || echo none)
check "stdin not a terminal (stdout is): exits non-zero (status $status)" \
  eval '[ "$status" != none ] && [ "$status" -ne 0 ]'
check "stdin not a terminal: one line about the terminal on the screen" \
  eval '[ "$(screen_text | grep -v "^exit=\|^e2e\\$\|^$" | wc -l)" -eq 1 ] &&
        screen_text | grep -qi terminal'
check "stdin not a terminal: stty -a unchanged" terminal_restored

# TERM=dumb: the same one-line refusal, and no full-screen sequence is sent.
DUMB_LOG="$WORK/dumb.log"
E2E_LOG=$DUMB_LOG start_quadrant dumb
status=$(wait_exit 20 || echo none)
check "TERM=dumb: exits non-zero (status $status)" \
  eval '[ "$status" != none ] && [ "$status" -ne 0 ]'
check "TERM=dumb: one line says a terminal that can place the cursor is needed" \
  eval '[ "$(screen_text | grep -c "Quadrant needs a terminal that can place the cursor (TERM=dumb)\.")" -eq 1 ]'
# The sequences of a full-screen start: alternate screen, cursor, wrap, paste, clear.
full_screen_sent() { grep -qaE $'\e\\[(\\?1049h|\\?25l|\\?7l|\\?2004h|2J)' "$DUMB_LOG"; }
check "TERM=dumb: no alternate screen, no cursor or mode sequences sent" \
  eval '! full_screen_sent && [ "$(pane_format "#{alternate_on}")" = 0 ]'
check "TERM=dumb: stty -a unchanged" terminal_restored

# A TERM the program does not know: tmux answers where the cursor is, so it runs.
start_quadrant quadrant-e2e-unknown
check "an unknown TERM whose terminal answers the cursor query: the menu comes up" \
  wait_for "F1=Help  Quadrant" 15
check "an unknown TERM: Esc, then Y leaves with status 0" quit_quadrant
check "an unknown TERM: stty -a unchanged" terminal_restored

# The same TERM on a pseudo-terminal with nobody behind it to answer (script's,
# its input at end): the refusal after the wait, and only the query was sent.
if command -v script >/dev/null; then
  SILENT_OUT="$WORK/silent.txt"
  STATUS=0
  (cd "$INSTALL" && TERM=quadrant-e2e-unknown timeout 20 script -qec ./quadrant /dev/null \
    </dev/null >"$SILENT_OUT" 2>&1) || STATUS=$?
  check "an unknown TERM that answers no cursor query: exits non-zero (status $STATUS)" \
    eval '[ "$STATUS" -ne 0 ] && [ "$STATUS" -ne 124 ]'
  check "an unknown TERM that answers no cursor query: the one-line refusal" \
    eval '[ "$(grep -cF "Quadrant needs a terminal that can place the cursor (TERM=quadrant-e2e-unknown, no answer where the cursor is)." "$SILENT_OUT")" -eq 1 ] &&
          [ "$(wc -l <"$SILENT_OUT")" -eq 1 ]'
  DUMB_LOG=$SILENT_OUT
  check "an unknown TERM that answers no cursor query: no full-screen sequence sent" \
    eval '! full_screen_sent'
else
  echo "skipped - the silent terminal checks: no script command here"
fi

# The parameter help is printed before the terminal is needed.
for word in '?' '/M' '/X'; do
  run_plain /dev/null "$word"
  check "quadrant '$word' without a terminal: exits 0 (status $STATUS)" test "$STATUS" = 0
  check "quadrant '$word' without a terminal: prints exactly the parameter help" \
    eval '[ "$(cat "$OUT")" = "$HELP" ]'
done

finish
