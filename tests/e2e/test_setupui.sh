#!/usr/bin/env bash
# The setup editor in a real terminal, opened from the system menu: colours that
# show at once behind the dialogue and are saved into the program file's record
# (or undone), passwords set through it and asked for afterwards (never shown or
# stored as typed), and a new screen-save delay.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer

field() {  # file name: the field's value as setuptrailer prints it
  "$SETUPTRAILER" get "$1" "$2" | sed 's/^[^=]*=//'
}
fields_of() { "$SETUPTRAILER" get "$1"; }  # every field, one a line
record_of() { "$SETUPTRAILER" record "$1"; }

# The DOS attribute of the first cell of a text on the screen.
attr_of() {  # text
  local place
  place=$(place_of "$1") || return 1
  # shellcheck disable=SC2086
  cell_attr $place
}
attr_is() {  # text attribute
  [ "$(attr_of "$1")" = "$2" ]
}
wait_attr() {  # text attribute
  if wait_until 10 attr_is "$1" "$2"; then return 0; fi
  echo "  '$1' shows attribute $(attr_of "$1"), wanted $2" >&2
  screen_text >&2
  return 1
}

# Every number of the chart in the attribute it names (the last digit of each
# number, which is never blank).
chart_in_own_colours() {
  local attrs a row col got
  attrs=$(screen_attrs)
  for ((a = 0; a < 128; a++)); do
    row=$((13 + a / 16))
    col=$((9 + (a % 16) * 4 + 3))
    got=$(echo "$attrs" | sed -n "${row}p" | cut -d' ' -f"$col")
    [ "$got" = "$a" ] || { echo "  chart number $a shows $got" >&2; return 1; }
  done
}

# The fields that differ between two records, by name.
changed_fields() {  # before after
  diff <(fields_of "$1") <(fields_of "$2") | sed -n 's/^> \([^=]*\)=.*/\1/p' | tr '\n' ' '
}

# Everything outside the record is byte for byte the same.
outside_record_same() {  # before after
  local size
  size=$(stat -c %s "$1")
  [ "$(stat -c %s "$2")" = "$size" ] &&
    cmp -s <(head -c $((size - 501)) "$1") <(head -c $((size - 501)) "$2") &&
    cmp -s <(tail -c 13 "$1") <(tail -c 13 "$2")
}

DEMO_ITEM="Tools (chosen by first letter)"  # a menu line no dialogue covers

open_setup() {
  send_keys /
  wait_for "Transfer" || return 1
  send_keys s
  wait_for "RamCopy=OFF"
}

# From the setup bar: the category list, a category's entry (or none) and a number.
choose_colour() {  # category-letter entry-letter|"" number
  send_keys c
  wait_for "Warning message window" || return 1
  send_keys "$1"
  if [ -n "$2" ]; then
    wait_for "Description of selection" || return 1
    send_keys "$2"
  fi
  wait_for "Color Chart" || return 1
  send_text "$3"
  send_keys Enter
  wait_gone "Color Chart"
}

menu_rows() { screen_text | head -24; }  # the screen without the clock's row
rows_changed() { [ "$(menu_rows)" != "$1" ]; }

# Esc until the save question, answered; back on the system menu, which Esc closes.
leave_setup() {  # answer
  local i shot
  for i in 1 2 3 4; do
    screen_has "Save setup changes" && break
    shot=$(menu_rows)
    send_keys Escape
    wait_until 5 rows_changed "$shot" || return 1
  done
  wait_for "Save setup changes" || return 1
  send_keys "$1"
  wait_gone "RamCopy=" || return 1
  wait_for "Transfer" || return 1
  send_keys Escape
  wait_gone "Transfer"
}

test_colours() {  # answer
  local answer=$1
  install_quadrant
  # The directories as a start fills them in, so that a save has nothing else to add.
  make_saved "$INSTALL/quadrant" 'SystemDir=C:\' 'UserMenuDirs=C:\' 'BatchDir=C:\'
  cp -p "$INSTALL/quadrant" "$WORK/before"
  start_quadrant xterm
  check "$answer: the menu" wait_for "Quadrant Demo"
  check "$answer: default bottom line" attr_is "F1=Help" 3
  check "$answer: default descriptions" attr_is "$DEMO_ITEM" 3
  check "$answer: Setup from the system menu" open_setup
  check "$answer: the setup bar's first description" wait_for "Change Batch, User menus, RAM menus, System and Commands directories"

  send_keys c
  check "$answer: the colour categories" wait_for "Warning message window"
  send_keys b
  check "$answer: the chart" wait_for " Color Chart "
  check "$answer: the chart's question" wait_for "Select Color (number) from chart above for Bottom line"
  check "$answer: every chart number in its own colours" chart_in_own_colours
  send_text 17
  send_keys Enter
  check "$answer: a number whose colours are alike is refused" wait_for "Value entered is not on Color Chart"
  send_keys BSpace BSpace
  send_text 30
  send_keys Enter
  check "$answer: the chart closes" wait_gone "Color Chart"
  check "$answer: the bottom line changes at once" wait_attr "F1=Help" 30
  check "$answer: the category list is still open" screen_has "Warning message window"

  send_keys u
  check "$answer: the user menus' five colours" wait_for "Description of selection"
  send_keys d
  check "$answer: the chart again" wait_for "Color Chart"
  send_text 79
  send_keys Enter
  check "$answer: the chart closes again" wait_gone "Color Chart"
  check "$answer: the menu behind shows the new description colour" wait_attr "$DEMO_ITEM" 79
  check "$answer: the dialogue is open again where it was" screen_has "Description of selection"
  check "$answer: leaving with $answer" leave_setup "$answer"

  if [ "$answer" = y ]; then
    check "y: only the two colours changed in the record" \
      test "$(changed_fields "$WORK/before" "$INSTALL/quadrant")" = "UserDescription StatusLine "
    check "y: their new values" \
      test "$(field "$INSTALL/quadrant" UserDescription),$(field "$INSTALL/quadrant" StatusLine)" = 79,30
    check "y: the rest of the program file is as it was" outside_record_same "$WORK/before" "$INSTALL/quadrant"
    check "y: the setup file holds the same record" cmp -s <(record_of "$INSTALL/quadrant") "$INSTALL/quadranx.set"
    check "y: the colours stay" attr_is "F1=Help" 30
    check "y: quits" quit_quadrant
    start_quadrant xterm
    check "y: the next start" wait_for "Quadrant Demo"
    check "y: the next start draws the new bottom line" wait_attr "F1=Help" 30
    check "y: the next start draws the new descriptions" wait_attr "$DEMO_ITEM" 79
    check "y: the next start quits" quit_quadrant
  else
    check "n: the program file is unchanged" same_bytes "$WORK/before" "$INSTALL/quadrant"
    check "n: no setup file" test ! -e "$INSTALL/quadranx.set"
    check "n: the bottom line is back" wait_attr "F1=Help" 3
    check "n: the descriptions are back" wait_attr "$DEMO_ITEM" 3
    check "n: quits" quit_quadrant
    check "n: still nothing on disk" same_bytes "$WORK/before" "$INSTALL/quadrant"
  fi
}

# The chart with the exact palette of 24-bit colour.
test_truecolor_chart() {
  install_quadrant
  make_saved "$INSTALL/quadrant"
  E2E_ENV="COLORTERM=truecolor" start_quadrant xterm
  check "truecolor: the menu" wait_for "Quadrant Demo"
  check "truecolor: Setup" open_setup
  send_keys c
  check "truecolor: the categories" wait_for "Warning message window"
  send_keys i
  check "truecolor: the chart" wait_for "Select Color (number) from chart above for Input prompt window"
  check "truecolor: every chart number in its own colours" chart_in_own_colours
  check "truecolor: the palette is sent as 24-bit colour" eval 'screen_escapes | grep -q "38;2;"'
  send_keys Escape
  check "truecolor: the chart closes" wait_gone "Color Chart"
  check "truecolor: nothing changed, nothing asked" leave_setup_unchanged
  check "truecolor: quits" quit_quadrant
}

# Under NO_COLOR the chart's attributes go to the terminal as the monochrome adapter
# shows them: black on black blank, black on grey reverse.
test_monochrome_chart() {
  install_quadrant
  make_saved "$INSTALL/quadrant"
  E2E_ENV="NO_COLOR=1" start_quadrant xterm
  check "monochrome: the menu" wait_for "Quadrant Demo"
  check "monochrome: Setup" open_setup
  send_keys c
  check "monochrome: the categories" wait_for "Warning message window"
  send_keys w
  check "monochrome: the chart" wait_for "Select Color (number) from chart above for Warning message window"
  check "monochrome: 0 is black on black" test "$(screen_chars 13 9 12)" = "    "
  check "monochrome: 16 shows" test "$(screen_chars 14 9 12)" = "  16"
  check "monochrome: 112 in reverse" test "$(cell_attr 20 12)" = 112
  send_keys Escape
  check "monochrome: the chart closes" wait_gone "Color Chart"
  check "monochrome: nothing changed, nothing asked" leave_setup_unchanged
  check "monochrome: quits" quit_quadrant
}

# Esc from the category list and the setup bar when nothing changed: no question.
leave_setup_unchanged() {
  send_keys Escape
  wait_gone "Warning message window" || return 1
  send_keys Escape
  wait_gone "RamCopy=" || return 1
  not screen_has "Save setup changes" || return 1
  wait_for "Transfer" || return 1
  send_keys Escape
  wait_gone "Transfer"
}

# A password typed into the new-password question: dashes only, then Enter.
type_new_password() {  # name password
  wait_for "Entry new $1 password" || return 1
  send_text "$2"
  wait_for "$(printf -- '-%.0s' $(seq ${#2}))" || return 1
  if screen_text | grep -qi -- "$2"; then
    echo "  the $1 password shows as typed" >&2
    return 1
  fi
  send_keys Enter
  wait_gone "Entry new $1 password"
}

in_clear() {  # file word: the file holds the word, in any case
  grep -aqi -- "$2" "$1"
}

test_passwords() {
  local system=SESAME quit=LETMEOUT
  install_quadrant
  make_saved "$INSTALL/quadrant"
  E2E_LOG=$WORK/passwords.log start_quadrant xterm
  check "passwords: the menu" wait_for "Quadrant Demo"
  check "passwords: Setup" open_setup
  send_keys p
  check "passwords: no creator password, the passwords bar at once" \
    wait_for "Creator password will always satisfy a prompt for any password"
  send_keys s
  check "passwords: the system password, masked" type_new_password System "${system,,}"
  send_keys q
  check "passwords: the quit password, masked" type_new_password Quitting "${quit,,}"
  send_keys Escape
  check "passwords: back on the setup bar" wait_for "RamCopy=OFF"
  check "passwords: saved" leave_setup y
  check "passwords: the system password is stored scrambled" \
    test "$(field "$INSTALL/quadrant" SystemPassword:raw | cut -c1-4)" = '\xAF'
  check "passwords: the quit password is stored scrambled" \
    test "$(field "$INSTALL/quadrant" QuitPassword:raw | cut -c1-4)" = '\xAF'
  local file
  for file in "$INSTALL/quadrant" "$INSTALL/quadranx.set"; do
    check "passwords: $(basename "$file") holds no system password as typed" not in_clear "$file" "$system"
    check "passwords: $(basename "$file") holds no quit password as typed" not in_clear "$file" "$quit"
  done

  send_keys /
  check "passwords: / asks the system password" wait_for "Enter password required for system menus/windows"
  send_text "${system,,}"
  send_keys Enter
  check "passwords: it opens the system menu" wait_for "Transfer"
  send_keys Escape
  check "passwords: the system menu closes" wait_gone "Transfer"
  send_keys Escape
  check "passwords: quitting asks the quit password" wait_for "Enter password required when quiting Quadrant"
  send_text "${quit,,}"
  send_keys Enter
  check "passwords: the quit password ends the program" test "$(wait_exit)" = 0
  check "passwords: the terminal never got them as typed" \
    not grep -aqi -e "$system" -e "$quit" "$WORK/passwords.log"
}

test_screen_save() {
  install_quadrant
  make_saved "$INSTALL/quadrant"
  start_quadrant xterm
  check "saver: the menu" wait_for "Quadrant Demo"
  check "saver: Setup" open_setup
  send_keys s
  check "saver: the question" wait_for "Enter new number of seconds or 0 to disable Screen save"
  send_text 3
  check "saver: typed" wait_for "│ 3 "
  # Enter is the last key: the program reads it after this moment and waits from then.
  local start blank
  start=$(date +%s%N)
  send_keys Enter
  check "saver: the question closes" wait_gone "Enter new number of seconds"
  check "saver: the screen goes blank" wait_until 15 not screen_has "F1=Help"
  blank=$(date +%s%N)
  check "saver: not before the delay" test $(((blank - start) / 1000000)) -ge 2950
  check "saver: nothing of the setup shows" not screen_has "RamCopy="
  send_keys Space
  check "saver: a key brings the screen back" wait_for "RamCopy="
  check "saver: saved" leave_setup y
  check "saver: the delay is in the record" test "$(field "$INSTALL/quadrant" ScreenSave)" = 3
  check "saver: quits" quit_quadrant
}

test_colours y
test_colours n
test_truecolor_chart
test_monochrome_chart
test_passwords
test_screen_save
finish
