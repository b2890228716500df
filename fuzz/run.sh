#!/usr/bin/env bash
# Runs one libFuzzer target on its seeds: fuzz/run.sh TARGET SEEDS_DIR SECONDS [CORPUS_DIR]
# TARGET is the built fuzz_* binary, SEEDS_DIR the output of seedmaker. Without
# CORPUS_DIR the corpus is a temporary copy of the seeds, removed afterwards.
# Each target's -max_len lies above the largest input its reader can take whole.
set -euo pipefail
target=$1 seeds=$2 seconds=$3 corpus=${4:-}
name=$(basename "$target")
here=$(cd "$(dirname "$0")" && pwd)
extra=()
case $name in
  fuzz_shellquote) max_len=4096 extra=(-dict="$here/fuzz_shellquote.dict") ;;  # a 255-byte line and its choices
  fuzz_menureader | fuzz_protected | fuzz_menuwrite) max_len=262144 ;;  # a 65535-byte record and 100+ records
  fuzz_helpreader) max_len=262144 ;;  # 22 titles and 650 records of 255 bytes
  fuzz_restart | fuzz_drives | fuzz_pathlist | fuzz_commandline) max_len=131072 ;;
  fuzz_utf8 | fuzz_receivecommands) max_len=65536 ;;  # 100 lines and a line past 254
  fuzz_keydecoder | fuzz_tempname | fuzz_readdir) max_len=16384 ;;  # readdir: 200 names
  fuzz_comspec | fuzz_trailer) max_len=8192 ;;
  fuzz_setuprecord | fuzz_personalsetup | fuzz_scramblekeys) max_len=4096 ;;
  fuzz_restarttyped) max_len=4096 ;;  # a 255-byte line and three parts of up to 255
  *) echo "run.sh: no -max_len for $name" >&2; exit 2 ;;
esac
[ -d "$seeds/$name" ] || { echo "run.sh: no seeds in $seeds/$name" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -z "$corpus" ]; then corpus=$work/corpus; fi
mkdir -p "$corpus"
cp -n "$seeds/$name"/* "$corpus"/ 2>/dev/null || true
# The PATH target changes PATH in its own process: the symbolizer is named here.
symbolizer=$(command -v llvm-symbolizer || ls /usr/lib/llvm-*/bin/llvm-symbolizer 2>/dev/null | head -1 || true)
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$symbolizer}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$target" "${extra[@]}" -max_len="$max_len" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="${FUZZ_ARTIFACTS:-$PWD}/$name-" "$corpus"
