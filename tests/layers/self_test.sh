#!/usr/bin/env bash
# The layer check put to a small tree (fixture/) that holds one of each fault it
# finds — an include against the order, a global outside its Globals, every form
# of write into another folder's state — beside look-alikes it must pass over
# (reads, comparisons, text in quotes, comments, locals and members of the same
# name, a folder's own state). It must fail and report exactly fixture.expected.
# usage: self_test.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
report=$(cd "$here/fixture" && bash "$here/check_layers.sh" .)
status=$?
if [ "$status" -eq 0 ]; then
  echo "the layer check passed a tree with faults"
  exit 1
fi
if ! diff <(printf '%s\n' "$report") "$here/fixture.expected"; then
  echo "the layer check's report on fixture/ differs from fixture.expected (< got, > expected)"
  exit 1
fi
echo "the layer check finds every fault of fixture/ and nothing else"
