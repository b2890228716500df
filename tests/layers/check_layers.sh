#!/usr/bin/env bash
# The folders under src/ are layers: a file includes only its own folder and the
# folders below it. Prints every include against that order (file:line and the
# arrow) and fails when there is one.
# usage: check_layers.sh [SRC_DIR]
set -euo pipefail
shopt -s extglob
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
# No folder writes another folder's state: an assignment, a compound assignment,
# ++ or -- on a global another folder declares in its headers, written with that
# folder's namespace (menus::MenuLevel = 1, screen::MenuBar[i] += ...) or by its
# bare name after `using namespace menus;`. Listed, and counted; they fail the
# check only with STRICT_WRITES=1 (to become the default once none is left).
state_names() {  # the mutable globals declared in the headers of folder $1
  find "$src/$1" -maxdepth 1 -name '*.h' -print0 | xargs -0 -r grep -h '^inline ' |
    grep -v -e 'constexpr' -e 'inline const ' -e '(\*' |
    sed -nE -e 's/^inline [^(]*\(&([A-Za-z_][A-Za-z0-9_]*)\).*/\1/p' \
             -e '/\(/!s/^inline [^=;{]*[ &*]([A-Za-z_][A-Za-z0-9_]*) *[=;{].*/\1/p' | sort -u || true
}
op='(\[[^]=]*\]|\.[A-Za-z_][A-Za-z0-9_]*)*[[:space:]]*([-+*/%|&^]?=[^=]|\+\+|--)'
writes=0
for owner in $(printf '%s\n' "${!floor[@]}" | sort); do
  names=$(state_names "$owner" | paste -sd'|' -)
  [ -n "$names" ] || continue
  qualified="(^|[^A-Za-z0-9_:])$owner::($names)\b$op|(\+\+|--)[[:space:]]*$owner::($names)\b"
  bare="(^|[^A-Za-z0-9_:.>])($names)\b$op|(\+\+|--)[[:space:]]*($names)\b"
  while IFS= read -r file; do
    rel=${file#"$src"/}
    from=${rel%%/*}
    [ "$from" = "$owner" ] && continue
    pattern=$qualified
    grep -qE "using namespace $owner;" "$file" && pattern="$pattern|$bare"
    while IFS=: read -r line text; do
      case $text in *([[:space:]])//*) continue ;; esac
      text=$(sed -nE "${line}s/^[[:space:]]+//p" "$file")
      echo "$rel:$line: writes $owner/'s state: $text"
      writes=$((writes + 1))
    done < <(sed -E -e "s/\"([^\"\\\\]|\\\\.)*\"/\"\"/g" -e "s/'([^'\\\\]|\\\\.)+'/' '/g" "$file" |
      grep -nE "$pattern" || true)
  done < <(find "$src" -name '*.h' -o -name '*.cc' | sort)
done
if [ "$writes" -ne 0 ]; then
  echo "$writes write(s) into another folder's state"
  [ "${STRICT_WRITES:-0}" = 1 ] && bad=$((bad + writes))
fi
if [ "$bad" -ne 0 ]; then
  echo "$bad place(s) against the layer rules"
  exit 1
fi
echo "every include follows the layer order; every global lives in its subsystem's Globals"
