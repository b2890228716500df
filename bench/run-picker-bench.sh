#!/usr/bin/env bash
# The file picker's first frame: Enter on *.txt at the value prompt for an input
# file, until the picker's grid is on the screen, on a directory of 1000 files and
# 50 sub-directories, against `dialog --fselect` on the same directory started in
# the same run; and the same Enter on a directory of 100 000 files, until its first
# frame (message 904 over the picker).
#
# usage: bench/run-picker-bench.sh [-b BUILD_DIR] [PTYBENCH OPTIONS...]
#   BUILD_DIR defaults to build-bench/ in the checkout; it is configured and built as
#   needed (the driver and ptybench). Options such as --runs 10 go to ptybench.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build-bench
if [[ ${1:-} == -b ]]; then build=$(realpath -m "$2"); shift 2; fi
dialog=$(command -v dialog || true)
[[ -n $dialog ]] || { echo "run-picker-bench: dialog is not installed" >&2; exit 1; }

build_targets pickerdriver
build_ptybench

work=$(mktemp -d "${TMPDIR:-/tmp}/picker-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Making the directories in $work ..." >&2
mkdir -p "$work/small" "$work/huge"
python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1]
for i in range(1000):
    open(f"{work}/small/file{i:04d}.txt", "w").close()
for i in range(1, 51):
    os.mkdir(f"{work}/small/sub{i}")
for i in range(100000):
    open(f"{work}/huge/f{i:06d}.txt", "w").close()
PY
cp "$build/pickerdriver" "$work/pickerdriver"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"

# Each target's clock: Quadrant's from the Enter after *.txt (the prompt is up
# first), dialog's from its start. dialog's frame ends when its output goes quiet.
picker() {  # array-name name directory ready-text
  local -n args=$1
  args=(--name "$2" --env "QUADRANT_DRIVES=C=$work/$3" --cwd "$work/$3"
    --ready "Enter file to receive" --lead '*.txt' --lead '\r' --then "$4"
    --quit '\e' --quit '\e' --quit '\e' -- "$work/pickerdriver")
}
picker small quadrant small FILE0031.TXT
picker huge quadrant-100k huge "will show first 1000"
tsv=$(env -u COLORTERM -u NO_COLOR LC_ALL=C.UTF-8 HOME="$work" \
  "$ptybench" --tsv --keys 3 --idle 0 "$@" "${small[@]}" \
  --vs --name dialog --quit '\e' --cwd "$work/small" -- "$dialog" --fselect "$work/small/" 20 70 \
  --vs "${huge[@]}") || status=$?

awk -F'\t' '
  NR == 1 { next }
  { q[$1] = $2; d[$1] = $3; h[$1] = $4 }
  END {
    fmt = "%-34s %14s %14s %14s\n"
    printf fmt, "", "quadrant 1000", "dialog 1000", "quadrant 100k"
    printf fmt, "first frame, median (ms)", q["first_frame_ms"], d["first_frame_ms"], h["first_frame_ms"]
    printf fmt, "first frame, fastest..slowest", q["first_frame_min_ms"] ".." q["first_frame_max_ms"], \
      d["first_frame_min_ms"] ".." d["first_frame_max_ms"], h["first_frame_min_ms"] ".." h["first_frame_max_ms"]
    printf fmt, "ended by", q["ended"], d["ended"], h["ended"]
    if (q["first_frame_ms"] != "-" && d["first_frame_ms"] != "-" && d["first_frame_ms"] != "")
      printf "1000 files: quadrant / dialog = %.2f (target <= 0.5): %s\n", \
        q["first_frame_ms"] / d["first_frame_ms"], \
        (q["first_frame_ms"] <= d["first_frame_ms"] / 2 ? "met" : "MISSED")
    if (q["first_frame_ms"] != "-" && h["first_frame_ms"] != "-" && q["first_frame_ms"] != "")
      printf "100 000 files / 1000 files = %.2f (target < 3): %s\n", \
        h["first_frame_ms"] / q["first_frame_ms"], \
        (h["first_frame_ms"] < 3 * q["first_frame_ms"] ? "met" : "MISSED")
    for (k in q) if (k == "error") {
      if (q[k] != "-") print "quadrant: " q[k]
      if (d[k] != "-") print "dialog: " d[k]
      if (h[k] != "-") print "quadrant-100k: " h[k]
    }
  }
' <<<"$tsv"
exit "${status:-0}"
