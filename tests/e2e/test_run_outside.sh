#!/usr/bin/env bash
# Text from outside the menu stays data in the sh dialect: a directory whose name is
# shell syntax (&DIR& shows it, cd reaches it, nothing in it runs), typed text in the
# author's ${...}, and typed markers through a variable, across the re-entry too.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer

MENU="type: alpha
title: Outside Main
selection: Show the directory
mode: shell
command: echo &DIR&
command: printf 'Press Enter: '
command: read -r reply
selection: Into the directory
mode: shell
command: echo &DIR& > dir1.txt
command: cd /
command: cd \"&DIR&\" && pwd > \"&DIR&/dir2.txt\"
command: printf '<%s>\\n' '&DIR&' \"\${X:-&DIR&}\" > \"&DIR&/dir3.txt\"
selection: Default word
prompt: Text?
mode: shell
command: printf '<%s>\\n' \"\${X:-%0}\" \${X:-%0} > brace.txt
selection: Through a variable
prompt: Words?
command: &3=%3
command: printf '<%s>\\n' &3 \"&3\" > var1.txt
selection: After the return
mode: shell
command: printf '<%s>\\n' &3 > var2.txt"

# The program's own directory, C: and where the commands run, has a name that is
# shell syntax; the terminal's shell reaches it through a plain link.
install_quadrant empty
ODD="$WORK/BOB'S \$(touch pwned)"
mv "$INSTALL" "$ODD"
ln -s "$ODD" "$INSTALL"
make_saved "$INSTALL/quadrant"
add_menu MAIN.MNU "$MENU"

main_menu() { wait_for "Outside Main" "${1:-8}"; }
back_home() { wait_until 8 restart_gone && main_menu; }
holds() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }  # file text
nothing_ran() { [ -z "$(find "$WORK" -name 'pwned*' -print -quit)" ]; }

start_quadrant xterm
check "main menu shown" main_menu

send_keys a
check "echo &DIR& shows the directory" wait_for "$ODD"
send_keys Enter
main_menu >/dev/null
send_keys b
check "the echoed directory is the one the commands run in" wait_until 8 holds "$ODD/dir1.txt" "$ODD"
check "cd \"&DIR&\" reaches it" wait_until 8 holds "$ODD/dir2.txt" "$ODD"
check "in the author's quotes and \${...} it arrives whole" \
  wait_until 8 holds "$ODD/dir3.txt" "$(printf '<%s>\n' "$ODD" "$ODD")"
main_menu >/dev/null

for typed in 'a}b' '}$(touch${IFS}pwned2)' "x'}\"{y"; do
  rm -f "$ODD/brace.txt"
  send_keys c
  wait_for "Text?" >/dev/null
  send_text "$typed"
  send_keys Enter
  check "typed [$typed] in \"\${X:-%0}\" and \${X:-%0} arrives whole" \
    wait_until 8 holds "$ODD/brace.txt" "$(printf '<%s>\n' "$typed" "$typed")"
  main_menu >/dev/null
done

# &3=%3: a typed %1 stays %1, a typed &4 stays &4, before and after the re-entry.
for marker in '%1' '&4'; do
  rm -f "$ODD/var1.txt" "$ODD/var2.txt"
  send_keys d
  wait_for "Words?" >/dev/null
  send_text "one two three $marker"
  send_keys Enter
  check "a typed $marker arrives as typed through &3" \
    wait_until 8 holds "$ODD/var1.txt" "$(printf '<%s>\n' "$marker" "$marker")"
  back_home >/dev/null
  send_keys e
  check "and after the re-entry" wait_until 8 holds "$ODD/var2.txt" "<$marker>"
  main_menu >/dev/null
done

check "nothing in a name or typed text ran" nothing_ran
check "quits" quit_quadrant
finish
