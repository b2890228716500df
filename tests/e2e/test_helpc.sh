#!/usr/bin/env bash
# helpc from a shell: the shipped text compiles to the build's QUADRANT.HLP and back
# to itself; a refused text gives FILE:LINE and the reason, exit status 1, and
# leaves the old output as it was.
source "$(dirname "$0")/lib.sh"

cd "$WORK"
H=$(dirname "$MNUTOOL")/helpc
SOURCE=$E2E_DIR/../../data/help/quadrant.txt

"$H" compile "$SOURCE" QUADRANT.HLP
check "the shipped text compiles to the build's help file" cmp -s QUADRANT.HLP "$DEMO_DIR/QUADRANT.HLP"
"$H" decompile QUADRANT.HLP back.txt
check "and decompiles to itself" cmp -s back.txt "$SOURCE"
"$H" decompile - - <QUADRANT.HLP >piped.txt
check "\"-\" for standard input and output" cmp -s piped.txt "$SOURCE"

sed 's/^== 7 Messages, status$/== 7 A title much too long for the list/' "$SOURCE" >long.txt
cp QUADRANT.HLP before.HLP
status=0
"$H" compile long.txt QUADRANT.HLP 2>errors.txt || status=$?
check "a refused text ends with status 1" test "$status" = 1
check "with FILE:LINE and the reason" grep -q "^long.txt:[0-9]*: the title is 34 characters long (at most 20)$" errors.txt
check "the old help file is kept" cmp -s QUADRANT.HLP before.HLP
check "no temporary file is left" test -z "$(ls -A | grep -F 'QUADRANT.HLP.')"

# The output is replaced as the menu tool replaces its own: a link stays a link to
# the file it names, the old mode stays, and no file of a name beside it is touched.
chmod 600 QUADRANT.HLP
echo mine >QUADRANT.HLP.new
"$H" compile "$SOURCE" QUADRANT.HLP
check "the old mode is kept" test "$(stat -c %a QUADRANT.HLP)" = 600
check "a file named like a temporary one is left alone" test "$(cat QUADRANT.HLP.new)" = mine
: >target.HLP
ln -s target.HLP link.HLP
"$H" compile "$SOURCE" link.HLP
check "an output link stays a link" test -L link.HLP
check "and its target is written" cmp -s target.HLP "$DEMO_DIR/QUADRANT.HLP"

head -c 2000 QUADRANT.HLP >short.HLP
status=0
"$H" decompile short.HLP short.txt 2>errors.txt || status=$?
check "a damaged file is refused (status $status)" test "$status" = 1
check "with the reason" grep -q "short.HLP: the file ends before its last line" errors.txt
status=0
"$H" compile 2>/dev/null || status=$?
check "a usage error ends with status 2" test "$status" = 2

finish
