#!/usr/bin/env bash
# Running selections in a real terminal: exit mode replaces the program by the shell
# and comes back on its own, shell mode runs a child and redraws, typed input stays
# data, keys typed during a run arrive afterwards, and quitting leaves the terminal
# and an emptied batch.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

install_quadrant empty
add_menu MAIN.MNU "type: alpha
title: Main V=&1
selection: Write a word
prompt: Word to write?
command: printf '%s\n' %0 > out.txt
selection: Set the variable
command: &1=hello
command: true
selection: Shell here
mode: shell
command: echo \$PPID > ppid.txt
command: echo shell-ran
command: sleep 0.5
selection: Protected
password: PW
mode: shell
command: touch protected.txt
selection: Slow exit
command: sleep 1.5
selection: Sub
submenu: SUB
selection: Hostile input
prompt: Anything?
command: printf '<%s>\n' %0 %1 > hostile.txt
command: ls %2 > glob.txt
selection: Slow shell
mode: shell
command: sleep 1.5"
add_menu SUB.MNU "type: numeric
title: Sub Menu
selection: One
command: true
selection: Two
command: echo two-ran >> two.txt"


# The program running in the pane (the shell's only child).
program_pid() { ps -o pid= --ppid "$(pane_pid)" | tr -d ' ' | head -1; }
main_menu() { wait_for "Main V=" "${1:-5}"; }
# The run is over and the program is back: the restart file has been read.
returned() { wait_until 5 restart_gone && main_menu; }

start_quadrant xterm
check "main menu shown" main_menu
first_pid=$(program_pid)

# Exit mode with an input prompt: the word reaches the file through the shell.
send_keys a
check "input prompt shown" wait_for "Word to write?"
send_text "hello;world"
send_keys Enter
holds() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }  # file text
check "the typed word was written" wait_until 5 holds "$INSTALL/out.txt" "hello;world"
check "back on the main menu by itself" returned
BATCH=$(session_files bat)
check "one batch for the session" test "$(session_files bat | wc -l)" = 1
check "the batch holds the run" grep -q "^printf '%s\\\\n' 'hello;world' > out.txt\$" "$BATCH"
check "the batch re-invokes the program" grep -q "^QUADRANT_SESSION=[0-9A-F.]* exec '$INSTALL/quadrant' '/K' " "$BATCH"
check "the restart file was read and deleted" restart_gone
check "exec kept the process" test "$(program_pid)" = "$first_pid"

# Esc at the input prompt runs nothing.
rm -f "$INSTALL/out.txt"
send_keys a
wait_for "Word to write?" >/dev/null
send_keys Escape
check "Esc at the prompt closes it" wait_gone "Word to write?"
sleep 0.3
check "Esc at the prompt ran nothing" test ! -e "$INSTALL/out.txt"
check "Esc at the prompt kept the menu" main_menu

# A variable set with &1= shows in the title after the return.
send_keys b
check "variable shows in the title after the return" wait_for "Main V=hello"
check "the run came back through the restart file" wait_until 5 restart_gone

# Same menu and same selection after the return: Two in the sub-menu, bar kept.
send_keys f
wait_for "Sub Menu" >/dev/null
send_keys Down
sleep 0.2
send_keys Enter
check "the selection ran once" wait_until 5 lines_are "$INSTALL/two.txt" 1
check "sub-menu back after the run" wait_until 5 restart_gone
wait_for "Sub Menu" >/dev/null
send_keys Enter  # the bar is still on Two
check "the bar stayed on the selection" wait_until 5 lines_are "$INSTALL/two.txt" 2
wait_until 5 restart_gone
wait_for "Sub Menu" >/dev/null
send_keys Escape
main_menu >/dev/null

# Shell mode: a child of the program, which stays, and a redraw.
pid=$(program_pid)
send_keys c
check "shell mode runs the batch" wait_for "shell-ran"
check "shell mode redraws the menu" main_menu
check "the batch ran as a child of the program" test "$(cat "$INSTALL/ppid.txt" 2>/dev/null)" = "$pid"
check "shell mode keeps the process" test "$(program_pid)" = "$pid"
check "shell mode writes no restart file" restart_gone

# A protected selection asks its password.
send_keys d
check "protected selection asks" wait_for "Enter password for selection"
send_keys Escape
wait_gone "Enter password for selection" >/dev/null
sleep 0.3
check "Esc at the password ran nothing" test ! -e "$INSTALL/protected.txt"
send_keys d
wait_for "Enter password for selection" >/dev/null
send_text pw
send_keys Enter
check "the password runs it" wait_until 5 test -e "$INSTALL/protected.txt"
main_menu >/dev/null

# Typed input cannot run shell syntax; wildcards still match.
send_keys g
wait_for "Anything?" >/dev/null
send_text 'a;touch${IFS}pwned1 $(touch${IFS}pwned2)`touch${IFS}pwned3` *.txt'
send_keys Enter
check "the hostile line ran" wait_until 5 test -s "$INSTALL/glob.txt"
check "back after the hostile input" returned
check "shell syntax stayed text" test "$(cat "$INSTALL/hostile.txt" 2>/dev/null)" = \
  "$(printf '<%s>\n' 'a;touch${IFS}pwned1' '$(touch${IFS}pwned2)`touch${IFS}pwned3`')"
check "nothing was injected" bash -c "! ls '$INSTALL' | grep -q pwned"
check "the wildcard matched" grep -qx "two.txt" "$INSTALL/glob.txt"

# Keys typed while a batch runs arrive after the return.
send_keys e
wait_gone "Main V=" 3 >/dev/null
sleep 0.3
send_keys f
check "exit mode: key typed during the run opens the sub-menu" wait_for "Sub Menu" 8
send_keys Escape
main_menu >/dev/null
send_keys h
wait_gone "Main V=" 3 >/dev/null
sleep 0.3
send_keys f
check "shell mode: key typed during the run opens the sub-menu" wait_for "Sub Menu" 8
send_keys Escape
main_menu >/dev/null

# A symbolic link planted at the restart or batch file is not followed.
echo keep >"$WORK/victim"
RESTART=${BATCH%.bat}.rst
ln -s "$WORK/victim" "$RESTART"
send_keys b
check "planted restart file reported" wait_for "Could not write file C:\\QUADRANX-"
check "with message 906" wait_for "Message number 906"
send_keys Space
check "the run goes on without it" main_menu
check "restart target untouched" test "$(cat "$WORK/victim")" = keep
rm -f "$RESTART"
ln -sf "$WORK/victim" "$BATCH"
send_keys b
check "planted batch reported" wait_for ".BAT"
send_keys Space
check "nothing ran: the menu stays" main_menu
check "batch target untouched" test "$(cat "$WORK/victim")" = keep
rm -f "$BATCH"

# Quitting: the session's files gone and the terminal as it was.
send_keys b
main_menu >/dev/null
check "batch readable by its owner only" test "$(stat -c %a "$(session_files bat)")" = 600
send_keys Escape
wait_for "Exit Quadrant" >/dev/null
send_keys y
check "quit ends with status 0" test "$(wait_exit)" = 0
check "the session's batch is gone after quitting" test -z "$(session_files bat)"
check "terminal settings restored" terminal_restored

finish
