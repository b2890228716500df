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
check "no temporary file is left" test ! -e QUADRANT.HLP.new

head -c 2000 QUADRANT.HLP >short.HLP
status=0
"$H" decompile short.HLP short.txt 2>errors.txt || status=$?
check "a damaged file is refused (status $status)" test "$status" = 1
check "with the reason" grep -q "short.HLP: the file ends before its last line" errors.txt
status=0
"$H" compile 2>/dev/null || status=$?
check "a usage error ends with status 2" test "$status" = 2

finish
