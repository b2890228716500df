#!/usr/bin/env bash
# Checks ptybench against small programs whose figures are known in advance.
# usage: bench/selfcheck.sh [PTYBENCH]   (default: builds it in build-bench/bench)
set -u
here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-}
if [[ -z $bench ]]; then
  cmake -S "$here" -B "$here/../build-bench/bench" -G Ninja >/dev/null && ninja -C "$here/../build-bench/bench" >/dev/null || exit 1
  bench=$here/../build-bench/bench/ptybench
fi
failures=0

# value METRIC COLUMN < tsv
value() { awk -F'\t' -v m="$1" -v c="$2" '$1 == m { print $(c + 1) }'; }

check() {  # check NAME GOT OP WANT
  local name=$1 got=$2 op=$3 want=$4
  if awk -v g="$got" -v w="$want" "BEGIN { exit !(g $op w) }" 2>/dev/null && [[ $got != "-" ]]; then
    echo "ok   $name: $got $op $want"
  else
    echo "FAIL $name: got $got, want $op $want"
    failures=$((failures + 1))
  fi
}

check_text() {  # check_text NAME GOT WANT
  if [[ $2 == "$3" ]]; then echo "ok   $1: $2"; else echo "FAIL $1: got '$2', want '$3'"; failures=$((failures + 1)); fi
}

# 1. Fifty bytes per key, silent when idle, quits on q. The first frame is drawn
#    in two writes 300 ms apart: only the second holds the ready text.
fixed='stty raw -echo; printf "\e[2J\e[HTitle"; sleep 0.3; printf "\e[25;1HREADY";
  while IFS= read -rsn1 k; do
    [[ $k == q ]] && exit 0
    [[ $k == $'"'"'\e'"'"' ]] && { read -rsn2 k; printf "%050d" 0; }
  done'
# 2. Application cursor keys: answers only ESC O B, as a terminal then sends.
appkeys='stty raw -echo; printf "\e[?1h\e=READY";
  while IFS= read -rsn3 k; do [[ $k == $'"'"'\eOB'"'"' ]] && printf "%020d" 0; done'
# 3. A once-a-second clock of 10 bytes on the wall-clock second, 30 bytes per key;
#    Esc then y ends it, and a y that comes with the Esc is not taken.
clock='stty raw -echo; printf READY;
  while :; do
    now=${EPOCHREALTIME/[.,]/}; wait=$(( 999999 - now % 1000000 ))
    if IFS= read -rsn1 -t "0.$(printf %06d $wait)" k; then
      if [[ $k == $'"'"'\e'"'"' ]]; then
        if IFS= read -rsn1 -t 0.05 k2; then [[ $k2 == "[" ]] && { read -rsn1 k3; printf "%030d" 0; }; continue; fi
        IFS= read -rsn1 k2; [[ $k2 == y ]] && exit 3
      fi
    else
      printf "\e[H%(%H%M%S)T\r" -1
    fi
  done'
# 4. Ignores its quit key and SIGTERM.
stubborn='trap "" TERM; stty raw -echo; printf READY; while :; do read -rsn1 k; done'

tsv=$("$bench" --tsv --runs 3 --keys 6 --idle 3 \
  --name fixed --ready READY --quit q -- bash -c "$fixed" \
  --vs --name appkeys --ready READY -- bash -c "$appkeys" \
  --vs --name clock --ready READY --quit '\e' --quit y -- bash -c "$clock" \
  --vs --name stubborn --ready READY --quit q -- bash -c "$stubborn")
echo "$tsv" | column -t -s $'\t'
echo

check "fixed: first frame waits for the ready text (ms)" "$(value first_frame_ms 1 <<<"$tsv")" ">=" 300
check "fixed: first frame bytes" "$(value first_frame_bytes 1 <<<"$tsv")" "==" 24
check "fixed: mean bytes per key" "$(value key_bytes_mean 1 <<<"$tsv")" "==" 50
check "fixed: max bytes per key" "$(value key_bytes_max 1 <<<"$tsv")" "==" 50
check "fixed: idle bytes/s" "$(value idle_bytes_per_s 1 <<<"$tsv")" "==" 0
check "fixed: idle CPU (ms)" "$(value idle_cpu_ms 1 <<<"$tsv")" "<" 5
check "fixed: peak RSS known (KiB)" "$(value peak_rss_kib 1 <<<"$tsv")" ">" 0
check_text "fixed: ended" "$(value ended 1 <<<"$tsv")" "quit"
check "appkeys: bytes per key in application mode" "$(value key_bytes_max 2 <<<"$tsv")" "==" 20
check_text "appkeys: no quit keys, so SIGTERM" "$(value ended 2 <<<"$tsv")" "SIGTERM"
check "clock: the clock stays out of the key windows" "$(value key_bytes_max 3 <<<"$tsv")" "==" 30
check "clock: idle output near 10 bytes/s" "$(value idle_bytes_per_s 3 <<<"$tsv")" ">=" 6
check "clock: idle output near 10 bytes/s" "$(value idle_bytes_per_s 3 <<<"$tsv")" "<=" 14
check "clock: about one wake-up a second" "$(value idle_wakeups_per_s 3 <<<"$tsv")" "<=" 3
check_text "clock: Esc and y as separate steps" "$(value ended 3 <<<"$tsv")" "quit (status 3)"
check_text "stubborn: killed in the end" "$(value ended 4 <<<"$tsv")" "SIGKILL"

# A program that never draws its ready text is reported, not waited on forever.
tsv=$("$bench" --tsv --runs 1 --keys 1 --idle 0 --timeout 1 --name silent --ready NEVER -- bash -c 'printf hello; sleep 30')
check "silent: every run fails" "$(value first_frame_failed 1 <<<"$tsv")" "==" 1
check_text "silent: no frame time" "$(value first_frame_ms 1 <<<"$tsv")" "-"

echo
if ((failures)); then echo "$failures check(s) failed"; exit 1; fi
echo "all checks passed"
