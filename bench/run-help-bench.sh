#!/usr/bin/env bash
# The help viewer in an 80 x 25 pseudo-terminal: F1 on a menu to the first full
# help frame, one Down in the topic list, Esc back to the menu; against the
# programmable-keys list opened in the same kind of session (through the system
# menu's Keys), and the keys list as a re-entry's first frame with F1 on it.
#
# usage: bench/run-help-bench.sh [-b BUILD_DIR] [--installed] [PTYBENCH OPTIONS...]
#   BUILD_DIR defaults to build-bench/ in the checkout (configured and built as
#   needed). Options such as --runs 5 or --step-repeats 10 go to ptybench.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
build_options "$@"
set -- "${rest[@]}"

build_targets quadrant mnutool demo helpfile
build_ptybench

install=$(mktemp -d "${TMPDIR:-/tmp}/quadrant-help-bench.XXXXXX")
trap 'rm -rf "$install"' EXIT
copy_program "$build" "$install" "$installed"
cp "$build/demo/QUADRANT.HLP" "$install/"
make_menu20 "$install"
printf 'key: Alt-C Calendar\nmode: shell\ncommand: true\n' >"$install/keys.txt"
"$build/mnutool" to-mnu --keys "$install/keys.txt" "$install/QUADRANT.KYS"
# A re-entry that had the keys list shown: the restart file of a session of our own,
# put in place before each start.
{
  printf -- '-1,3\r\n'
  for i in $(seq 12); do printf '\r\n'; done
  printf '"Main",1,""\r\n\r\nSESSION=FEDCBA9876543210\r\n'
} >"$install/keys.rst.template"
cat >"$install/reenter.sh" <<'SCRIPT'
#!/bin/sh
cp keys.rst.template quadranx-0123456789ab.rst && exec ./quadrant /K "$(printf '\302\240')"
SCRIPT
chmod +x "$install/reenter.sh"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
echo
# The last rows each screen draws: topic 1, topic 2, topic 16, the menu, the list.
# Taken from the help text, so that a rewritten topic needs no change here.
last_row() {  # topic number
  awk -v t="$1" '/^== [0-9]+ /{on = ($2 == t); next} on && NF {row = $0} END {print row}' \
    "$repo/data/help/quadrant.txt" | sed -E 's/(^|[^\\])[{}]+/\1/g; s/\\([{}\\])/\1/g; s/^ +//'
}
topic1=$(last_row 1)
topic2=$(last_row 2)
topic16=$(last_row 16)
# A lone Esc is Esc after QUADRANT_ESC_DELAY ms: 25 here, so that the Esc steps
# show the program's own time plus 25 ms, and quit keys sent one after another
# never meet within the wait.
status=0
env -u COLORTERM -u NO_COLOR LC_ALL=C.UTF-8 HOME="$install" QUADRANT_ESC_DELAY=25 "$ptybench" --keys 0 --idle 0 "$@" \
  --name help --ready "Item 20" --quit '\e' --quit y --cwd "$install" \
  --step "F1 to the help" '\eOP' "$topic1" \
  --step "Down in the topics" '\e[B' "$topic2" \
  --step "Esc to the menu" '\e' "Item 20" \
  -- "$install/quadrant" \
  --vs --name "keys list" --ready "Item 20" --quit '\e' --quit y --cwd "$install" \
  --step "/ Keys to the list" '/k' "Alt-Z" \
  --step "Esc to the menu" '\e' "Item 20" \
  -- "$install/quadrant" \
  --vs --name "keys list at start" --ready "Alt-Z" --quit '\e' --quit '\e' --quit y \
  --cwd "$install" --env QUADRANT_SESSION=0123456789AB.FEDCBA9876543210 \
  --step "F1 to the help" '\eOP' "$topic16" \
  --step "Esc to the list" '\e' "Programmable Keys" \
  -- "$install/reenter.sh" || status=$?
exit "$status"
