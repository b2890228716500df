#!/usr/bin/env bash
# The setup record inside the real program file: defaults of a fresh program, /I,
# saves that cannot be made, personal setup files, directory resets and a save
# killed before its rename.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

need_setuptrailer

field() {  # file name: the field's value as setuptrailer prints it
  "$SETUPTRAILER" get "$1" "$2" | sed 's/^[^=]*=//'
}

# start_quadrant with a prefix before the program: variables or a wrapper.
launch() {  # prefix [args...]
  local prefix=$1
  shift
  E2E_PREFIX=$prefix start_quadrant xterm "$@"
}

dismiss() {  # message number: a key takes it away
  send_keys Space
  wait_gone "Message number $1"
}

# The colours of a cell as the terminal holds them, "fg;bg" in SGR numbers; the
# escapes of capture-pane carry their state from cell to cell and row to row.
cell_colours() {  # row column
  screen_escapes | LC_ALL=C awk -v R="$1" -v C="$2" '
    BEGIN { fg = 39; bg = 49 }
    {
      col = 0; n = length($0); i = 1
      while (i <= n) {
        c = substr($0, i, 1)
        if (c == "\033" && substr($0, i + 1, 1) == "[") {
          j = i + 2; params = ""
          while (j <= n && substr($0, j, 1) !~ /[@-~]/) { params = params substr($0, j, 1); j++ }
          if (substr($0, j, 1) == "m") {
            if (params == "") params = "0"
            k = split(params, p, ";")
            for (m = 1; m <= k; m++) {
              v = p[m] + 0
              if (v == 0) { fg = 39; bg = 49 }
              else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97) || v == 39) fg = v
              else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107) || v == 49) bg = v
            }
          }
          i = j + 1
          continue
        }
        if (c < "\200" || c >= "\300") {
          col++
          if (NR == R && col == C) { print fg ";" bg; exit }
        }
        i++
      }
    }'
}

# A DOS attribute as the renderer sends it: DOS colour order to ANSI, intensity to 90..97.
ansi_of() {  # attribute
  local map=(0 4 2 6 1 5 3 7) f=$(($1 & 15)) b=$((($1 >> 4) & 7))
  if [ $f -lt 8 ]; then f=$((30 + map[f])); else f=$((90 + map[f - 8])); fi
  echo "$f;$((40 + map[b]))"
}

colour_is() {  # text attribute: the text's first cell shows that attribute
  local place got
  place=$(place_of "$1") || { echo "  '$1' is not on the screen" >&2; return 1; }
  got=$(cell_colours $place)
  [ "$got" = "$(ansi_of "$2")" ] || { echo "  '$1': $got, wanted $(ansi_of "$2") ($2)" >&2; return 1; }
}

# The file still runs: the parameter help is printed before any terminal is needed.
runs() {  # program file
  local out
  out=$("$1" '?' 2>&1) && [[ $out == "Quadrant has the following parameters:"* ]]
}

record_of() { "$SETUPTRAILER" record "$1"; }

size_is() { [ "$(stat -c %s "$2" 2>/dev/null)" = "$1" ]; }  # bytes file

# Everything but the record is as it was: the program's bytes and the block's frame.
only_record_changed() {  # before after
  local size
  size=$(stat -c %s "$1")
  [ "$(stat -c %s "$2")" = "$size" ] &&
    cmp -s <(head -c $((size - 501)) "$1") <(head -c $((size - 501)) "$2") &&
    cmp -s <(tail -c 13 "$1") <(tail -c 13 "$2")
}

no_leftovers() { ! ls -A "$INSTALL" | grep -q '^\.quadrant-'; }

# ---- a fresh program starts with the built-in defaults ----
test_fresh_defaults() {
  install_quadrant
  cp "$INSTALL/quadrant" "$WORK/fresh"
  check "the built program carries the fresh record" \
    test "$(field "$INSTALL/quadrant" BatchDir)" = "*2 Path to put batch file and restart file"
  launch ""
  check "fresh start shows the main menu" wait_for "Quadrant Demo"
  check "window and border in the default colour" colour_is "╔" 5
  check "title in the default colour" colour_is "Quadrant Demo" 13
  check "selection bar in the default colour" colour_is "A Today's date" 112
  check "identifier in the default colour" colour_is "B How is" 13
  check "description in the default colour" colour_is "How is the machine" 3
  check "status line in the default colour" colour_is "F1=Help" 3
  check "the fresh start quits" quit_quadrant
  check "a plain start writes nothing into the program file" same_bytes "$WORK/fresh" "$INSTALL/quadrant"
  check "a plain start writes no setup file" test ! -e "$INSTALL/quadranx.set"
}

# ---- /I: message 102, the record rewritten in place, the setup file ----
test_reinitialise() {
  install_quadrant
  make_saved "$INSTALL/quadrant" MainMenu=TOOLS UserWindow=30 StatusLine=14 ScreenSave=60
  chmod 0750 "$INSTALL/quadrant"
  cp -p "$INSTALL/quadrant" "$WORK/before"
  # A setup file that others could read, from before: the save tightens it.
  echo old >"$INSTALL/quadranx.set"
  chmod 0644 "$INSTALL/quadranx.set"

  launch ""
  check "a saved record is used: its main menu" wait_for "Tools on C:"
  check "a saved record is used: its window colour" colour_is "╔" 30
  check "a saved record is used: its status line colour" colour_is "F1=Help" 14
  check "the saved setup quits" quit_quadrant

  launch "" /I
  check "/I shows message 102" wait_for "Message number 102" 10
  check "/I message text" wait_for "Setup re-intialized as requested by /I parameter"
  local program=$INSTALL/quadrant
  check "/I keeps the program file's length and the rest of its bytes" only_record_changed "$WORK/before" "$program"
  check "/I keeps the program file's mode" test "$(stat -c %a "$program")" = 750
  check "/I reset the main menu in the file" test "$(field "$program" MainMenu)" = Main
  check "/I reset the colours in the file" test "$(field "$program" UserWindow),$(field "$program" StatusLine)" = 5,3
  check "/I reset the screen-save delay in the file" test "$(field "$program" ScreenSave)" = 180
  check "/I saved a record that is no longer fresh" test "$(field "$program" BatchDir)" = ""
  check "/I wrote the setup file beside the program" test -f "$INSTALL/quadranx.set"
  check "the setup file holds the same record" cmp -s <(record_of "$program") "$INSTALL/quadranx.set"
  check "the setup file is the owner's alone (0600)" test "$(stat -c %a "$INSTALL/quadranx.set")" = 600
  check "the program file still runs after the save" runs "$program"
  check "nothing is left beside the program" no_leftovers
  check "/I message goes with a key" dismiss 102
  check "after /I the main menu comes" wait_for "Quadrant Demo"
  check "after /I the default window colour" colour_is "╔" 5
  check "the re-initialised program quits" quit_quadrant

  cp -p "$program" "$WORK/saved"
  launch ""
  check "the next start sees the saved values" wait_for "Quadrant Demo" 10
  check "the next start shows no message" test -z "$(screen_text | grep 'Message number')"
  check "the next start has the default colours" colour_is "F1=Help" 3
  check "the next start quits" quit_quadrant
  check "the next start changed nothing" same_bytes "$WORK/saved" "$program"
}

# ---- saves that cannot be made: message 903, nothing lost ----

# 903, then 102, then the menu; the program file must be byte for byte the same.
expect_903() {  # what before-file
  local what=$1 before=$2
  check "$what: message 903" wait_for "Message number 903" 10
  check "$what: message text" wait_for "Setup could not be saved."
  check "$what: 903 goes with a key" dismiss 903
  check "$what: then message 102" wait_for "Message number 102"
  check "$what: 102 goes with a key" dismiss 102
  check "$what: the program goes on" wait_for "Quadrant Demo"
  check "$what: it quits" quit_quadrant
  check "$what: program file unchanged" same_bytes "$before" "$INSTALL/quadrant"
  check "$what: program file still runs" runs "$INSTALL/quadrant"
  check "$what: nothing left behind" no_leftovers
}

test_other_release() {
  install_quadrant
  make_saved "$INSTALL/quadrant" MainMenu=TOOLS "VersionText=Quadrant 1.3"
  cp -p "$INSTALL/quadrant" "$WORK/before"
  launch "" /I
  expect_903 "another release's block" "$WORK/before"
  # The setup file is still written, from the re-initialised values.
  check "another release's block: setup file still written" test -f "$INSTALL/quadranx.set"
  check "another release's block: setup file holds the defaults" \
    test "$(field "$INSTALL/quadranx.set" MainMenu)" = Main
}

# A read-only bind mount over the installation refuses root as well. The mount lives
# in a private mount namespace of the program's shell only.
test_read_only_mount() {
  install_quadrant
  cp -p "$INSTALL/quadrant" "$WORK/before"
  local wrapper="" how
  for how in "unshare -m" "unshare -rm"; do
    if $how sh -c 'mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" "$1" && ! touch "$1/probe"' \
      sh "$INSTALL" 2>/dev/null; then
      wrapper=$how
      break
    fi
  done
  rm -f "$INSTALL/probe"
  if [ -z "$wrapper" ]; then
    skip "read-only installation: no mount namespace with a read-only bind mount here"
    return
  fi
  # The shell's "./quadrant /I" become the wrapper's arguments, run inside the mount.
  launch "$wrapper sh -c 'mount --bind \"\$1\" \"\$1\" && mount -o remount,ro,bind \"\$1\" \"\$1\" && cd \"\$1\" && shift && exec \"\$@\"' sh $INSTALL" /I
  expect_903 "read-only installation ($wrapper)" "$WORK/before"
  check "read-only installation: no setup file" test ! -e "$INSTALL/quadranx.set"
}

# A directory the user may not write, for a user whom permissions do stop.
test_unwritable_directory() {
  install_quadrant
  cp -p "$INSTALL/quadrant" "$WORK/before"
  local prefix=""
  if [ "$(id -u)" = 0 ]; then
    if ! command -v setpriv >/dev/null || ! setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
      skip "unwritable directory: running as root and setpriv cannot drop to an unprivileged user"
      return
    fi
    prefix="setpriv --reuid=65534 --regid=65534 --clear-groups"
    chmod 0755 "$WORK" "$INSTALL"
  else
    chmod a-w "$INSTALL"
  fi
  launch "$prefix" /I
  expect_903 "unwritable directory" "$WORK/before"
  check "unwritable directory: no setup file" test ! -e "$INSTALL/quadranx.set"
  chmod u+w "$INSTALL"
}

# ---- %USER%: a setup file for each user, the program file never written ----
test_personal_setup() {
  install_quadrant
  make_saved "$INSTALL/quadrant" "TempFileName=%USER%"
  cp -p "$INSTALL/quadrant" "$WORK/before"
  local user
  for user in ann bob; do
    launch "USER=$user" /I
    check "$user: /I shows message 102" wait_for "Message number 102" 10
    check "$user: 102 goes with a key" dismiss 102
    check "$user: the main menu comes" wait_for "Quadrant Demo"
    check "$user: quits" quit_quadrant
    check "$user: has a setup file" test -f "$INSTALL/$user.set"
    check "$user: the setup file holds the program's record" \
      cmp -s <(record_of "$INSTALL/quadrant") "$INSTALL/$user.set"
    check "$user: the setup file is the owner's alone (0600)" test "$(stat -c %a "$INSTALL/$user.set")" = 600
  done
  check "personal setup: the program file is never written" same_bytes "$WORK/before" "$INSTALL/quadrant"
  check "personal setup: no shared setup file" test ! -e "$INSTALL/quadranx.set"

  # Each user's own file is the one read.
  "$SETUPTRAILER" set "$INSTALL/ann.set" MainMenu=TOOLS UserWindow=30
  launch "USER=ann"
  check "ann: her setup file's main menu" wait_for "Tools on C:"
  check "ann: her setup file's colours" colour_is "╔" 30
  check "ann: quits" quit_quadrant
  launch "USER=bob"
  check "bob: his own setup, not ann's" wait_for "Quadrant Demo"
  check "bob: the program's colours" colour_is "╔" 5
  check "bob: quits" quit_quadrant
  check "personal setup: the program file is still unchanged" same_bytes "$WORK/before" "$INSTALL/quadrant"

  launch "env -u USER"
  check "USER unset: the line names the variable" \
    wait_for "Blank or invalid environment variable: %USER% ="
  local status
  status=$(wait_exit)
  check "USER unset: the program ends with a failure status" test "${status:-0}" != 0
  check "USER unset: the expanded value is empty" \
    test "$(screen_text | grep 'Blank or invalid' | sed 's/ *$//')" = "Blank or invalid environment variable: %USER% ="
  check "USER unset: the terminal is restored" terminal_restored
  check "USER unset: the program file is unchanged" same_bytes "$WORK/before" "$INSTALL/quadrant"
}

# ---- directories that do not exist: 905 once, reset, saved ----
test_invalid_directories() {
  install_quadrant
  mkdir "$INSTALL/bat"
  make_saved "$INSTALL/quadrant" 'BatchDir=C:\BAT\' 'UserMenuDirs=C:\GONE;C:\' 'RamMenuDir=C:\RAM\' \
    'SystemDir=C:\SYS\' 'CommandsDir=C:\CMD\'
  cp -p "$INSTALL/quadrant" "$WORK/before"
  local program=$INSTALL/quadrant
  launch ""
  check "missing directories: message 905" wait_for "Message number 905" 10
  check "missing directories: message text" wait_for "Setup directories are invalid, changed to initial values"
  check "missing directories: 905 goes with a key" dismiss 905
  check "missing directories: the menu comes" wait_for "Quadrant Demo"
  check "missing directories: 905 only once" test -z "$(screen_text | grep 'Message number')"
  check "missing directories: saved into the program file" only_record_changed "$WORK/before" "$program"
  check "missing directories: a valid batch directory is kept" test "$(field "$program" BatchDir)" = 'C:\BAT\'
  check "missing directories: menu directories to the program's" test "$(field "$program" UserMenuDirs)" = 'C:\'
  check "missing directories: system directory to the program's" test "$(field "$program" SystemDir)" = 'C:\'
  check "missing directories: RAM directory emptied" test "$(field "$program" RamMenuDir)" = ""
  check "missing directories: commands directory emptied" test "$(field "$program" CommandsDir)" = ""
  check "missing directories: setup file in the reset system directory" \
    cmp -s <(record_of "$program") "$INSTALL/quadranx.set"
  check "missing directories: quits" quit_quadrant

  cp -p "$program" "$WORK/saved"
  launch ""
  check "after the reset: the menu comes" wait_for "Quadrant Demo" 10
  check "after the reset: no 905" test -z "$(screen_text | grep 'Message number')"
  check "after the reset: quits" quit_quadrant
  check "after the reset: nothing saved again" same_bytes "$WORK/saved" "$program"
}

# The processes whose parent is pid, from /proc (procps may not be installed).
children_of() {  # pid
  local parent=$1 p stat fields
  for p in /proc/[0-9]*; do
    stat=$(cat "$p/stat" 2>/dev/null) || continue
    stat=${stat##*) }  # the command name in parentheses may hold blanks
    read -r -a fields <<<"$stat"
    if [ "${fields[1]:-}" = "$parent" ]; then echo "${p#/proc/}"; fi
  done
}

# ---- a save killed between its temporary file and the rename ----
# strace holds the program at its first rename (the program file's); the test then
# kills it with SIGKILL, so the temporary file is complete and never renamed.
test_killed_save() {
  strace_holds_renames "killed save" || return 0
  local calls=rename,renameat,renameat2
  install_quadrant
  local program=$INSTALL/quadrant size
  cp -p "$program" "$WORK/before"
  size=$(stat -c %s "$program")
  launch "strace -o $WORK/strace.log -e trace=$calls -e inject=$calls:delay_enter=60000000:when=1" /I
  # The temporary file at its full length means the write is done, the rename held.
  if ! held_temp "$INSTALL" size_is "$size"; then
    check "killed save: the save reached its rename" false
    cat "$WORK/strace.log" >&2 || true
    return
  fi
  local temp=$HELD_TEMP tracer victim
  tracer=$(children_of "$(pane_pid)" | head -1)
  victim=$(children_of "$tracer" | head -1)
  check "killed save: found the program under the tracer" test -n "$victim"
  kill -9 "$victim"
  # The tracer would otherwise sit out its delay before it notices.
  kill -9 "$tracer" 2>/dev/null || true
  check "killed save: the program was killed" test "$(wait_exit 15)" = 137
  check "killed save: the program file is the old one" same_bytes "$WORK/before" "$program"
  check "killed save: it keeps its mode" test "$(stat -c %a "$program")" = "$(stat -c %a "$WORK/before")"
  check "killed save: it still runs" runs "$program"
  check "killed save: its temporary copy is left, the program's size" \
    test "$(stat -c %s "$INSTALL/$temp" 2>/dev/null)" = "$size"
  rm -f "$WORK/strace.log"
  # A save right after: the copy is young enough to be a running save's, so it stays.
  launch "" /I
  check "killed save: /I again saves" wait_for "Message number 102" 10
  check "killed save: the record is saved now" test "$(field "$program" BatchDir)" = ""
  check "killed save: 102 goes with a key" dismiss 102
  check "killed save: quits" quit_quadrant
  # The copy names the process that wrote it, which is gone: the next save took it.
  check "killed save: the copy of the killed process is removed by the next save" \
    test ! -e "$INSTALL/$temp"
  echo keep >"$INSTALL/.quadrant-notes"
  touch -d '-1 hour' "$INSTALL/.quadrant-notes"
  launch "" /I
  check "killed save: a later /I saves" wait_for "Message number 102" 10
  check "killed save: the later 102 goes with a key" dismiss 102
  check "killed save: the later start quits" quit_quadrant
  check "killed save: a file of another name pattern stays" test -f "$INSTALL/.quadrant-notes"
  rm -f "$INSTALL/.quadrant-notes"
  check "killed save: nothing else is left behind" no_leftovers
  check "killed save: the program still runs" runs "$program"
}

test_fresh_defaults
test_reinitialise
test_other_release
test_read_only_mount
test_unwritable_directory
test_personal_setup
test_invalid_directories
test_killed_save
[ "$SKIPPED" -eq 0 ] || echo "$SKIPPED case(s) skipped"
finish
