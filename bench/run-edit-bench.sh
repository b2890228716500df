#!/usr/bin/env bash
# Bytes the multi-line editor sends per key, through the real renderer in an 80 x 25
# pseudo-terminal: the editor alone (editbench) in the selection form's shape.
#
# usage: bench/run-edit-bench.sh [-b BUILD_DIR] [PTYBENCH OPTIONS...]
#   BUILD_DIR defaults to build-bench/ in the checkout; it is configured and built as
#   needed (editbench and ptybench). Options such as --keys 50 go to ptybench.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build-bench
while (($#)); do
  case $1 in
    -b) build=$(realpath -m "$2"); shift 2 ;;
    *) break ;;
  esac
done

build_targets editbench
build_ptybench
work=$(mktemp -d "${TMPDIR:-/tmp}/quadrant-editbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$build/editbench" "$work/editbench"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
echo

# case: label, target (bytes, or - for none), ptybench key options, editbench options
measure() {
  local label=$1 target=$2 keys=$3
  shift 3
  local tsv
  # shellcheck disable=SC2086
  tsv=$(env -u COLORTERM -u NO_COLOR LC_ALL=C.UTF-8 HOME="$work" TERM=xterm-256color \
    "$ptybench" --tsv --runs 1 --idle 0 $keys "${extra[@]}" \
    --name edit --ready "Column" --quit '\e' --cwd "$work" -- "$work/editbench" "$@") || true
  awk -F'\t' -v label="$label" -v target="$target" '
    NR == 1 { next }
    { v[$1] = $2 }
    END {
      verdict = target == "-" ? "" : (v["key_bytes_mean"] == "-" ? "no figure" : \
        (v["key_bytes_max"] + 0 <= target ? "met" : "MISSED"))
      printf "%-44s %8s %8s   %-8s %s\n", label, v["key_bytes_mean"], v["key_bytes_max"], \
        (target == "-" ? "" : "<= " target), verdict
      if (v["error"] != "-" && v["error"] != "") print "  " v["error"]
    }' <<<"$tsv"
}

extra=("$@")
printf "%-44s %8s %8s   %-8s %s\n" "bytes per key" "mean" "max" "target" "verdict"
measure "typing on a new line" 40 "--keys 40 --press x"
measure "typing at the end of a line of 30" 40 "--keys 40 --press x" \
  --lines 11 --wide 30 --down 5 --end
measure "typing at column 1 of a line of 30" - "--keys 40 --press x" \
  --lines 11 --wide 30 --down 5
measure "typing at the right edge (11 lines of 200)" - "--keys 40 --press x" \
  --lines 11 --wide 200 --end
measure "right edge, 10 typed ahead (per press of 10)" - "--keys 10 --press abcdefghij" \
  --lines 11 --wide 200 --end
measure "Down that scrolls the area (lines of 60)" - "--keys 20 --key down" \
  --lines 99 --wide 60 --down 10
measure "Down inside the area (lines of 60)" - "--keys 10 --key down" --lines 99 --wide 60

# Side by side with dialog's editbox: every Down scrolls the text by one line. The
# editor starts on its area's bottom row; dialog is first taken 25 lines down (its
# box shows about 20), so that each measured Down scrolls it too. Both texts are 99
# lines of 60 characters; dialog's box is the whole 80 x 25 screen.
if command -v dialog >/dev/null; then
  python3 - "$work/text.txt" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for n in range(1, 100):
        f.write((f"Line {n:03d} " + "abcdefghijklmnopqrstuvwxyz" * 3)[:60] + "\n")
PY
  leads=()
  for _ in $(seq 1 25); do leads+=(--lead '\eOB'); done
  echo
  echo "Down that scrolls, side by side ($(cut -d' ' -f1-3 /proc/loadavg)):"
  tsv=$(env -u COLORTERM -u NO_COLOR LC_ALL=C.UTF-8 HOME="$work" TERM=xterm-256color \
    "$ptybench" --tsv --runs 3 --idle 0 --keys 40 --key down "${extra[@]}" \
    --name editor --ready "Column" --quit '\e' --cwd "$work" -- "$work/editbench" \
      --lines 99 --wide 60 --down 10 \
    --vs --name dialog --ready "Line 001" "${leads[@]}" --then "Line 026" --quit '\e' \
      --cwd "$work" -- dialog --editbox "$work/text.txt" 25 80) || true
  awk -F'\t' '
    NR == 1 { next }
    { v[$1] = $2; d[$1] = $3 }
    END {
      printf "%-44s %8s %8s\n", "bytes per Down that scrolls", "mean", "max"
      printf "%-44s %8s %8s   target <= 130 (goal 100)\n", "editor", v["key_bytes_mean"], v["key_bytes_max"]
      printf "%-44s %8s %8s\n", "dialog --editbox", d["key_bytes_mean"], d["key_bytes_max"]
      if (v["error"] != "-" && v["error"] != "") print "  editor: " v["error"]
      if (d["error"] != "-" && d["error"] != "") print "  dialog: " d["error"]
    }' <<<"$tsv"
else
  echo "(dialog is not installed: no side-by-side figure)"
fi
