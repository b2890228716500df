#!/usr/bin/env bash
# Quadrant on a 20-selection menu against `dialog --menu` on the same 20 items,
# in an 80 x 25 pseudo-terminal, with the targets beside the figures.
#
# usage: bench/run-menu-bench.sh [-b BUILD_DIR] [--installed] [PTYBENCH OPTIONS...]
#   BUILD_DIR defaults to build-bench/ in the checkout; it is configured and built
#   as needed (the program, mnutool and ptybench). The program measured is the
#   binary as built; with --installed it is the one `cmake --install` makes
#   (stripped, setup block appended). Options such as --runs 5 or --idle 3 go to
#   ptybench.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
build_options "$@"
set -- "${rest[@]}"
dialog=$(command -v dialog || true)
[[ -n $dialog ]] || { echo "run-menu-bench: dialog is not installed" >&2; exit 1; }

build_targets quadrant mnutool
build_ptybench

# A temporary installation: the program beside its main menu, so nothing it
# writes (setup record, temporary files) touches the build.
install=$(mktemp -d "${TMPDIR:-/tmp}/quadrant-bench.XXXXXX")
trap 'rm -rf "$install"' EXIT
copy_program "$build" "$install" "$installed"
make_menu20 "$install"

size=$(stat -c %s "$install/quadrant")
if ((installed)); then kind="installed"; else kind="as built"; fi
echo "quadrant: $kind, $size bytes; dialog: $dialog; load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
echo

items=()
letters=(A B C D E F G H I J K L M N O P Q R S T)
for i in $(seq 1 20); do items+=("${letters[i - 1]}" "$(printf 'Item %02d' "$i")"); done

# Both get the same plain environment: no 24-bit colour, UTF-8 text.
# 19 presses take the bar from the first item to the last, so every one moves it.
tsv=$(env -u COLORTERM -u NO_COLOR LC_ALL=C.UTF-8 HOME="$install" \
  "$ptybench" --tsv --keys 19 "$@" \
  --name quadrant --ready "Item 20" --quit '\e' --quit y --cwd "$install" -- "$install/quadrant" \
  --vs --name dialog --ready "<Cancel>" --quit '\r' --cwd "$install" -- \
  "$dialog" --menu "Benchmark" 25 80 20 "${items[@]}") || status=$?

awk -F'\t' '
  NR == 1 { next }
  { q[$1] = $2; d[$1] = $3 }
  function num(v) { return v == "-" ? "" : v + 0 }
  function verdict(ok, v) { return v == "-" ? "no figure" : (ok ? "met" : "MISSED") }
  END {
    fmt = "%-34s %12s %12s   %-24s %s\n"
    printf fmt, "", "quadrant", "dialog", "target (quadrant)", "verdict"
    half = (d["first_frame_ms"] == "-") ? "-" : sprintf("%.2f", d["first_frame_ms"] / 2)
    printf fmt, "first frame, median (ms)", q["first_frame_ms"], d["first_frame_ms"], \
      "<= " half " (half of dialog)", \
      (half == "-" ? "no figure" : verdict(q["first_frame_ms"] + 0 <= half + 0, q["first_frame_ms"]))
    printf fmt, "first frame, fastest..slowest", q["first_frame_min_ms"] ".." q["first_frame_max_ms"], \
      d["first_frame_min_ms"] ".." d["first_frame_max_ms"], "", ""
    printf fmt, "first frame (bytes)", q["first_frame_bytes"], d["first_frame_bytes"], "", ""
    printf fmt, "CPU to first frame (ms)", q["startup_cpu_ms"], d["startup_cpu_ms"], "", ""
    printf fmt, "bytes per Down, mean", q["key_bytes_mean"], d["key_bytes_mean"], "<= 60", \
      verdict(q["key_bytes_mean"] + 0 <= 60, q["key_bytes_mean"])
    printf fmt, "bytes per Down, max", q["key_bytes_max"], d["key_bytes_max"], "<= 60", \
      verdict(q["key_bytes_max"] + 0 <= 60, q["key_bytes_max"])
    printf fmt, "peak RSS, VmHWM (KiB)", q["peak_rss_kib"], d["peak_rss_kib"], "<= 3072 (3 MiB)", \
      verdict(q["peak_rss_kib"] + 0 <= 3072, q["peak_rss_kib"])
    printf fmt, "idle output (bytes/s)", q["idle_bytes_per_s"], d["idle_bytes_per_s"], "<= 40 (the clock)", \
      verdict(q["idle_bytes_per_s"] + 0 <= 40, q["idle_bytes_per_s"])
    printf fmt, "idle wake-ups (per s)", q["idle_wakeups_per_s"], d["idle_wakeups_per_s"], "<= 2 (once a second)", \
      verdict(q["idle_wakeups_per_s"] + 0 <= 2, q["idle_wakeups_per_s"])
    printf fmt, "idle CPU (ms per s)", q["idle_cpu_ms_per_s"], d["idle_cpu_ms_per_s"], "<= 1 (0.1 %)", \
      verdict(q["idle_cpu_ms_per_s"] + 0 <= 1, q["idle_cpu_ms_per_s"])
    printf fmt, "ended by", q["ended"], d["ended"], "", ""
    if (q["error"] != "-") print "quadrant: " q["error"]
    if (d["error"] != "-") print "dialog: " d["error"]
  }
' <<<"$tsv"
exit "${status:-0}"
