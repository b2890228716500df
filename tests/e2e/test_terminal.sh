#!/usr/bin/env bash
# The program in a real terminal: what the screen shows (frame, colours, status
# line, clock), the quit question, leaving with the terminal restored (also on
# SIGTERM and SIGHUP), and resizing below 80 x 25 and back.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# --- Helpers of this file ---

# A rectangle's cells (row col attr char) from one capture.
cells_in() {  # from-row to-row from-col to-col
  screen_cells | awk -v r1="$1" -v r2="$2" -v c1="$3" -v c2="$4" \
    '$1 >= r1 && $1 <= r2 && $2 >= c1 && $2 <= c2'
}

# True when the given cells are all this one glyph.
all_glyph() {  # glyph from-row to-row from-col to-col
  local glyph=$1
  shift
  [ -z "$(cells_in "$@" | awk -v g="$glyph" '{ c = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", c); if (c != g) print }')" ]
}

frame_glyphs() {
  [ "$(screen_chars 1 1 1)" = "╔" ] && [ "$(screen_chars 1 80 80)" = "╗" ] &&
    [ "$(screen_chars 24 1 1)" = "╚" ] && [ "$(screen_chars 24 80 80)" = "╝" ] &&
    all_glyph "═" 24 24 2 79 && all_glyph "║" 2 23 1 1 && all_glyph "║" 2 23 80 80 &&
    # The top edge is double line on both sides of the title.
    all_glyph "═" 1 1 2 10 && all_glyph "═" 1 1 71 79
}

# Every frame cell (the glyphs ╔ ═ ╗ ║ ╚ ╝ on rows 1 and 24, columns 1 and 80) in attr.
frame_in_colour() {  # attr
  local frame
  frame=$(screen_cells | awk '($1 == 1 || $1 == 24 || $2 == 1 || $2 == 80) &&
                              $4 ~ /^(╔|═|╗|║|╚|╝)$/')
  # The whole frame but the title's cells (row 24, both sides, the top corners at least).
  [ "$(wc -l <<<"$frame")" -ge 128 ] && [ -z "$(awk -v a="$1" '$3 != a' <<<"$frame")" ]
}

# The title: the text between the double lines of row 1, with one blank on each
# side, centred on the 80 columns, its characters in attr.
title_centred() {  # text attr
  local first last
  first=$(cells_in 1 1 2 79 | awk '$4 != "═" { print $2; exit }')
  last=$(cells_in 1 1 2 79 | awk '$4 != "═" { c = $2 } END { print c }')
  [ -n "$first" ] && [ "$(screen_chars 1 "$first" "$last")" = " $1 " ] &&
    # Written at 1 + floor((80 - length) / 2).
    [ "$first" -eq $((1 + (80 - (last - first + 1)) / 2)) ] &&
    cells_have_attr 1 $((first + 1)) $((last - 1)) "$2"
}

# Clock text of columns 1..11 in seconds since midnight.
clock_seconds() {  # " 1:07:00 PM"
  local h m s suffix
  read -r h m s suffix <<<"$(echo "$1" | tr ':' ' ')"
  h=$((10#$h % 12))
  [ "$suffix" = PM ] && h=$((h + 12))
  echo $((h * 3600 + 10#$m * 60 + 10#$s))
}

clock_format() {
  screen_chars 25 1 11 | grep -Eq '^( [1-9]|1[0-2]):[0-5][0-9]:[0-5][0-9] (AM|PM)$'
}

# The date as the status line writes it, for the host's date now.
date_text() {
  local weekday month day year
  read -r weekday month day year <<<"$(date '+%a %b %d %Y')"
  case $weekday in
    Sun) weekday=Sun ;; Mon) weekday=Mon ;; Tue) weekday=Tues ;; Wed) weekday=Wednes ;;
    Thu) weekday=Thurs ;; Fri) weekday=Fri ;; Sat) weekday=Satur ;;
  esac
  printf '%-23s' "${weekday}day  $month $((10#$day)), $year"
}

date_shown() {
  local before shown after
  before=$(date_text)
  shown=$(screen_chars 25 14 36)
  after=$(date_text)
  [ "$shown" = "$before" ] || [ "$shown" = "$after" ]
}

# The clock shows the host's local time (give or take a slow machine).
clock_matches_host() {
  local shown host delta
  shown=$(clock_seconds "$(screen_chars 25 1 11)")
  host=$(clock_seconds "$(date '+%I:%M:%S %p')")
  delta=$(((host - shown + 86400) % 86400))
  [ "$delta" -le 10 ] || [ "$delta" -ge $((86400 - 2)) ]
}

clock_differs() { [ "$(screen_chars 25 1 11)" != "$1" ]; }
clock_advances() {
  local t1 t2 delta
  t1=$(screen_chars 25 1 11)
  wait_until 10 clock_differs "$t1" || return 1
  t2=$(screen_chars 25 1 11)
  delta=$((($(clock_seconds "$t2") - $(clock_seconds "$t1") + 86400) % 86400))
  [ "$delta" -ge 1 ] && [ "$delta" -le 30 ]
}

# The menu window has gone and the shell's prompt shows on the normal screen.
normal_screen_back() {
  local text
  text=$(screen_text)
  ! grep -qF "F1=Help  Quadrant" <<<"$text" && ! grep -Eq "(╔|╗|╚|╝|║)" <<<"$text" &&
    grep -q '^e2e\$ *$' <<<"$text" && [ "$(pane_format '#{alternate_on}')" = 0 ]
}
cursor_visible() { [ "$(pane_format '#{cursor_flag}')" = 1 ]; }
snapshot_is() { [ "$(snapshot 1 24)" = "$1" ]; }
program_running() { [ -n "$(quadrant_pid)" ]; }

MAIN_BAR="A Today's date and this month's calendar"

start_demo() {  # term
  start_quadrant "$1"
  wait_for "F1=Help  Quadrant" 15 >/dev/null && wait_bar "$MAIN_BAR"
}

env_start_demo() { E2E_ENV=$1 start_demo xterm-256color; }

install_quadrant

# --- What the screen shows ---

check "the demo menu comes up (xterm-256color)" start_demo xterm-256color
check "the demo's main menu comes up with the bar on its first selection" bar_is "$MAIN_BAR"
check "frame: double line with the corners ╔ ╗ ╚ ╝ around rows 1..24" frame_glyphs
check "frame: in the menu frame colour (5, magenta on black)" frame_in_colour 5
check "frame: the inside is blank on black" cells_have_attr 5 2 79 5
title_text=$(screen_chars 1 1 80 | sed 's/^[╔═]*  *//; s/  *[═╗]*$//')
check "title: \"$title_text\" centred on the top border in the title colour (13)" \
  title_centred "$title_text" 13
check "title: the date and time markers were substituted" \
  grep -Eq '^Quadrant Demo - [0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$' <<<"$title_text"
check "bar: black on light grey (112) over the whole of selection A, nothing else" \
  eval '[ "$(bar_runs)" = "9 19 $MAIN_BAR" ]'
check "selections: the ID in the ID colour (13), the description in its colour (3)" \
  eval 'cells_have_attr 10 19 19 13 && cells_have_attr 10 20 20 3 &&
        cells_have_attr 10 21 61 3 && [ "$(screen_chars 10 19 21)" = "B H" ]'
check "status line: row 25 all in the status colour (3, cyan on black)" cells_have_attr 25 1 80 3
check "status line: \"F1=Help  Quadrant\" at column 64" \
  eval '[ "$(screen_chars 25 64 80)" = "F1=Help  Quadrant" ]'
check "status line: the time at columns 1-11 as \"h:mm:ss AM\"" clock_format
check "status line: the time is the host's local time" clock_matches_host
check "status line: today's date at columns 14-36" date_shown
check "status line: columns 37-63 are blank without a field editor" \
  eval '[ -z "$(screen_chars 25 37 63 | tr -d " ")" ]'
check "status line: the clock advances by itself (no key pressed)" clock_advances
check "the cursor is hidden while the menu waits" eval '! cursor_visible'
check "the menu runs on the alternate screen" eval '[ "$(pane_format "#{alternate_on}")" = 1 ]'

# Colours sent as the exact VGA palette when the terminal says it has 24-bit colour.
check "24-bit colour: the demo menu comes up with COLORTERM=truecolor" env_start_demo "COLORTERM=truecolor"
check "24-bit colour: frame, bar and status line read back as attributes 5, 112 and 3" \
  eval 'frame_in_colour 5 && bar_is "$MAIN_BAR" && cells_have_attr 25 1 80 3'
check "24-bit colour: the VGA magenta 170;0;170 is sent as RGB" \
  eval 'screen_escapes | grep -q "38;2;170;0;170"'

# Without colours the bar is reverse video and nothing is coloured.
check "NO_COLOR: the demo menu comes up with NO_COLOR=1" env_start_demo "NO_COLOR=1"
check "NO_COLOR: the bar is shown in reverse video on selection A" bar_is "$MAIN_BAR"
# An SGR sequence that sets a foreground or background colour.
colour_sent() { screen_escapes | grep -Eq $'\e\\[([0-9]*;)*(3[0-8]|4[0-8]|9[0-7]|10[0-7])(;[0-9]*)*m'; }
check "NO_COLOR: no colour is sent" eval '! colour_sent'
check "NO_COLOR: the frame glyphs are drawn all the same" frame_glyphs

# --- Quit question, leaving, and the terminal afterwards ---

quit_question() { screen_text | sed -n 23p | grep -qF "Exit Quadrant (Y/N/Esc)?"; }

for term in xterm-256color screen-256color linux; do
  check "$term: the demo menu comes up" start_demo "$term"
  menu=$(snapshot 1 21)
  send_keys Escape
  check "$term: Esc on the main menu asks \"Exit Quadrant (Y/N/Esc)?\" in a window on rows 22-24" \
    eval 'wait_for "Exit Quadrant (Y/N/Esc)?" >/dev/null && quit_question &&
          [ "$(screen_chars 22 1 1)" = "┌" ] && [ "$(screen_chars 24 80 80)" = "┘" ]'
  check "$term: the question leaves the menu above it as it was" eval '[ "$(snapshot 1 21)" = "$menu" ]'
  send_text n
  check "$term: N closes the question and the menu stays, as it was" \
    eval 'wait_gone "Exit Quadrant" >/dev/null && wait_until 5 frame_glyphs &&
          [ "$(snapshot 1 21)" = "$menu" ] && program_running'
  send_keys Escape
  wait_for "Exit Quadrant (Y/N/Esc)?" >/dev/null || true
  send_text Y
  status=$(wait_exit 15 || echo none)
  check "$term: Esc then Y leaves with status 0 (got $status)" test "$status" = 0
  check "$term: stty -a afterwards is as before" terminal_restored
  check "$term: the normal screen is back (the shell prompt, the menu gone)" normal_screen_back
  check "$term: the cursor is visible again" cursor_visible
done

check "the demo menu comes up (xterm-256color)" start_demo xterm-256color
send_keys Escape
wait_for "Exit Quadrant (Y/N/Esc)?" >/dev/null || true
send_keys Escape
status=$(wait_exit 15 || echo none)
check "Esc at the quit question leaves too, with status 0 (got $status)" test "$status" = 0
check "after Esc Esc the terminal is restored" eval 'terminal_restored && normal_screen_back && cursor_visible'

# --- Signals ---

for sig in TERM HUP; do
  for term in xterm-256color linux; do
    check "$term: the demo menu comes up" start_demo "$term"
    pid=$(quadrant_pid)
    if [ -n "$pid" ]; then kill -s "$sig" "$pid"; fi
    status=$(wait_exit 15 || echo none)
    check "$term: SIG$sig ends the program (status $status)" test "$status" != none
    check "$term: after SIG$sig stty -a is as before" terminal_restored
    check "$term: after SIG$sig the alternate screen is left and the prompt shows" normal_screen_back
    check "$term: after SIG$sig the cursor is visible" cursor_visible
  done
done

# --- Resizing ---

# The notice, its lines joined: the size needed, the size there is, how to leave.
# Lines broken inside a word would not join back to the text.
notice_text() { screen_text | sed 's/ *$//' | awk 'NF' | paste -sd' '; }
notice_shown() {  # columns rows
  [ "$(notice_text)" = "Quadrant needs a terminal of at least 80 x 24 (this one is $1 x $2). Press Esc, then Y to leave Quadrant." ]
}

check "the demo menu comes up (xterm-256color)" start_demo xterm-256color
menu=$(snapshot 1 24)
tmux -S "$SOCKET" resize-window -t "$SESSION" -x 60 -y 20
check "resize to 60 x 20: the notice names the size needed and the size there is" \
  wait_until 10 notice_shown 60 20
check "resize to 60 x 20: no menu cell is left on the screen" \
  eval '! screen_text | grep -Eq "(╔|╗|╚|╝|║|═)"'
tmux -S "$SOCKET" resize-window -t "$SESSION" -x 40 -y 20
check "resize to 40 x 20: the notice wraps between words" wait_until 10 notice_shown 40 20
tmux -S "$SOCKET" resize-window -t "$SESSION" -x 80 -y 25
check "back to 80 x 25: the whole menu is drawn again, as it was" \
  eval 'wait_for "F1=Help  Quadrant" >/dev/null && wait_until 10 snapshot_is "$menu"'
check "back to 80 x 25: the status line is whole again" \
  eval 'cells_have_attr 25 1 80 3 && [ "$(screen_chars 25 64 80)" = "F1=Help  Quadrant" ] && clock_format'

# 80 x 24, the size most terminals start with: rows 1..24, no status line.
tmux -S "$SOCKET" resize-window -t "$SESSION" -x 80 -y 24
rows_1_to_24() { [ "$(snapshot 1 24)" = "$menu" ] && ! screen_has "F1=Help"; }
check "resize to 80 x 24: rows 1..24 as on 25 rows, the status line not shown" \
  wait_until 10 rows_1_to_24
tmux -S "$SOCKET" resize-window -t "$SESSION" -x 80 -y 25
check "back to 80 x 25 from 80 x 24: the status line is back" \
  eval 'wait_for "F1=Help  Quadrant" >/dev/null && wait_until 10 snapshot_is "$menu"'

# No key acts on the hidden screen: not a move, a choice, Enter, home, the system
# menu or Esc (which would ask to quit); the repaint shows the menu as it was.
tmux -S "$SOCKET" resize-window -t "$SESSION" -x 60 -y 20
wait_until 10 notice_shown 60 20 || true
send_keys Down
send_keys Enter
send_text 'b\/f'
send_keys M-a
send_keys Escape
sleep 0.2  # the next key apart from the Esc (nothing shows to wait for)
send_text n
send_keys Escape
sleep 0.2  # the next key apart from the Esc (nothing shows to wait for)
send_keys Enter
check "keys pressed while too small leave the notice as it was" wait_until 5 notice_shown 60 20
tmux -S "$SOCKET" resize-window -t "$SESSION" -x 80 -y 25
check "keys pressed while too small change nothing: the menu as it was, the bar on A" \
  eval 'wait_for "F1=Help  Quadrant" >/dev/null && wait_until 10 snapshot_is "$menu" &&
        bar_is "$MAIN_BAR" && program_running'

# A pane made smaller by a split, then given its room back.
other=$(tmux -S "$SOCKET" split-window -d -v -t "$SESSION" -P -F '#{pane_id}' "sleep 600")
tmux -S "$SOCKET" resize-pane -t "$SESSION.0" -y 20
check "resize-pane to 80 x 20: the notice shows" wait_until 10 notice_shown 80 20
tmux -S "$SOCKET" kill-pane -t "$other"
check "the pane back at 80 x 25: the whole menu is drawn again, as it was" \
  eval 'wait_for "F1=Help  Quadrant" >/dev/null && wait_until 10 snapshot_is "$menu"'

# Larger than 80 x 25: the screen at the top left, the rest blank.
tmux -S "$SOCKET" resize-window -t "$SESSION" -x 100 -y 30
top_left() {
  # Rows 1..24 as before (columns 81..100 blank, so the trimmed text is the same),
  # the status line at the end of the 80 columns, rows 26..30 empty.
  [ "$(screen_text | sed -n 1,24p)" = "$(printf '%s\n' "$menu" | sed -n 1,24p)" ] &&
    screen_text | sed -n 25p | grep -q "F1=Help  Quadrant$" &&
    [ -z "$(screen_text | sed -n '26,30p' | tr -d ' \n')" ]
}
check "resize to 100 x 30: the 80 x 25 screen stands at the top left, the rest is blank" \
  wait_until 10 top_left
tmux -S "$SOCKET" resize-window -t "$SESSION" -x 80 -y 25
check "back to 80 x 25 after the larger size: the menu as it was" wait_until 10 snapshot_is "$menu"
# Esc, then Y on the notice leaves as the quit question does.
tmux -S "$SOCKET" resize-window -t "$SESSION" -x 60 -y 20
wait_until 10 notice_shown 60 20 || true
send_keys Escape
sleep 0.2  # the next key apart from the Esc (nothing shows to wait for)
send_text y
status=$(wait_exit 15 || echo none)
# The modes as before (the first line has the size, which is smaller now).
modes_restored() { cmp -s <(sed 1d "$WORK/stty.before") <(sed 1d "$WORK/stty.after"); }
check "after the resizes Esc, then Y on the notice leaves cleanly (status $status)" \
  eval 'test "$status" = 0 && modes_restored && normal_screen_back'

finish
