#!/usr/bin/env bash
# Bytes sent per move of the system menu's bar, in an 80 x 25 pseudo-terminal.
#
# usage: bench/run-sysmenu-bench.sh [-b BUILD_DIR] [--installed] [PTYBENCH OPTIONS...]
#   As run-menu-bench.sh: BUILD_DIR defaults to build-bench/, --installed measures
#   the stripped program; --key right (or down, the default) and the other options
#   go to ptybench.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
build_options "$@"
set -- "${rest[@]}"

build_targets quadrant mnutool
build_ptybench

install=$(mktemp -d "${TMPDIR:-/tmp}/quadrant-bench.XXXXXX")
trap 'rm -rf "$install"' EXIT
copy_program "$build" "$install" "$installed"
printf 'type: alpha\ntitle: Benchmark\nselection: Item 01\nmode: shell\ncommand: true\n' \
  >"$install/text.txt"
"$build/mnutool" to-mnu "$install/text.txt" "$install/MAIN.MNU"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"

# "/K/" opens the system menu at start; its first frame ends with Add's description.
# 11 moves take the bar once round the 11 entries and back to Add.
tsv=$(env -u COLORTERM -u NO_COLOR LC_ALL=C.UTF-8 HOME="$install" \
  "$ptybench" --tsv --keys 11 --key down --idle 1 "$@" \
  --name quadrant --ready "Add a selection before" --quit '\e' --quit '\e' --quit y \
  --cwd "$install" -- "$install/quadrant" /K/)
awk -F'\t' '
  $1 == "key_bytes_mean" { mean = $2 }
  $1 == "key_bytes_max" { max = $2 }
  END {
    printf "bytes per move of the system bar: mean %s, max %s (target <= 60)\n", mean, max
  }' <<<"$tsv"
