#!/usr/bin/env bash
# mnutool from a shell: "-" for standard input and output, outputs that are not
# regular files written in place (never replaced), regular files replaced whole,
# refusals with FILE:LINE and nothing written, check over text and stored files.
source "$(dirname "$0")/lib.sh"

cd "$WORK"
M=$MNUTOOL
MENU=$DEMO_DIR/MAIN.MNU
"$M" to-text "$MENU" main.txt
printf 'type: numeric\ntitle: Mine\nselection: One\ncommand: true\n' >mine.txt
"$M" to-mnu mine.txt MINE.MNU

same_text() { cmp -s "$1" main.txt; }

"$M" to-text "$MENU" - >dash.txt
check "to-text to - prints the text" same_text dash.txt
"$M" to-mnu - FROMSTDIN.MNU <mine.txt
check "to-mnu from - reads the text" cmp -s FROMSTDIN.MNU MINE.MNU
"$M" to-text MINE.MNU mine-back.txt
"$M" to-mnu mine.txt - | "$M" to-text - - >piped.txt
check "both ends -, through a pipe" cmp -s piped.txt mine-back.txt
"$M" to-mnu --keys - - <"$(dirname "$0")/../../data/demo/quadrant.txt" >keys.bin
check "--keys for a keys file on -" cmp -s keys.bin "$DEMO_DIR/QUADRANT.KYS"

# /dev/stdout: through a pipe, to a file, appended to a file; the link stays.
stdout_link_kept() {
  if [ -L /dev/stdout ]; then return 0; fi
  ln -sf /proc/self/fd/1 /dev/stdout  # put the system's link back
  return 1
}
"$M" to-text "$MENU" /dev/stdout | cat >pipe.txt
check "/dev/stdout into a pipe prints the text" same_text pipe.txt
check "/dev/stdout is still a link" stdout_link_kept
"$M" to-text "$MENU" /dev/stdout >file.txt
check "/dev/stdout redirected to a file" same_text file.txt
{
  echo "# before"
  "$M" to-text "$MENU" /dev/stdout
} >appended.txt
check "/dev/stdout keeps what the shell wrote before" \
  cmp -s appended.txt <(echo "# before"; cat main.txt)
check "/dev/stdout is still a link afterwards" stdout_link_kept

# In a real terminal: /dev/stdout and /dev/tty are the terminal itself.
tmux -S "$SOCKET" -f /dev/null new-session -d -s "$SESSION" -x 80 -y 25 \
  "PS1='e2e\$ ' bash --norc --noprofile"
send_line "cd $WORK; clear; $M to-text MINE.MNU /dev/stdout; echo stdout=\$?"
check "/dev/stdout on a terminal shows the text" wait_for "title: Mine"
check "and ends well" wait_for "stdout=0"
send_line "clear; $M to-text MINE.MNU /dev/tty; echo tty=\$?"
check "/dev/tty shows the text" wait_for "selection: One"
check "and ends well" wait_for "tty=0"
check "the terminal's device is not replaced" test -c "$(tmux -S "$SOCKET" display-message -p '#{pane_tty}')"

# A link to a device and a FIFO are written in place.
ln -s /dev/null devlink
"$M" to-text "$MENU" devlink
check "a link to /dev/null stays a link" test -L devlink
mkfifo fifo
cat fifo >fifo.txt &
reader=$!
"$M" to-text "$MENU" fifo
wait "$reader"
check "a FIFO gets the text" same_text fifo.txt
check "the FIFO stays a FIFO" test -p fifo

# Regular files: replaced whole, with their mode; a link to one keeps linking.
cp MINE.MNU OLD.MNU
chmod 640 OLD.MNU
"$M" to-mnu mine.txt OLD.MNU
check "a replaced file keeps its mode" test "$(stat -c %a OLD.MNU)" = 640
ln -s OLD.MNU LINK.MNU
"$M" to-mnu mine.txt LINK.MNU
check "a link to a regular file stays a link" test -L LINK.MNU
check "and its target got the file" cmp -s OLD.MNU MINE.MNU
check "no temporary file is left" test -z "$(ls -A | grep mnutool)"

# Refusals: FILE:LINE, status 1, the old file untouched.
printf 'type: alpha\ntitle: Bad\nselection: A\npassword: WAYTOOLONG\n' >bad.txt
cp MINE.MNU KEEP.MNU
status=0
"$M" to-mnu bad.txt KEEP.MNU 2>err.txt || status=$?
check "a refused text ends with status 1" test "$status" = 1
check "the refusal names file and line" grep -q '^bad.txt:4: password longer than 8' err.txt
check "the old file is kept" cmp -s KEEP.MNU MINE.MNU
printf 'password: lower\n' >warn.txt
"$M" to-mnu warn.txt WARN.MNU 2>err.txt
check "a lower-case password is stored, with a warning" grep -q '^warn.txt:1: warning: ' err.txt

# check: text and stored files, nothing written.
check "check passes the demo menus" "$M" check "$DEMO_DIR"/*.MNU "$DEMO_DIR"/*.KYS main.txt
check "check passes the demo texts, keys included" \
  "$M" check "$(dirname "$0")"/../../data/demo/*.txt
status=0
"$M" check main.txt bad.txt WARN.MNU 2>err.txt || status=$?
check "check fails on a refusal" test "$status" = 1
check "check names every file that has one" grep -q '^bad.txt:4:' err.txt
check "check of a text with a warning only passes" "$M" check warn.txt
{ printf '\x05\x00'; printf '0Tail'; printf '\x09\x00xx'; } >TAIL.MNU
status=0
"$M" check TAIL.MNU 2>err.txt || status=$?
check "check of a stored file names the record" grep -q '^TAIL.MNU: record 2: bytes after' err.txt
check "and fails" test "$status" = 1

"$M" --help >help.txt
check "--help prints the usage on standard output" grep -q '^usage: mnutool to-mnu' help.txt
status=0
"$M" frobnicate 2>/dev/null || status=$?
check "an unknown command is a usage error" test "$status" = 2

finish
