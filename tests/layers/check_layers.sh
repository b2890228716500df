#!/usr/bin/env bash
# The folders under src/ are layers: a file includes only its own folder and the
# folders below it. Prints every include against that order (file:line and the
# arrow), every mutable global outside its folder's Globals and every write into
# another folder's state, and fails when there is one.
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
# No folder writes another folder's state: an assignment (also one whose value
# is on the next line), a compound assignment, ++ or --, or a call of a string's
# or container's changing member (clear, assign, append, insert, ...) on a global
# another folder declares in its headers, through members and indices
# (settings::Global.RamCopy = 0, screen::MenuBar[i] += ...), written with that
# folder's namespace or an alias of it, or by its bare name after
# `using namespace settings;` or `using settings::RamCopy;`. Comments and text in
# quotes are left out. Each one fails the check; STRICT_WRITES=0 lists them
# without failing. A write through a reference or pointer taken to the global is
# beyond what the check can see.
state_names() {  # the mutable globals declared in the headers of folder $1
  [ -d "$src/$1" ] || return 0
  find "$src/$1" -maxdepth 1 -name '*.h' -print0 | xargs -0 -r grep -h '^inline ' |
    grep -v -e 'constexpr' -e 'inline const ' -e '(\*' |
    sed -nE -e 's/^inline [^(]*\(&([A-Za-z_][A-Za-z0-9_]*)\).*/\1/p' \
             -e '/\(/!s/^inline [^=;{]*[ &*]([A-Za-z_][A-Za-z0-9_]*) *[=;{].*/\1/p' | sort -u || true
}
index='\[([^]=[]|\[[^]=[]*\])*\]'  # one level of nesting: Table[Order[i]]
changing='clear|assign|append|insert|erase|replace|resize|push_back|pop_back|emplace|emplace_back|swap'
op="($index|\.[A-Za-z_][A-Za-z0-9_]*)*[[:space:]]*(([-+*/%|&^]|<<|>>)?=([^=]|\$)|\+\+|--|\.($changing)[[:space:]]*\()"
declare -A state
for owner in "${!floor[@]}"; do state[$owner]=$(state_names "$owner"); done
owners=$(for owner in "${!state[@]}"; do [ -z "${state[$owner]}" ] || echo "$owner"; done | sort)
found=()
while IFS= read -r file; do
  rel=${file#"$src"/}
  from=${rel%%/*}
  [ "$from" = "$rel" ] && from=
  # Code alone: text in quotes blanked, comments dropped.
  code=$(sed -E -e "s/\"([^\"\\\\]|\\\\.)*\"/\"\"/g" -e "s/'([^'\\\\]|\\\\.)+'/' '/g" \
           -e 's://.*$::' "$file")
  for owner in $owners; do
    [ "$from" = "$owner" ] && continue
    grep -q "$owner" <<<"$code" || continue
    names=${state[$owner]}
    prefixes=$owner
    for alias in $(grep -oE "namespace [A-Za-z_][A-Za-z0-9_]* *= *(::)?$owner *;" <<<"$code" |
                     sed -E 's/namespace ([A-Za-z_][A-Za-z0-9_]*).*/\1/'); do
      prefixes="$prefixes|$alias"
    done
    # Bare names: all of them after a using-directive, else those named in a
    # using-declaration; never one the file's own folder declares too.
    if grep -qE "using namespace (::)?$owner *;" <<<"$code"; then
      bare=$names
    else
      bare=$(grep -oE "using (::)?$owner::[A-Za-z_][A-Za-z0-9_]* *;" <<<"$code" |
               sed -E 's/.*::([A-Za-z_][A-Za-z0-9_]*) *;/\1/' | grep -xF -f <(echo "$names") || true)
    fi
    [ -n "$bare" ] && [ -n "$from" ] &&
      bare=$(grep -vxF -f <(echo "${state[$from]:-}"; echo '#') <<<"$bare" || true)
    alternatives=$(paste -sd'|' - <<<"$names")
    pattern="(^|[^A-Za-z0-9_:])($prefixes)::($alternatives)\b$op|(\+\+|--)[[:space:]]*($prefixes)::($alternatives)\b"
    if [ -n "$bare" ]; then
      alternatives=$(paste -sd'|' - <<<"$bare")
      # A name after a type is a declaration of another thing (int Count = 0).
      after='(^|[^A-Za-z0-9_:.>&*[:space:]]|[^:]:)[[:space:]]*|\b(else|return|do)[[:space:]]+'
      pattern="$pattern|($after)($alternatives)\b$op|(\+\+|--)[[:space:]]*($alternatives)\b"
    fi
    while IFS=: read -r line _; do
      text=$(sed -nE "${line}s/^[[:space:]]+//p" "$file")
      found+=("$owner"$'\t'"$rel:$line: writes $owner/'s state: $text")
    done < <(grep -nE "$pattern" <<<"$code" || true)
  done
done < <(find "$src" -name '*.h' -o -name '*.cc' | sort)
# Folder by folder, each in file order.
writes=${#found[@]}
[ "$writes" -eq 0 ] || printf '%s\n' "${found[@]}" | sort -s -t$'\t' -k1,1 | cut -f2-
if [ "$writes" -ne 0 ]; then
  echo "$writes write(s) into another folder's state"
  [ "${STRICT_WRITES:-1}" = 0 ] || bad=$((bad + writes))
fi
if [ "$bad" -ne 0 ]; then
  echo "$bad place(s) against the layer rules"
  exit 1
fi
echo "every include follows the layer order; every global lives in its subsystem's Globals"
[ "$writes" -ne 0 ] || echo "no folder writes another folder's state"
