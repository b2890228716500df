#!/usr/bin/env bash
# The folders under src/ are layers: a file includes only its own folder and the
# folders below it. Prints every include against that order (file:line and the
# arrow) and fails when there is one.
# usage: check_layers.sh [SRC_DIR]
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../.." && pwd)/src}
# Bottom first; folders on one line form one floor and include none of each other.
floors=(
  "common"
  "platform"
  "files"
  "settings"
  "screen"
  "dialogs"
  "menus"
  "exec"
  "picker help maint setupui"
  "startup"
)
declare -A floor
for i in "${!floors[@]}"; do
  for f in ${floors[$i]}; do floor[$f]=$i; done
done
bad=0
while IFS= read -r file; do
  rel=${file#"$src"/}
  from=${rel%%/*}
  [ "$from" = "$rel" ] && continue  # main.cc stands above every floor
  if [ -z "${floor[$from]+x}" ]; then
    echo "$rel: folder $from is not a layer"
    bad=$((bad + 1))
    continue
  fi
  while IFS=: read -r line to; do
    [ -n "$to" ] || continue
    [ "$to" = "$from" ] && continue
    if [ -z "${floor[$to]+x}" ]; then
      echo "$rel:$line: includes $to/, which is not a layer"
      bad=$((bad + 1))
    elif [ "${floor[$to]}" -ge "${floor[$from]}" ]; then
      echo "$rel:$line: $from -> $to runs against the layer order"
      bad=$((bad + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]*/' "$file" |
    sed -E 's/^([0-9]+):[^"]*"([^"/]*)\/.*/\1:\2/')
done < <(find "$src" -name '*.h' -o -name '*.cc' | sort)
# Above the platform, a subsystem's mutable globals live in its one Globals struct
# (the names elsewhere are references to its members), so one assignment resets them.
while IFS=: read -r file line text; do
  echo "${file#"$src"/}:$line: a mutable global outside its subsystem's Globals: $text"
  bad=$((bad + 1))
done < <(find "$src" -name '*.h' ! -path "$src/platform/*" -print0 | xargs -0 grep -n '^inline ' |
  grep -v -e 'constexpr' -e 'inline const ' -e '(\*' -e '&' -e 'inline Globals Global;' -e '(' || true)
if [ "$bad" -ne 0 ]; then
  echo "$bad place(s) against the layer rules"
  exit 1
fi
echo "every include follows the layer order; every global lives in its subsystem's Globals"
