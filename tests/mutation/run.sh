#!/usr/bin/env bash
# A mutation check of the menus, maintenance, run, picker, setup screen and
# dialog code: COUNT one-line changes drawn with SEED (a comparison flipped,
# + 1 made - 1, && made ||, a boolean flipped, a statement dropped), each built
# and put to the unit and scenario tests. Reports each change as caught,
# survived or not compiled, and the totals. Not part of the test run: it builds
# once per change.
# usage: tests/mutation/run.sh [SEED [COUNT]]   (defaults 1 and 40)
# The work tree is copied (tracked files as they stand, committed or not; with
# MUTATION_REV set, that commit instead) to MUTATION_DIR (default: a new
# temporary directory) and changed only there; a tree/ already there is taken as
# it is (to put other tests to the same sources).
set -uo pipefail
seed=${1:-1}
count=${2:-40}
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=${MUTATION_DIR:-$(mktemp -d /tmp/quadrant-mutation.XXXXXX)}
jobs=${MUTATION_JOBS:-4}
if [ -d "$work/tree" ]; then
  echo "using the tree already in $work/tree"
elif mkdir -p "$work/tree" && [ -n "${MUTATION_REV:-}" ]; then
  git -C "$repo" archive "$MUTATION_REV" | tar -xf - -C "$work/tree"
else
  (cd "$repo" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$work/tree"
fi
tree=$work/tree
build=$work/build
log=$work/log
mkdir -p "$log"
echo "copy in $work"
if ! { cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j"$jobs"; } >"$log/base.txt" 2>&1; then
  echo "the unchanged tree does not build: $log/base.txt"
  exit 2
fi

# Runs every unit and scenario test binary; stops at the first that fails.
run_tests() {
  local b
  for b in "$build"/unit_*_test "$build"/scenario_*_test; do
    [ -x "$b" ] || continue
    (cd "$build" && timeout 120 "$b" --gtest_brief=1 >"$1" 2>&1) || { echo "${b##*/}"; return 1; }
  done
  return 0
}

if ! failed=$(run_tests "$log/base-tests.txt" 2>/dev/null); then
  echo "the unchanged tree fails $failed: $log/base-tests.txt"
  exit 2
fi

caught=0 survived=0 broken=0 n=0
survivors=()
while IFS=$'\t' read -r file line kind text; do
  n=$((n + 1))
  path=$tree/src/$file
  cp -p "$path" "$work/original"
  python3 - "$path" "$line" "$text" <<'PY'
import sys
path, n, text = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(path, encoding="latin-1", newline="") as f:
    lines = f.read().split("\n")
lines[n - 1] = text
with open(path, "w", encoding="latin-1", newline="") as f:
    f.write("\n".join(lines))
PY
  what="$file:$line ($kind)"
  if ! cmake --build "$build" -j"$jobs" >"$log/$n-build.txt" 2>&1; then
    broken=$((broken + 1))
    echo "[$n] not compiled  $what"
  elif failed=$(run_tests "$log/$n-tests.txt" 2>/dev/null); then  # a crash counts as caught
    survived=$((survived + 1))
    survivors+=("$what: $text")
    echo "[$n] SURVIVED      $what"
  else
    caught=$((caught + 1))
    echo "[$n] caught        $what by $failed"
  fi
  # Back to the file as it was, with a new time so that the next build redoes it.
  cp "$work/original" "$path"
  touch "$path"
done < <(python3 "$repo/tests/mutation/mutants.py" "$tree/src" "$seed" "$count")
cmake --build "$build" -j"$jobs" >/dev/null 2>&1

echo
for s in "${survivors[@]}"; do echo "survived: $s"; done
echo "seed $seed: $n changes: $caught caught, $survived survived, $broken not compiled"
