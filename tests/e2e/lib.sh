# Helpers for end-to-end tests: the built program in a real terminal (tmux, 80 x 25).
# Usage in a test: source lib.sh "$@"  (arguments: quadrant binary, mnutool, demo dir)
set -euo pipefail

QUADRANT_BIN=$1
MNUTOOL=$2
DEMO_DIR=$3
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d /tmp/quadrant-e2e.XXXXXX)
SOCKET="$WORK/tmux.sock"
SESSION=q
FAILURES=0
# Nothing from the caller's environment: C: is the program's directory, the
# scrambling keys the built-in ones, COMSPEC the default shell, colours the plain
# ANSI ones (a test sets any of these for a start of its own).
unset QUADRANT_DRIVES QUADRANT_MENU_KEY QUADRANT_SELECTION_KEY COMSPEC COLORTERM NO_COLOR

cleanup() {
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
  # A program ended by the hang-up may still be writing its files: try again briefly.
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$WORK" 2>/dev/null && return 0
    sleep 0.2
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

# A fresh installation: the program beside the demo menus (or none with "empty").
install_quadrant() {
  INSTALL="$WORK/install"
  rm -rf "$INSTALL"
  mkdir -p "$INSTALL"
  cp "$QUADRANT_BIN" "$INSTALL/quadrant"
  if [ "${1:-demo}" = demo ]; then cp "$DEMO_DIR"/*.MNU "$INSTALL/"; fi
  if [ "${1:-demo}" = demo ] && ls "$DEMO_DIR"/*.KYS >/dev/null 2>&1; then
    cp "$DEMO_DIR"/*.KYS "$INSTALL/"
  fi
}

# The setup-block tool built beside the program (or beside mnutool): SETUPTRAILER.
need_setuptrailer() {
  SETUPTRAILER=$(dirname "$QUADRANT_BIN")/setuptrailer
  [ -x "$SETUPTRAILER" ] || SETUPTRAILER=$(dirname "$MNUTOOL")/setuptrailer
  if [ ! -x "$SETUPTRAILER" ]; then
    echo "setuptrailer not found beside $QUADRANT_BIN"
    exit 1
  fi
}

# A saved (not fresh) record with all directories and passwords empty, so that a
# start neither resets nor asks anything (its passwords count: it is not fresh).
make_saved() {  # file [FIELD=VALUE...]
  local file=$1
  shift
  "$SETUPTRAILER" set "$file" SystemDir= RamMenuDir= UserMenuDirs= BatchDir= CommandsDir= \
    SystemPassword= QuitPassword= EntryPassword= CreatorPassword= TempFileName=QUADRANX "$@"
}

# A menu from its text form into the installation.
add_menu() {  # name text
  printf '%s\n' "$2" >"$WORK/menu.txt"
  "$MNUTOOL" to-mnu "$WORK/menu.txt" "$INSTALL/$1"
}

# Starts a shell in tmux with TERM set, then runs the program in it.
# The shell prints a marker with the exit status when the program ends.
# E2E_ENV: more variables for the shell; E2E_PREFIX: words before the program on
# its command line (variables or a wrapper); E2E_LOG: a file that gets every byte
# the pane receives; E2E_COLS and E2E_ROWS: the terminal's size (80 x 25).
start_quadrant() {  # term [args...]
  local term=$1
  shift
  tmux -S "$SOCKET" kill-server 2>/dev/null || true
  # A new server on a socket of its own: a client of the new session must never
  # reach the server that is still shutting down.
  STARTS=$((${STARTS:-0} + 1))
  SOCKET="$WORK/tmux.$STARTS.sock"
  # The colour choice must not depend on the caller's environment.
  tmux -S "$SOCKET" -f /dev/null new-session -d -s "$SESSION" -x "${E2E_COLS:-80}" -y "${E2E_ROWS:-25}" \
    "env -u COLORTERM -u NO_COLOR PS1='e2e\$ ' TERM=$term ${E2E_ENV:-} bash --norc --noprofile"
  tmux -S "$SOCKET" set-option -t "$SESSION" status off >/dev/null
  tmux -S "$SOCKET" set-window-option -t "$SESSION" aggressive-resize off >/dev/null 2>&1 || true
  if [ -n "${E2E_LOG:-}" ]; then tmux -S "$SOCKET" pipe-pane -o -t "$SESSION" "cat >>$E2E_LOG"; fi
  rm -f "$WORK/stty.before" "$WORK/stty.after"
  send_line "stty -a > $WORK/stty.before; cd $INSTALL"
  send_line "clear; ${E2E_PREFIX:+$E2E_PREFIX }./quadrant $*; echo \"exit=\$?\"; stty -a > $WORK/stty.after"
}

send_line() { tmux -S "$SOCKET" send-keys -t "$SESSION" -l "$1"; tmux -S "$SOCKET" send-keys -t "$SESSION" Enter; }
send_keys() { tmux -S "$SOCKET" send-keys -t "$SESSION" "$@"; }
send_text() { tmux -S "$SOCKET" send-keys -t "$SESSION" -l "$1"; }
screen_text() { tmux -S "$SOCKET" capture-pane -t "$SESSION" -p; }
screen_escapes() { tmux -S "$SOCKET" capture-pane -t "$SESSION" -p -e; }
screen_row() { screen_text | sed -n "$1p"; }
pane_pid() { tmux -S "$SOCKET" display-message -t "$SESSION" -p '#{pane_pid}'; }

screen_has() { screen_text | grep -qF -- "$1"; }  # text (fixed string)
not() { ! "$@"; }

# Waits until the screen shows a text, up to a few seconds.
wait_for() {  # text [seconds]
  if wait_until "${2:-10}" screen_has "$1"; then return 0; fi
  echo "--- screen while waiting for: $1" >&2
  screen_text >&2
  return 1
}

# Waits until a text is gone from the screen.
wait_gone() {  # text [seconds]
  if wait_until "${2:-10}" not screen_has "$1"; then return 0; fi
  echo "--- screen while waiting for the end of: $1" >&2
  screen_text >&2
  return 1
}

# --- The system menu and the selection form ---

BAR="Add  Update  Delete  Copy  Transfer  Menu  Keys  Setup  Run  Exit  Quit"
FOOTER="Use Tab, Enter and arrow keys to move cursor.  F3=Accept  F10=Abort"
system_bar() { send_text "/" && wait_for "$BAR"; }
dismiss() {  # message number: a key takes it away
  send_keys Space
  wait_gone "Message number $1"
}
# Update of the highlighted selection: its description replaced, accepted with F3.
update_description() {  # new description
  system_bar && send_keys u && wait_for "$FOOTER" || return 1
  send_keys C-Home
  send_text "$1"
  send_keys F3
}

# --- Raw bytes, colours and the highlight bar ---

# Sends bytes given in printf notation ('\e[1;5A') as one raw write to the pane.
send_bytes() {  # printf-string
  local hex
  hex=$(printf '%b' "$1" | od -An -v -tx1)
  # shellcheck disable=SC2086
  tmux -S "$SOCKET" send-keys -t "$SESSION" -H $hex
}

# The pane's screen as cell colours, one line per row, 80 words per line. A word is
# the DOS attribute of the cell (16 x background + foreground, +128 blink) read back
# from the terminal's colours; a blank cell shows only its background, as "_" + the
# DOS background colour (its foreground cannot be seen); "?" is a cell whose colours
# are the terminal's defaults or unknown, "_d" a blank on the default background.
CELLS_PL='
use strict; use warnings;
my $mode = shift // "attrs";
my @fromAnsi = (0, 4, 2, 6, 1, 5, 3, 7);
my @vga = ("0;0;0", "0;0;170", "0;170;0", "0;170;170", "170;0;0", "170;0;170",
           "170;85;0", "170;170;170", "85;85;85", "85;85;255", "85;255;85",
           "85;255;255", "255;85;85", "255;85;255", "255;255;85", "255;255;255");
my %fromRgb; $fromRgb{$vga[$_]} = $_ for 0 .. 15;
my ($fg, $bg, $bold, $blink, $reverse) = (-1, -1, 0, 0, 0);
sub indexed { my $n = shift; return $n < 8 ? $fromAnsi[$n] : $n < 16 ? 8 + $fromAnsi[$n - 8] : -2 }
sub sgr {
  my @p = split /[;:]/, shift, -1; @p = (0) unless @p;
  while (@p) {
    my $v = shift @p; $v = 0 if $v eq "";
    if ($v == 0) { ($fg, $bg, $bold, $blink, $reverse) = (-1, -1, 0, 0, 0) }
    elsif ($v == 1) { $bold = 1 } elsif ($v == 22) { $bold = 0 }
    elsif ($v == 5 || $v == 6) { $blink = 1 } elsif ($v == 25) { $blink = 0 }
    elsif ($v == 7) { $reverse = 1 } elsif ($v == 27) { $reverse = 0 }
    elsif ($v >= 30 && $v <= 37) { $fg = $fromAnsi[$v - 30] }
    elsif ($v >= 90 && $v <= 97) { $fg = 8 + $fromAnsi[$v - 90] }
    elsif ($v >= 40 && $v <= 47) { $bg = $fromAnsi[$v - 40] }
    elsif ($v >= 100 && $v <= 107) { $bg = 8 + $fromAnsi[$v - 100] }
    elsif ($v == 39) { $fg = -1 } elsif ($v == 49) { $bg = -1 }
    elsif ($v == 38 || $v == 48) {
      my $kind = shift @p // 0; my $c = -2;
      if ($kind == 5) { $c = indexed(shift @p // 0) }
      elsif ($kind == 2) { my $rgb = join ";", map { shift(@p) // 0 } 1 .. 3;
                           $c = $fromRgb{$rgb} // -2 }
      if ($v == 38) { $fg = $c } else { $bg = $c }
    }
  }
}
sub token {
  my $ch = shift; my ($f, $b) = ($fg, $bg);
  ($f, $b) = ($b < 0 ? 0 : $b, $f < 0 ? 7 : $f) if $reverse;
  $f += 8 if $bold && $f >= 0 && $f < 8;
  if ($ch eq " ") { return $b == -1 ? "_d" : $b < 0 ? "?" : "_" . ($b & 7) }
  return "?" if $f < 0 || $b < 0;
  return 16 * ($b & 7) + $f + ($blink ? 128 : 0);
}
my $row = 0;
while (my $line = <STDIN>) {
  chomp $line; $row++;
  my (@tokens, @chars);
  while ($line =~ /\G(?:\e\[([0-9;:]*)m|\e[^\[]|(.))/gcs) {
    if (defined $1) { sgr($1) } elsif (defined $2) { push @tokens, token($2); push @chars, $2 }
  }
  while (@tokens < 80) { push @tokens, token(" "); push @chars, " " }
  if ($mode eq "attrs") { print join(" ", @tokens[0 .. 79]), "\n"; next }
  if ($mode eq "cells") { print "$row ", $_ + 1, " $tokens[$_] $chars[$_]\n" for 0 .. 79; next }
  # "bar": each run of cells in the bar colour (112, blanks on grey) as row, column, text.
  my $col = 0;
  while ($col < 80) {
    if ($tokens[$col] eq "112" || ($tokens[$col] eq "_7" && $col + 1 < 80 &&
        grep { $_ eq "112" } @tokens[$col + 1 .. 79])) {
      my $start = $col; my $text = "";
      while ($col < 80 && ($tokens[$col] eq "112" || $tokens[$col] eq "_7")) {
        $text .= $chars[$col]; $col++;
      }
      $text =~ s/ +$//;
      print $row, " ", $start + 1, " ", $text, "\n" if $text ne "";
    } else { $col++ }
  }
}
'
screen_attrs() { tmux -S "$SOCKET" capture-pane -t "$SESSION" -p -e -N | perl -CS -e "$CELLS_PL" attrs; }
cell_attr() { screen_attrs | sed -n "$1p" | cut -d' ' -f"$2"; }  # row col
# Every cell as "row column attribute character" (the character last: it may be a blank).
screen_cells() { tmux -S "$SOCKET" capture-pane -t "$SESSION" -p -e -N | perl -CS -e "$CELLS_PL" cells; }
# The characters of row, columns from..to (counted in characters, not bytes).
screen_chars() {  # row from to
  tmux -S "$SOCKET" capture-pane -t "$SESSION" -p -N |
    perl -CS -ne "if (\$. == $1) { chomp; print substr(\$_ . ' ' x 80, $2 - 1, $3 - $2 + 1), qq(\\n) }"
}

# Row and 1-based column of the first place a text stands on the screen (UTF-8
# characters counted).
place_of() {  # text
  local row line prefix
  row=$(screen_text | grep -nF -- "$1" | head -1 | cut -d: -f1)
  [ -n "$row" ] || return 1
  line=$(screen_row "$row")
  prefix=${line%%"$1"*}
  echo "$row $(($(printf '%s' "$prefix" | LC_ALL=C tr -d '\200-\277' | wc -c) + 1))"
}

# The highlight bar: "row column text" of every run of cells in the bar colour.
bar_runs() { tmux -S "$SOCKET" capture-pane -t "$SESSION" -p -e -N | perl -CS -e "$CELLS_PL" bar; }
# The text under the bar (empty when no bar shows, several lines when it is broken).
bar_text() { bar_runs | cut -d' ' -f3-; }

# True when every cell of row, columns from..to has attribute attr: the visible
# characters in exactly that colour, the blanks on its background.
cells_have_attr() {  # row from to attr
  local row=$1 from=$2 to=$3 attr=$4
  screen_attrs | sed -n "${row}p" | cut -d' ' -f"$from-$to" | tr ' ' '\n' |
    awk -v a="$attr" -v b="_$(((attr >> 4) & 7))" '
      $0 != a && $0 != b { bad++ } END { exit bad ? 1 : 0 }'
}

# The screen's text and colours of rows from..to, for comparing two moments.
snapshot() {  # from to
  screen_text | sed -n "$1,$2p"
  echo "--- colours"
  screen_attrs | sed -n "$1,$2p"
}

# Waits until a command succeeds, up to a number of seconds.
wait_until() {  # seconds command...
  local limit=$1 i=0
  shift
  while [ $i -lt $((limit * 20)) ]; do
    if "$@"; then return 0; fi
    sleep 0.05
    i=$((i + 1))
  done
  return 1
}

bar_is() { [ "$(bar_text)" = "$1" ]; }
# Waits until the bar shows exactly this text.
wait_bar() {  # text [seconds]
  if wait_until "${2:-10}" bar_is "$1"; then return 0; fi
  echo "--- bar shows [$(bar_text)], expected [$1]" >&2
  screen_text >&2
  return 1
}

# --- The process and the terminal ---

pane_format() { tmux -S "$SOCKET" display-message -t "$SESSION" -p "$1"; }
# The program's process id (the child of the pane's shell), empty when it is gone.
quadrant_pid() { ps -o pid= -o comm= --ppid "$(pane_pid)" 2>/dev/null | awk '$2 == "quadrant" { print $1 }'; }
# The shell's marker with a status: the typed command line shows "exit=$?", never
# a digit; a program killed in raw mode may leave the marker off the line start.
exit_shown() { screen_text | grep -q 'exit=[0-9]'; }
# Waits for the shell's marker after the program ended (and for the stty listing
# after it); prints the exit status.
wait_exit() {  # [seconds]
  if ! wait_until "${1:-10}" exit_shown || ! wait_until 10 test -s "$WORK/stty.after"; then
    echo "--- screen while waiting for the program to end" >&2
    screen_text >&2
    return 1
  fi
  screen_text | grep -o 'exit=[0-9][0-9]*' | tail -n 1 | cut -d= -f2
}
# The terminal settings after the program are those from before it.
terminal_restored() {
  wait_until 5 test -s "$WORK/stty.after" || true
  if cmp -s "$WORK/stty.before" "$WORK/stty.after"; then return 0; fi
  diff "$WORK/stty.before" "$WORK/stty.after" >&2 || true
  return 1
}

# Esc and "y" at the quit question; true when the program ended with status 0.
quit_quadrant() {
  send_keys Escape
  wait_for "Exit Quadrant" && send_keys y && [ "$(wait_exit)" = 0 ]
}

# --- Stored passwords ---

# The built-in scrambling keys, as the program has them.
key_of() {  # constant name
  sed -n "s/.*inline const std::string $1 = \"\\(.*\\)\";.*/\\1/p" \
    "$E2E_DIR/../../src/dialogs/password.h"
}
rotated() {  # character: its code rotated right by one bit
  local c
  c=$(printf '%d' "'$1")
  echo $(((c >> 1) | ((c & 1) << 7)))
}

# "»" + the scrambled password and its end mark, each byte as \xHH (the notation
# setuptrailer reads).
stored_password() {  # key password
  local key=$1 text=$2 out='\xAF' j code
  local -a codes=()
  for ((j = 0; j < ${#text}; j++)); do codes+=("$(printf '%d' "'${text:j:1}")"); done
  codes+=(174)
  for ((j = 0; j < ${#codes[@]}; j++)); do
    code=$((codes[j] ^ $(rotated "${key:j%9:1}")))
    out+=$(printf '\\x%02X' "$code")
  done
  printf '%s' "$out"
}

# --- Sessions: every session names its batch and restart file with a tag ---

# The session files with this extension in the installation (one a line).
session_files() { ls "$INSTALL"/quadranx-*."$1" 2>/dev/null || true; }  # bat|rst
# No restart file is waiting (the last run came back and read it).
restart_gone() { [ -z "$(session_files rst)" ]; }
# A session of the test's own, for a restart file written by hand: start the
# program with E2E_ENV="$HAND_SESSION" and end the file's text with hand_tail.
HAND_SESSION="QUADRANT_SESSION=0123456789AB.FEDCBA9876543210"
hand_restart_file() { echo "$INSTALL/quadranx-0123456789ab.rst"; }
hand_tail() { printf '\r\nSESSION=FEDCBA9876543210\r\n'; }

# Lines in a file, 0 when there is none.
lines_of() { [ -f "$1" ] && wc -l <"$1" | tr -d ' ' || echo 0; }
lines_are() { [ "$(lines_of "$1")" = "$2" ]; }  # file count

same_bytes() { cmp -s "$1" "$2"; }  # file file

# The temporary file of a save that strace holds at its rename (see
# strace_holds_renames): its name in HELD_TEMP once the test accepts it (the test's
# words, then the file's path) and the trace shows the rename; fails after 15 s.
held_temp() {  # directory test...
  local dir=$1 i=0 name
  shift
  HELD_TEMP=""
  while [ $i -lt 300 ]; do
    name=$(ls -A "$dir" | grep '^\.quadrant-' | head -1 || true)
    if [ -n "$name" ] && "$@" "$dir/$name" && grep -q 'rename' "$WORK/strace.log" 2>/dev/null; then
      HELD_TEMP=$name
      return 0
    fi
    sleep 0.05
    i=$((i + 1))
  done
  return 1
}

# A case that cannot run here: said, counted, and not a failure.
SKIPPED=0
skip() {  # reason
  echo "skip - $1"
  SKIPPED=$((SKIPPED + 1))
}

# Whether strace can hold a rename here (the killed-save cases); skips the case
# with the reason when not.
strace_holds_renames() {  # case name
  if ! command -v strace >/dev/null; then
    skip "$1: strace is not installed (the unit test kills a save at its rename with a fork)"
    return 1
  fi
  local calls=rename,renameat,renameat2
  if ! strace -o /dev/null -e trace=$calls -e inject=$calls:delay_enter=1:when=1 true 2>/dev/null; then
    skip "$1: strace cannot trace or delay system calls here"
    return 1
  fi
}

check() {  # description command...
  local what=$1
  shift
  if "$@"; then
    echo "ok - $what"
  else
    echo "FAILED - $what"
    FAILURES=$((FAILURES + 1))
  fi
}

finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}
