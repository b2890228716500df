#!/usr/bin/env bash
# The file picker's first frame against `dialog --fselect` and `fzf` on directories
# of 1000, 10 000 and 100 000 files (and 50 sub-directories each), all targets of one
# size in one ptybench run, their runs alternating.
#
# Quadrant: the value prompt for an input file (`pickerdriver`, built beside the
# program), `*.txt` typed, the clock from the Enter until the grid's first page is on
# the screen ("F000031.TXT"); over 1000 names until message 904 ("will show first
# 1000") stands over the picker. dialog --fselect: from its start until its text
# field shows the directory, drawn last, after both lists (waiting for its output to
# go quiet instead ends the frame at its first bytes where the directory takes
# longer than the quiet time to read). fzf: from its start until its count shows
# every file ("N/N"; it lists the files with its default `find`).
#
# usage: bench/run-picker-bench.sh [-b BUILD_DIR] [--before BUILD_DIR] [--sizes "1000 ..."]
#                                  [PTYBENCH OPTIONS...]
#   BUILD_DIR defaults to build-bench/ in the checkout; it is configured and built as
#   needed (the driver and ptybench). --before adds the pickerdriver of another build
#   (an earlier version) as one more target of each run. Options such as --runs 20 go
#   to ptybench.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build-bench
before=""
sizes="1000 10000 100000"
extra=()
while (($#)); do
  case $1 in
    -b) build=$(realpath -m "$2"); shift 2 ;;
    --before) before=$(realpath -m "$2"); shift 2 ;;
    --sizes) sizes=$2; shift 2 ;;
    *) extra+=("$1"); shift ;;
  esac
done
set -- "${extra[@]}"
for tool in dialog fzf; do
  command -v "$tool" >/dev/null || { echo "run-picker-bench: $tool is not installed" >&2; exit 1; }
done

build_targets pickerdriver
build_ptybench

work=$(mktemp -d "${TMPDIR:-/tmp}/picker-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Making the directories in $work ..." >&2
python3 - "$work" $sizes <<'PY'
import os, sys
work = sys.argv[1]
for n in map(int, sys.argv[2:]):
    d = f"{work}/d{n}"
    os.makedirs(d)
    for i in range(n):
        open(f"{d}/f{i:06d}.txt", "w").close()
    for i in range(1, 51):
        os.mkdir(f"{d}/sub{i}")
PY
cp "$build/pickerdriver" "$work/pickerdriver"
[[ -z $before ]] || cp "$before/pickerdriver" "$work/pickerdriver-before"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
echo

picker() {  # array-name name program directory ready-text
  local -n args=$1
  args=(--name "$2" --env "QUADRANT_DRIVES=C=$4" --cwd "$4"
    --ready "Enter file to receive" --lead '*.txt' --lead '\r' --then "$5"
    --quit '\e' --quit '\e' --quit '\e' -- "$3")
}

printf "%-8s %-34s %12s %12s %12s %12s\n" files "" quadrant dialog fzf before
for n in $sizes; do
  dir=$work/d$n
  ready=F000031.TXT
  ((n <= 1000)) || ready="will show first 1000"
  picker now quadrant "$work/pickerdriver" "$dir" "$ready"
  targets=("${now[@]}"
    --vs --name dialog --ready "$dir/" --quit '\e' --cwd "$dir" -- dialog --fselect "$dir/" 20 70
    --vs --name fzf --ready "$n/$n" --quit '\e' --cwd "$dir" -- fzf)
  if [[ -n $before ]]; then
    picker old before "$work/pickerdriver-before" "$dir" "$ready"
    targets+=(--vs "${old[@]}")
  fi
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
  tsv=$(env -u COLORTERM -u NO_COLOR -u FZF_DEFAULT_COMMAND -u FZF_DEFAULT_OPTS \
    LC_ALL=C.UTF-8 HOME="$work" TERM=xterm-256color \
    "$ptybench" --tsv --keys 1 --idle 0 "$@" "${targets[@]}") || status=$?
  awk -F'\t' -v n="$n" '
    NR == 1 { next }
    { for (i = 2; i <= NF; ++i) v[$1, i] = $i; cols = NF }
    function cell(k, i) { return i <= cols ? v[k, i] : "" }
    END {
      fmt = "%-8s %-34s %12s %12s %12s %12s\n"
      printf fmt, n, "first frame, median (ms)", cell("first_frame_ms", 2), cell("first_frame_ms", 3), \
        cell("first_frame_ms", 4), cell("first_frame_ms", 5)
      printf fmt, "", "fastest..slowest", cell("first_frame_min_ms", 2) ".." cell("first_frame_max_ms", 2), \
        cell("first_frame_min_ms", 3) ".." cell("first_frame_max_ms", 3), \
        cell("first_frame_min_ms", 4) ".." cell("first_frame_max_ms", 4), \
        (cols >= 5 ? cell("first_frame_min_ms", 5) ".." cell("first_frame_max_ms", 5) : "")
      q = cell("first_frame_ms", 2); d = cell("first_frame_ms", 3)
      if (q != "-" && d != "-" && d + 0 > 0)
        printf "%-8s %-34s %12.2f   target <= 0.2: %s\n", "", "quadrant / dialog", q / d, \
          ((q / d <= 0.2) ? "met" : "MISSED")
      for (i = 2; i <= cols; ++i) if (cell("error", i) != "-" && cell("error", i) != "")
        print "  error (column " i - 1 "): " cell("error", i)
    }' <<<"$tsv"
  echo "$n $(awk -F'\t' '$1 == "first_frame_ms" { print $2 }' <<<"$tsv")" >>"$work/quadrant.txt"
done
awk 'NR == 1 { small = $2 } { last = $2; lastn = $1 }
  END { if (NR > 1 && small > 0) printf "\n%d files / %d files (quadrant) = %.2f   target <= 3: %s\n", \
    lastn, 1000, last / small, (last / small <= 3 ? "met" : "MISSED") }' "$work/quadrant.txt"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "${status:-0}"
