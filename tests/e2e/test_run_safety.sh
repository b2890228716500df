#!/usr/bin/env bash
# Running selections as users do in their first hour: typed text quoted by the
# author stays data, two terminals of one user, Ctrl-C and Ctrl-Z during a run,
# keys typed ahead, the cleared screen, a directory name CP437 lacks, a command
# processor that cannot start, a user name too long to use, and a hang-up.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer
# Sleeps of this test alone, so that pgrep finds no other test's.
SLOW="sleep 30.$$"
HANGING="sleep 47.$$"

MENU="type: alpha
title: Safety Main
selection: Quote test
prompt: Text?
command: printf '<%s>\n' \"dq:%0\" 'sq:%0' > quotes.txt
command: printf '<%s>\n' \"q: %#\" >> quotes.txt
command: &4=%0
command: printf '<%s>\n' &4 \"&4\" %0 >> quotes.txt
selection: Use the variable
mode: shell
command: printf '<%s>\n' &4 \"&4\" > after.txt
selection: Glob
prompt: Pattern?
mode: shell
command: ls %0 > glob.txt
selection: Slow exit
command: $SLOW
command: echo late >> late.txt
selection: Wait for Enter
mode: shell
command: printf 'Press Enter: '
command: read -r reply
command: echo done > enter.txt
selection: Quick exit
command: echo quick >> quick.txt
selection: Word
prompt: Word?
mode: shell
command: printf '%s\n' \"%#\" > word.txt
selection: Shell echo
mode: shell
command: echo SHELL-RAN-MARK
command: sleep 1.5
selection: Hang-up
mode: shell
command: $HANGING
command: touch hup-after.txt
selection: First
submenu: ONE
selection: Second
submenu: TWO"

new_install() {  # [directory]
  install_quadrant empty
  if [ -n "${1:-}" ]; then
    rm -rf "$1"
    mv "$INSTALL" "$1"
    INSTALL=$1
  fi
  make_saved "$INSTALL/quadrant"
  add_menu MAIN.MNU "$MENU"
  add_menu ONE.MNU "type: numeric
title: First Sub
selection: Run one
command: echo \"one \$(date +%s%N)\" >> one.log"
  add_menu TWO.MNU "type: numeric
title: Second Sub
selection: Run two
command: echo \"two \$(date +%s%N)\" >> two.log"
}

main_menu() { wait_for "Safety Main" "${1:-8}"; }
back_home() { wait_until 8 restart_gone && main_menu; }
holds() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }  # file text
no_pwned() { [ -z "$(find "$INSTALL" -name 'PWNED*' -print -quit)" ]; }

new_install
start_quadrant xterm
check "main menu shown" main_menu

# 1. Typed text in every place the author put it, and through a variable, across
# the re-entry too.
# (tmux takes a ";" that ends a word as its own separator: none ends a value here.)
for typed in '$(touch${IFS}PWNED1)' 'x;touch${IFS}PWNED2;y' '`touch${IFS}PWNED3`' \
  "'\";touch\${IFS}PWNED4;\"'" 'a\"b\\'; do
  rm -f "$INSTALL/quotes.txt" "$INSTALL/after.txt"
  send_keys a
  wait_for "Text?" >/dev/null
  send_text "$typed"
  send_keys Enter
  expected=$(printf '<%s>\n' "dq:$typed" "sq:$typed" "q: $typed" "$typed" "$typed" "$typed")
  check "quoted by the author, typed [$typed] stays data" wait_until 8 holds "$INSTALL/quotes.txt" "$expected"
  back_home >/dev/null
  send_keys b
  check "the typed variable after the re-entry stays data [$typed]" \
    wait_until 8 holds "$INSTALL/after.txt" "$(printf '<%s>\n' "$typed" "$typed")"
  main_menu >/dev/null
done
check "nothing was injected" no_pwned
for name in g1.log g2.log; do echo x >"$INSTALL/$name"; done
send_keys c
wait_for "Pattern?" >/dev/null
send_text 'g*.log'
send_keys Enter
check "a wildcard still matches" wait_until 8 holds "$INSTALL/glob.txt" "$(printf 'g1.log\ng2.log')"
main_menu >/dev/null

# 3. Ctrl-C ends an exit-mode run's commands and the program comes back.
send_keys d
check "the slow run started" wait_until 8 pgrep -f "$SLOW" >/dev/null
send_keys C-c
check "Ctrl-C brings the program back" back_home
check "the rest of the commands did not run" test ! -e "$INSTALL/late.txt"
check "the sleep ended" wait_until 3 not pgrep -f "$SLOW"
# Ctrl-Z at a shell-mode run's prompt stops neither the program nor the run.
send_keys e
wait_for "Press Enter:" >/dev/null
pid=$(quadrant_pid)
send_keys C-z
sleep 0.5
check "Ctrl-Z leaves the program running" test "$(quadrant_pid)" = "$pid"
check "Ctrl-Z is not the shell's job stop" not screen_has "Stopped"
send_keys Enter
check "the run goes on after Ctrl-Z" wait_until 8 holds "$INSTALL/enter.txt" done
check "and comes back to the menu" main_menu

# 4. Keys typed ahead arrive in order: blanks and arrows too.
send_keys f g Space z Enter
check "blank typed ahead reaches the prompt" wait_until 8 holds "$INSTALL/word.txt" " z"
check "no fresh start on a menu named by a typed key" not screen_has "not in"
main_menu >/dev/null
send_keys f Down Down
check "arrows typed ahead move the bar after the return" wait_bar "H Shell echo"
check "the quick run ran each time" wait_until 5 lines_are "$INSTALL/quick.txt" 2

check "quits" quit_quadrant

# 5. The plain screen is cleared for a run and at the end.
E2E_PREFIX="echo OLD-SCREEN-MARK;" start_quadrant xterm
main_menu >/dev/null
send_keys h
check "the shell run shows its output" wait_for SHELL-RAN-MARK
check "on a cleared screen" not screen_has OLD-SCREEN-MARK
main_menu >/dev/null
check "quits after the shell run" quit_quadrant
check "quitting leaves a clear screen" not screen_has OLD-SCREEN-MARK
check "without the run's output" not screen_has SHELL-RAN-MARK

# 2. Two terminals of one user: each session always comes back to its own menu,
# and every run of each ran exactly once.
start_quadrant xterm
# Exact targets: "q" alone would also match the other session's window "quadrant".
SESSION='=q:'
main_menu >/dev/null
send_keys j
wait_for "First Sub" >/dev/null
tmux -S "$SOCKET" new-session -d -s q2 -x 80 -y 25 \
  "env -u COLORTERM -u NO_COLOR TERM=xterm bash --norc --noprofile -c 'cd $INSTALL && ./quadrant'"
SESSION='=q2:' wait_for "Safety Main" >/dev/null
SESSION='=q2:' send_keys k
SESSION='=q2:' wait_for "Second Sub" >/dev/null
runs1=0 runs2=0 wrong=0 deadline=$((SECONDS + ${E2E_TWO_SESSION_SECONDS:-60}))
while [ $SECONDS -lt $deadline ]; do
  send_keys Enter
  runs1=$((runs1 + 1))
  wait_until 8 lines_are "$INSTALL/one.log" $runs1 && wait_until 8 restart_gone &&
    wait_for "First Sub" 8 >/dev/null || wrong=$((wrong + 1))
  SESSION='=q2:' send_keys Enter
  runs2=$((runs2 + 1))
  wait_until 8 lines_are "$INSTALL/two.log" $runs2 && wait_until 8 restart_gone &&
    SESSION='=q2:' wait_for "Second Sub" 8 >/dev/null || wrong=$((wrong + 1))
  if [ $wrong -ne 0 ]; then
    echo "--- after $runs1 + $runs2 runs: one.log, two.log, the two screens" >&2
    cat "$INSTALL/one.log" "$INSTALL/two.log" "$INSTALL"/quadranx-*.bat >&2
    screen_text >&2
    echo "--- the second" >&2
    SESSION='=q2:' screen_text >&2
    break
  fi
done
echo "# two sessions: $runs1 + $runs2 round trips"
check "two sessions of one user: every run back on its own menu" test $wrong -eq 0
check "every run of the first ran once" test "$(sort -u "$INSTALL/one.log" | wc -l)" = $runs1
check "every run of the second ran once" test "$(sort -u "$INSTALL/two.log" | wc -l)" = $runs2
check "no line of one session in the other's log" not grep -q two "$INSTALL/one.log"
tmux -S "$SOCKET" kill-session -t '=q2'
send_keys Escape
check "the first session still quits" quit_quadrant
SESSION=q

# 6. A directory whose name CP437 lacks: the shell gets it byte for byte.
new_install "$WORK/łukasz"
start_quadrant xterm
main_menu >/dev/null
send_keys f
check "exit mode from łukasz comes back" back_home
check "and ran" wait_until 5 lines_are "$INSTALL/quick.txt" 1
check "quits from łukasz" quit_quadrant

# 7. A command processor that cannot start: said at the run, nothing left behind.
new_install
E2E_ENV="COMSPEC=/nonexistent/sh" start_quadrant xterm
main_menu >/dev/null
send_keys h
check "shell mode: the processor that cannot start is named" \
  wait_for "Quadrant cannot start /nonexistent/sh: No such file or directory"
check "with message 907" wait_for "Message number 907"
send_keys Space
check "back on the menu" main_menu
send_keys f
check "exit mode: the same message" wait_for "Quadrant cannot start /nonexistent/sh"
send_keys Space
check "still on the menu" main_menu
check "no restart file left" restart_gone
check "no batch left" test -z "$(session_files bat)"
check "quits after the refusals" quit_quadrant

# 8. A user name too long to substitute is no personal name.
make_saved "$INSTALL/quadrant" TempFileName=%USER%
E2E_PREFIX='USER=$(printf "%09000d" 0)' start_quadrant xterm
check "the long USER is refused" wait_for "Blank or invalid environment variable: %USER% ="
check "with a non-zero status" test "$(wait_exit)" != 0
make_saved "$INSTALL/quadrant"

# 9. A hang-up during a shell-mode run: the run is hung up too, at once.
tmux -S "$SOCKET" kill-server 2>/dev/null || true
SOCKET="$WORK/tmux.hup.sock"
tmux -S "$SOCKET" -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 \
  "env -u COLORTERM -u NO_COLOR TERM=xterm bash --norc --noprofile -c 'cd $INSTALL && exec ./quadrant'"
main_menu >/dev/null
leader=$(pane_pid)
send_keys i
check "the run sleeps" wait_until 8 pgrep -f "$HANGING" >/dev/null
tmux -S "$SOCKET" kill-server
gone() { ! kill -0 "$1" 2>/dev/null; }
check "the program ends at the hang-up" wait_until 3 gone "$leader"
check "the run's sleep ends with it" wait_until 3 not pgrep -f "$HANGING"
sleep 0.5
check "the run's next command never ran" test ! -e "$INSTALL/hup-after.txt"

finish
