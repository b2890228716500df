#!/usr/bin/env bash
# An installed Quadrant started in a project directory: its commands run there, in
# shell mode and in exit mode, and the next start after an exit-mode run stands
# there too; typed text cannot change the restart file (a sub-menu no menu can
# have is refused); the starter menus take a name with a blank; a failing
# shell-mode run keeps its message until Enter; a batch line with a syntax error
# still comes back.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
source "$E2E_DIR/install_lib.sh"

install_prefix
LIB="$PREFIX/lib/quadrant"
HOMEDIR="$WORK/home"
PROJECT="$HOMEDIR/my project"
STATE="$HOMEDIR/.local/state/quadrant"
mkdir -p "$PROJECT"
# The editor of "Edit a file": makes the file it is given and tells where it ran.
cat >"$WORK/editor" <<EDITOR
#!/bin/sh
printf '%s\n' "\$@" >>"$WORK/edited"
pwd >>"$WORK/edited-in"
touch -- "\$2"
EDITOR
chmod 755 "$WORK/editor"
printf 'a line with blanks\n' >"$PROJECT/with space.txt"

# A menu of probes beside the starter menus.
cat >"$WORK/probe.txt" <<'MENU'
type: alpha
title: Probe &DRIVE&:&DIR&

selection: Open a typed sub-menu
prompt: Menu to open
mode: exit
command: pwd > exit-pwd.txt
submenu: %0

selection: A line with a syntax error
mode: exit
command: echo "oops

selection: Where shell mode runs
mode: shell
command: pwd > shell-pwd.txt

selection: Exit early
mode: exit
command: exit 3
MENU
"$PREFIX/bin/quadrant-mnu" to-mnu "$WORK/probe.txt" "$LIB/PROBE.MNU"
printf 'type: numeric\ntitle: Sub reached\nselection: Nothing\ncommand: true\n' >"$WORK/sub.txt"
"$PREFIX/bin/quadrant-mnu" to-mnu "$WORK/sub.txt" "$LIB/SUB.MNU"

session_files_on_u() { ls "$STATE" 2>/dev/null | grep -i -e '\.bat$' -e '\.rst$' || true; }

E2E_ENV="HOME=$HOMEDIR EDITOR=$WORK/editor VISUAL= PAGER=less LESS= SHELL=/bin/sh" \
  start_command "$PROJECT" "$PREFIX/bin/menu"
wait_for "Files in a directory"

# --- Edit a file: exit mode, in the start directory ---
send_keys b
wait_for "File to edit"
send_text "notes.txt"
send_keys Enter
wait_for "Files in a directory" 20
wait_bar "B Edit a file"
check "the edited file is in the start directory" test -e "$PROJECT/notes.txt"
check "nothing was made on U: or beside the program" \
  test ! -e "$STATE/notes.txt" -a ! -e "$LIB/notes.txt"
check "the editor ran in the start directory [$(cat "$WORK/edited-in")]" \
  test "$(cat "$WORK/edited-in")" = "$PROJECT"
# After the exit-mode run: a name with a blank, again in the start directory.
send_keys b
wait_for "File to edit"
send_text "second note.txt"
send_keys Enter
wait_for "Files in a directory" 20
wait_bar "B Edit a file"
check "after an exit-mode run the next file lands there too, blank and all" \
  test -e "$PROJECT/second note.txt"
check "the editor got the name as one word [$(tail -n 1 "$WORK/edited")]" \
  test "$(tail -n 1 "$WORK/edited")" = "second note.txt"
check "the restarted program stands in the start directory" \
  test "$(readlink "/proc/$(quadrant_pid)/cwd")" = "$PROJECT"

# --- Shell mode after the exit-mode runs: the listing is the start directory's ---
send_keys a
wait_for "Directory to list"
send_keys Enter  # "." as given
check "Files in a directory lists the start directory" wait_for "second note.txt"
check "and not the program's" not screen_has "QUADRANT.HLP"
send_keys q
wait_for "Files in a directory"

# --- Read a file: a name with a blank, and a failure that can be read ---
send_keys c
wait_for "File to read"
send_text "with space.txt"
send_keys Enter
check "a name with a blank is read whole" wait_for "a line with blanks"
send_keys q
wait_for "Files in a directory"
send_keys c
wait_for "File to read"
send_text "no such file.txt"
send_keys Enter
check "a failing run waits with its message" wait_for "Press Enter to return to Quadrant"
check "the message can be read" screen_has "no such file.txt"
sleep 0.5
check "and is still there a moment later" screen_has "no such file.txt: No such file"
send_keys Enter
check "Enter gives the menu back" wait_for "Files in a directory"
send_keys Escape
wait_for "Exit Quadrant"
send_keys y
check "quitting: status 0" test "$(command_status)" = 0

# --- The probes: typed sub-menus, a syntax error, exit ---
E2E_ENV="HOME=$HOMEDIR SHELL=/bin/sh" start_command "$PROJECT" "$PREFIX/bin/menu PROBE"
wait_for "Open a typed sub-menu"
check "the current drive is the start directory's [$(screen_row 1)]" screen_has 'Probe H:'
send_keys c
wait_until 10 test -s "$PROJECT/shell-pwd.txt" || true
wait_for "Where shell mode runs"
check "shell mode ran in the start directory" \
  test "$(cat "$PROJECT/shell-pwd.txt" 2>/dev/null)" = "$PROJECT"
# The system menu's Run and Exit run there too.
send_keys /
wait_for "Quit"
send_keys r
wait_for "Enter DOS Command, Program or Batch file to run"
send_text "pwd > run-pwd.txt"
send_keys Enter
wait_for "Press Enter to return to Quadrant"
send_keys Enter
wait_for "Open a typed sub-menu" 20
check "Run ran in the start directory" test "$(cat "$PROJECT/run-pwd.txt" 2>/dev/null)" = "$PROJECT"
send_keys /
wait_for "Quit"
send_keys e
wait_for "Type 'exit' when you want to return to Quadrant"
send_line "pwd > exit-pwd-shell.txt; exit"
wait_for "Open a typed sub-menu" 20
check "Exit's shell ran in the start directory" \
  test "$(cat "$PROJECT/exit-pwd-shell.txt" 2>/dev/null)" = "$PROJECT"
send_keys a
wait_for "Menu to open"
send_text 'A",9,"'
send_keys Enter
check "a sub-menu name no menu can have is refused, by name" wait_for 'Menu A",9," is invalid'
check "nothing ran" test ! -e "$PROJECT/exit-pwd.txt"
check "no restart file was written" test -z "$(session_files_on_u | grep -i '\.rst$' || true)"
check "nor the refused run's batch" not grep -qs exit-pwd "$STATE"/*.bat
send_keys Enter
wait_gone "is invalid"
check "the menu stays" screen_has "Open a typed sub-menu"
send_keys a
wait_for "Menu to open"
send_text "sub"
send_keys Enter
check "a usable name opens after the exit-mode run" wait_for "Sub reached" 20
check "the exit-mode commands ran in the start directory" \
  test "$(cat "$PROJECT/exit-pwd.txt" 2>/dev/null)" = "$PROJECT"
send_keys Escape
wait_for "Open a typed sub-menu"
send_keys b
check "a batch line with a syntax error comes back" wait_for "Open a typed sub-menu" 20
check "on the same selection" wait_bar "B A line with a syntax error"
send_keys d
check "a batch that exits early comes back" wait_bar "D Exit early" 20
check "the probes leave no restart file behind" test -z "$(ls "$STATE" | grep -i '\.rst$' || true)"
send_keys Escape
wait_for "Files in a directory"
send_keys Escape
wait_for "Exit Quadrant"
send_keys y
check "quitting: status 0" test "$(command_status)" = 0

finish
