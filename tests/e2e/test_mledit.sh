#!/usr/bin/env bash
# The multi-line editor in a real terminal, in the selection form's shape (an 11 x 74
# area from row 8, column 4; the Line/Column indicator on row 20), driven by the
# editor's own driver (editbench, built beside the program): scrolling down and
# back, a line opened above and one below, a line deleted, Ctrl-S coming back into
# the edit, typing at the right edge of wide lines in one burst, the text handed
# back, the cursor where the editor says; a scrolled screen the same as a fresh one.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

EDITBENCH=$(dirname "$QUADRANT_BIN")/editbench
if [ ! -x "$EDITBENCH" ]; then
  echo "editbench not found beside $QUADRANT_BIN"
  exit 1
fi
install_quadrant empty
# The driver in the program's place, so that the helpers that start and end it apply.
cp "$EDITBENCH" "$INSTALL/quadrant"
OUT="$WORK/out.txt"
BASE="$WORK/base.txt"

# The lines it starts with: the driver's own text, handed back unchanged after Esc.
start_quadrant xterm-256color --lines 20 --wide 100 --out "$BASE"
wait_for "Line 1   Column 1" 15 >/dev/null
send_keys Escape
[ "$(wait_exit)" = 0 ]
line() { sed -n "$(($1 + 1))p" "$BASE"; }  # starting line n
check "the driver hands back the text it started with" \
  test "$(sed -n 1p "$BASE")" = "exit 27" -a "$(lines_of "$BASE")" = 21

# Area row k (1..11), its 74 columns, trailing blanks dropped.
area_row() { screen_chars $((7 + $1)) 4 77 | sed 's/ *$//'; }
area_is() { [ "$(area_row "$1")" = "$2" ]; }  # k text
indicator_is() { screen_has "$1"; }
# The screen comes to show all that the command checks (it is one frame, but the
# terminal may take it in parts).
settles() {  # command...
  wait_until 10 "$@" && return 0
  echo "--- screen when the check gave up" >&2
  screen_text >&2
  return 1
}
# Line n of the start text as shown from column first.
shown() { line "$1" | cut -c"$2"-$(($2 + 73)); }
cursor_at() { [ "$(pane_format '#{cursor_y} #{cursor_x}')" = "$(($1 - 1)) $(($2 - 1))" ]; }

start_quadrant xterm-256color --lines 20 --wide 100 --out "$OUT"
check "the first frame shows lines 1 to 11" \
  settles eval 'indicator_is "Line 1   Column 1" && area_is 1 "$(shown 1 1)" && area_is 11 "$(shown 11 1)"'

send_keys Down Down Down Down Down Down Down Down Down Down Down
check "Down on the bottom row scrolls the area by one line" \
  settles eval 'indicator_is "Line 12  Column 1" && area_is 1 "$(shown 2 1)" && area_is 11 "$(shown 12 1)"'

send_keys C-a
send_text "echo hi"
check "Ctrl-A opens a line above; typed text shows on it, the cursor after it" \
  settles eval 'indicator_is "Line 12  Column 8" && area_is 11 "echo hi" && area_is 10 "$(shown 11 1)" && cursor_at 18 11'

send_keys Enter
send_text "ls"
check "Enter in insert mode opens a line below: the area scrolls up" \
  settles eval 'indicator_is "Line 13  Column 3" && area_is 11 "ls" && area_is 10 "echo hi" && area_is 1 "$(shown 3 1)"'

send_keys C-PageUp
check "Ctrl-PgUp goes to line 1" settles eval 'indicator_is "Line 1   Column 1" && area_is 1 "$(shown 1 1)"'

send_keys C-d
check "Ctrl-D deletes the line: the next one moves into the bottom row" \
  settles eval 'area_is 11 "echo hi" && area_is 1 "$(shown 2 1)"'

send_keys C-s
send_text "x"
check "after Ctrl-S the edit goes on where it stopped" \
  settles eval 'indicator_is "Line 1   Column 2" && area_is 1 "x$(line 2 | cut -c1-73)" && cursor_at 8 5'

# After End the cursor stands after column 101: the view starts at column 29. Ten
# characters typed in one write move it by one column each, to column 39.
send_keys End
wait_for "Column 102" >/dev/null
send_text "0123456789"
check "typing ahead at the right edge: every line ends up shifted" \
  settles eval 'indicator_is "Column 112" && area_is 2 "$(shown 3 39)" && area_is 1 "$(printf "x%s0123456789" "$(line 2)" | cut -c39-112)" && area_is 10 "$(shown 11 39)" && area_is 11 "" && cursor_at 8 77'

send_keys F10
check "F10 ends the edit" test "$(wait_exit)" = 0
{
  echo "exit 323"
  echo "x$(line 2)0123456789"
  for n in 3 4 5 6 7 8 9 10 11; do line $n; done
  echo "echo hi"
  echo "ls"
  for n in 12 13 14 15 16 17 18 19 20; do line $n; done
} >"$WORK/expected.txt"
check "the text handed back holds every edit" diff "$WORK/expected.txt" "$OUT"
check "the terminal is restored" terminal_restored

# Scrolling line by line (the terminal's own lines moved, one new line drawn each
# time) leaves the screen as a fresh frame of the same view shows it, text and
# colours, downwards and back up.
start_quadrant xterm-256color --lines 40 --wide 60 --down 30
wait_for "Line 31  Column 1" >/dev/null
fresh_bottom=$(snapshot 1 25)
send_keys Escape
wait_exit >/dev/null
start_quadrant xterm-256color --lines 40 --wide 60
wait_for "Line 1   Column 1" >/dev/null
fresh_top=$(snapshot 1 25)
for n in $(seq 2 31); do
  send_keys Down
  wait_for "Line $n " >/dev/null
done
check "thirty Downs one at a time show what a fresh frame of line 31 shows" \
  settles eval '[ "$(snapshot 1 25)" = "$fresh_bottom" ]'
for n in $(seq 30 -1 1); do
  send_keys Up
  wait_for "Line $n " >/dev/null
done
check "and thirty Ups back show the first frame again" \
  settles eval '[ "$(snapshot 1 25)" = "$fresh_top" ]'
send_keys Escape
wait_exit >/dev/null

finish
