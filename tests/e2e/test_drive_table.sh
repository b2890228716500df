#!/usr/bin/env bash
# A drive table in which no drive holds the program's own directory: one line on
# standard error that names the variable and the directory, a failure status, and
# the terminal never taken.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

install_quadrant
ERR="$WORK/err.txt"
mkdir -p "$WORK/menus"
EXPECTED="QUADRANT_DRIVES maps no drive to the program's directory $INSTALL"

# Tables that miss the installation: another directory, a sibling with the same
# prefix, a malformed entry (ignored) and only the other directory.
for table in "D=$WORK/menus" "C=${INSTALL}x,Z=$WORK/menus" "C:$INSTALL,D=$WORK/menus"; do
  rm -f "$ERR"
  E2E_PREFIX="QUADRANT_DRIVES='$table'" start_quadrant xterm "2>$ERR"
  status=$(wait_exit 20 || echo none)
  check "[$table]: exits with a failure status ($status)" \
    eval '[ "$status" != none ] && [ "$status" -ne 0 ]'
  check "[$table]: one line on standard error naming the variable and the directory [$(head -c 300 "$ERR")]" \
    eval '[ "$(cat "$ERR")" = "$EXPECTED" ]'
  check "[$table]: no message window, no menu" \
    eval '! screen_text | grep -q "Message number\|Quadrant Demo\|password"'
  check "[$table]: the terminal is as it was, the alternate screen off" \
    eval 'terminal_restored && [ "$(pane_format "#{alternate_on}")" = 0 ]'
done

# A table that holds the program's directory (here through its parent) starts as usual.
E2E_PREFIX="QUADRANT_DRIVES='D=$WORK/menus,C=$WORK'" start_quadrant xterm "2>$ERR"
check "a table that holds the program's directory: the menu comes" wait_for "Quadrant Demo" 10
check "a table that holds the program's directory: quits" quit_quadrant
check "a table that holds the program's directory: nothing on standard error" test ! -s "$ERR"

finish
