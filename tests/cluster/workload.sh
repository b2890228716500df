# The workload of the cluster test bed (sourced by run.sh): one driver per session
# (a user in tmux on a host), run side by side until the deadline, then the figures.
# A driver writes what it did to its own stats file and every event to events.log.

BAR="Add  Update  Delete  Copy  Transfer  Menu  Keys  Setup  Run  Exit  Quit"
FOOTER="Use Tab, Enter and arrow keys to move cursor.  F3=Accept  F10=Abort"
STATS=$WORK/stats
EVENTS=$WORK/events.log

now_ms() { date +%s%3N; }
event() { printf '%s\n' "$*" >>"$EVENTS"; }
stat_line() { printf '%s\n' "$*" >>"$STATS/$HOST.$WHO"; }
fail() {
  event "FAIL $HOST $WHO: $*"
  stat_line "fail $*"
  { echo "--- $HOST $WHO, $(($(now_ms) - START_MS)) ms into the run: $*"; shot
    echo "(the last errors of the volume's client on $HOST:)"
    grep ' [EW] \[' "$WORK/client-$HOST.log" 2>/dev/null | tail -4 | cut -c1-300; } >>"$WORK/failures.txt"
}

# tmux of a host (one server per host, as root; each user's pane runs as that user).
tm() { in_node "$HOST" tmux -S /tmp/q21.sock "$@"; }
shot() { tm capture-pane -p -t "$WHO" 2>/dev/null; }
has() { shot | grep -qF -- "$1"; }
keys() { tm send-keys -t "$WHO" "$@"; }
text() { tm send-keys -t "$WHO" -l -- "$1"; }
until_ok() {  # seconds command...: polls, bounded
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  while [ "$(now_ms)" -lt $deadline ]; do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
gone() { ! has "$1"; }
wait_text() { until_ok "${2:-30}" has "$1"; }
wait_gone() { until_ok "${2:-30}" gone "$1"; }

runs_file() { echo "${HOME_OF[$WHO]}/runs.$HOST"; }
runs() { in_node "$HOST" sh -c "cat '$(runs_file)' 2>/dev/null | wc -l"; }
runs_above() { [ "$(runs)" -gt "$1" ]; }

open_pane() {
  local account=${ACCOUNT[$WHO]} home=${HOME_OF[$WHO]}
  tm new-session -d -s "$WHO" -x 80 -y 25 \
    "runuser -u $account -- env -i HOME=$home USER=$account LOGNAME=$account SHELL=/bin/sh \
PATH=$INST/bin:/usr/local/bin:/usr/bin:/bin TERM=xterm-256color LANG=C.UTF-8 PS1='\$ ' \
bash --norc --noprofile" || return 1
  tm set-option -t "$WHO" status off >/dev/null
}
# Each user's sessions take process ids from one range on every host, so that the
# same id is in use on two hosts at once (each host has its own PID namespace).
declare -A PID_BASE=([u1]=10000 [u2]=12000 [a1]=14000 [a2]=16000)
launch() {
  in_node "$HOST" sh -c "echo ${PID_BASE[$WHO]} >/proc/sys/kernel/ns_last_pid" 2>/dev/null
  keys C-u
  text "cd; clear; menu; echo exit=\$?"
  keys Enter
  wait_text "Cluster Main" 30 || return 1
  stat_line "pid $(pane_children | head -1)"
}
quit_session() {
  local i
  for i in 1 2 3 4 5; do
    has "Exit Quadrant" && break
    keys Escape
    sleep 0.3
  done
  wait_text "Exit Quadrant" 10 || return 1
  keys y
  wait_text "exit=0" 15
}

# The processes the pane's shell runs (Quadrant, or the shell it became).
pane_children() {
  local top shell
  top=$(tm display -p -t "$WHO" '#{pane_pid}')
  shell=$(in_node "$HOST" ps -o pid= --ppid "$top" | tr -d ' ' | head -1)
  [ -n "$shell" ] && in_node "$HOST" ps -o pid= --ppid "$shell" | tr -d ' '
}
kill_session() {  # when
  local victims
  victims=$(pane_children)
  if [ -z "$victims" ]; then
    # The session has ended by itself: that is a failure unless a kill caused it.
    fail "$1: no session running ($(shot | grep -o 'exit=[0-9]*' | tail -1))"
    launch || { fail "no menu after a new start"; return 1; }
    return 0
  fi
  # shellcheck disable=SC2086
  in_node "$HOST" kill -9 $victims 2>/dev/null
  stat_line "kill"
  event "kill -9 $HOST $WHO $1"
  if ! wait_text "exit=" 15; then
    fail "killed session did not end"
    return 1
  fi
  if launch; then stat_line "survived"; else fail "no menu after a kill"; fi
}

# One selection run, timed from the key to the menu back with the run counted.
round_trip() {  # key kind
  local before t0
  before=$(runs)
  t0=$(now_ms)
  keys "$1"
  if [ $((RANDOM % 100)) -lt "$KILL_PERCENT" ]; then
    sleep "0.$((RANDOM % 10))"
    kill_session "during a $2 run"
    return
  fi
  if ! until_ok 60 runs_above "$before"; then
    fail "$2 run: its command never ran"
    return 1
  fi
  if ! wait_text "Cluster Main" 60; then
    fail "$2 run: the menu did not come back"
    return 1
  fi
  stat_line "rt $2 $(($(now_ms) - t0))"
}

walk() {
  local t0
  t0=$(now_ms)
  keys c
  wait_text "Walk Menu" 30 || { fail "walk: no Walk Menu"; return 1; }
  keys a
  wait_text "Deep Menu" 30 || { fail "walk: no Deep Menu"; return 1; }
  keys Escape
  wait_text "Walk Menu" 30 || { fail "walk: not back in Walk Menu"; return 1; }
  keys Escape
  wait_text "Cluster Main" 30 || { fail "walk: not back in the main menu"; return 1; }
  stat_line "rt walk $(($(now_ms) - t0))"
}

# Back to the main menu from a window left open. One Escape at a time: at the main
# menu an Escape asks "Exit Quadrant", and Esc there leaves the program (as Y
# does), which would look like a session that ended by itself.
back_to_menu() {
  local i
  at_menu() { has "Cluster Main" && ! has "Transfer" && ! has "Exit Quadrant"; }
  settled() { at_menu || has "Exit Quadrant" || ! pane_children | grep -q .; }
  # A screen being drawn again (a re-entry on a slow volume) is left to finish: a
  # key sent meanwhile would wait in the terminal and answer a later question.
  until_ok 20 settled
  for i in 1 2 3; do
    if has "Exit Quadrant"; then
      keys n
      wait_gone "Exit Quadrant" 10
    fi
    at_menu && return 0
    pane_children | grep -q . || return 1
    keys Escape
    until_ok 10 eval 'at_menu || has "Exit Quadrant"'
  done
  at_menu
}

# The setup editor: a new screen-save delay, saved (into the user's own setup).
setup_save() {
  keys /
  wait_text "Transfer" 20 || { fail "setup: no system menu"; return 1; }
  keys s
  wait_text "RamCopy=" 20 || { fail "setup: no setup menu"; return 1; }
  keys s
  wait_text "Enter new number of seconds" 20 || { fail "setup: no delay question"; return 1; }
  text 240
  keys Enter
  wait_gone "Enter new number of seconds" 20 || { fail "setup: the question stays"; return 1; }
  # One Escape leaves the setup menu with the question; a second one sent while it
  # is drawn would answer it, and a third would leave the system menu.
  keys Escape
  wait_text "Save setup changes" 20 || { fail "setup: no save question"; return 1; }
  keys y
  wait_gone "RamCopy=" 30 || { fail "setup: the setup stays open"; return 1; }
  wait_text "Transfer" 20 || { fail "setup: not back in the system menu"; return 1; }
  keys Escape
  wait_gone "Transfer" 20 || { fail "setup: the system menu stays open"; return 1; }
  local file=${HOME_OF[$WHO]}/.local/state/quadrant/qx.set
  if in_node "$HOST" "$LIB/setuptrailer" get "$file" 2>/dev/null | grep -qx "ScreenSave=240" &&
    [ "$(in_node "$HOST" stat -c %s "$file")" = 488 ]; then
    stat_line "setup saved"
    event "setup saved by $WHO on $HOST"
  else
    fail "setup: qx.set does not hold the new delay"
  fi
}

user_driver() {  # host who
  HOST=$1 WHO=$2
  local step=0 roll
  open_pane && launch || { fail "no first menu"; return; }
  while [ "$(now_ms)" -lt "$DEADLINE_MS" ] && [ $step -lt 100000 ]; do
    step=$((step + 1))
    if [ "$WHO" = u1 ] && [ "$HOST" = h1 ] && [ ! -e "$WORK/setup.done" ] &&
      [ "$(now_ms)" -gt $((START_MS + DURATION * 500)) ]; then
      : >"$WORK/setup.done"
      setup_save
      continue
    fi
    roll=$((RANDOM % 100))
    if [ $roll -lt 40 ]; then
      round_trip a exit
    elif [ $roll -lt 80 ]; then
      round_trip b shell
    elif [ $roll -lt 95 ]; then
      walk
    else
      kill_session "at the menu"
    fi
    # A driver that lost its screen starts a new session rather than spin.
    if ! has "Cluster Main" || has "Exit Quadrant"; then
      event "restart $HOST $WHO: the menu was not on screen"
      { echo "--- $HOST $WHO, $(($(now_ms) - START_MS)) ms into the run: not at the menu"; shot; } >>"$WORK/notes.txt"
      back_to_menu || { kill_session "to recover" || return; }
    fi
  done
  quit_session || fail "did not quit at the end"
  # A start after the end: it finds the files that the killed sessions left.
  launch || fail "no menu at the last start"
  quit_session || fail "did not quit after the last start"
}

# --- The administrators: each changes its own selection of SHARED, in turn.
# The shared menu as text. A read that fails (the volume may answer EIO or ESTALE
# for a moment while a brick goes or comes back) is tried again: it is no proof
# that a selection is missing.
shared_text() {
  local i
  for i in 1 2 3 4 5; do
    in_node "$HOST" "$INST/bin/quadrant-mnu" to-text "$LIB/SHARED.MNU" - 2>/dev/null && return 0
    event "read of SHARED.MNU failed on $HOST (tried again)"
    sleep 0.5
  done
  return 1
}
shared_has() { shared_text | grep -qxF -- "selection: $1"; }
# A selection that a save is to have kept: missing once may be a stale read of this
# host; missing again a second later, from this host and from the other, is a loss.
shared_kept() {  # selection other-host
  shared_has "$1" && return 0
  sleep 1
  shared_has "$1" && { event "SHARED.MNU read stale on $HOST for a moment"; return 0; }
  local mine=$HOST
  HOST=$2 shared_has "$1" && { event "SHARED.MNU stale on $mine, whole on $2"; return 0; }
  { echo "--- SHARED.MNU as $mine reads it, lacking '$1':"; shared_text
    echo "--- listing with inodes on $mine and $2:"
    in_node "$mine" ls -li "$LIB"; in_node "$2" ls -li "$LIB"
    local s rel=${LIB#"$MOUNT"/}
    for s in s1 s2; do
      echo "--- SHARED.MNU on the brick of $s:"
      "$INST/bin/quadrant-mnu" to-text "$WORK/$s/brick/$rel/SHARED.MNU" - | grep '^selection'
    done; } >>"$WORK/failures.txt" 2>&1
  return 1
}
turn_is() { [ "$(cat "$WORK/turn")" = "$1" ]; }
admin_driver() {  # host who other other-host
  HOST=$1 WHO=$2 OTHER_HOST=$4
  local other=$3 n=0 tries saved own
  own=$([ "$WHO" = a1 ] && echo Home || echo "Home Down")
  open_pane && launch || { fail "no first menu"; return; }
  keys d
  wait_text "Shared Menu" 30 || { fail "no Shared Menu"; return; }
  while [ "$(now_ms)" -lt "$DEADLINE_MS" ] && [ $n -lt 10000 ]; do
    until_ok 30 turn_is "$WHO" || continue
    [ "$(now_ms)" -lt "$DEADLINE_MS" ] || break
    n=$((n + 1))
    local want="$WHO edit $n" theirs
    theirs=$(cat "$WORK/last.$other")
    saved=0
    for tries in 1 2 3; do
      # shellcheck disable=SC2086
      keys $own
      keys /
      wait_text "$BAR" 20 || { fail "edit: no system menu"; break; }
      keys u
      wait_text "$FOOTER" 20 || { fail "edit: no selection form"; break; }
      keys C-Home
      text "$want"
      keys F3
      if until_ok 30 eval 'shared_has "$want" || has "Changed on disk"'; then
        if has "Changed on disk"; then
          stat_line "refused"
          event "edit refused on $HOST: $(shot | grep -o 'Changed on disk[^│]*' | sed 's/ *$//' | head -1)"
          keys Space
          wait_gone "Changed on disk" 20 || { fail "edit: the message stays"; break; }
          wait_text "$theirs" 20 || fail "edit: the menu read again lacks '$theirs'"
          continue
        fi
        saved=1
        break
      fi
      fail "edit: neither saved nor refused"
      break
    done
    if [ $saved = 1 ]; then
      stat_line "edit"
      [ "$tries" -gt 1 ] && stat_line "redone"
      if shared_kept "$theirs" "$OTHER_HOST"; then stat_line "found"; else fail "edit: '$theirs' lost from SHARED.MNU"; fi
      echo "$want" >"$WORK/last.$WHO"
    else
      fail "edit '$want' not saved"
    fi
    echo "$other" >"$WORK/turn"
    sleep "0.$((RANDOM % 10))"
  done
  # The other may wait for a turn that will not come: it sees the deadline too.
  echo "$other" >"$WORK/turn"
  keys Escape
  wait_text "Cluster Main" 20 || fail "admin: not back in the main menu"
  quit_session || fail "did not quit at the end"
}

# --- One brick away for the middle third of the run; healed by the end.
brick_outage() {
  local pid
  sleep $((DURATION / 3))
  pid=$(brick_pid s2)
  if [ -z "$pid" ]; then
    event "FAIL outage: no brick process on s2"
    return
  fi
  in_node s2 kill -9 "$pid"
  event "brick on s2 stopped (kill -9 glusterfsd)"
  echo "stopped $(($(now_ms) - START_MS))" >>"$WORK/outage"
  sleep $((DURATION / 3))
  gluster_on s1 volume start "$VOLUME" force >/dev/null 2>&1
  if wait_for_cmd 60 eval '[ -n "$(brick_pid s2)" ]'; then
    event "brick on s2 started again"
    echo "started $(($(now_ms) - START_MS))" >>"$WORK/outage"
  else
    event "FAIL outage: the brick on s2 did not come back"
  fi
}

heal_done() {
  gluster_on s1 volume heal "$VOLUME" info 2>/dev/null | grep '^Number of entries:' |
    awk '{ n += $4 } END { exit !(NR > 0 && n == 0) }'
}
brick_sums() {  # server
  (cd "$WORK/$1/brick" && find . -path ./.glusterfs -prune -o -type f -print0 | sort -z |
    xargs -0 -r sha256sum)
}

run_workload() {
  mkdir -p "$STATS"
  : >"$EVENTS"
  echo a1 >"$WORK/turn"
  echo "a1 edit 0" >"$WORK/last.a1"
  echo "a2 edit 0" >"$WORK/last.a2"
  KILL_PERCENT=${KILL_PERCENT:-6}
  START_MS=$(now_ms)
  DEADLINE_MS=$((START_MS + DURATION * 1000))
  local pids=() h who
  for h in "${HOST_NAMES[@]}"; do
    for who in "${PLAIN[@]}"; do
      user_driver "$h" "$who" &
      pids+=($!)
    done
  done
  admin_driver h1 a1 a2 h2 &
  pids+=($!)
  admin_driver h2 a2 a1 h1 &
  pids+=($!)
  brick_outage &
  pids+=($!)
  if [ -n "$DELAY" ]; then
    (sleep $((DURATION / 2)); event "round trip h1 to s1 under load: $(ping_ms h1 s1) ms") &
    pids+=($!)
  fi
  log "workload running for ${DURATION}s"
  # Every driver ends by itself after the deadline; this wait is bounded as well.
  local limit=$((SECONDS + DURATION + 600)) p
  for p in "${pids[@]}"; do
    while kill -0 "$p" 2>/dev/null && [ $SECONDS -lt $limit ]; do sleep 1; done
    kill "$p" 2>/dev/null && event "FAIL a driver was still running at the end"
  done
  log "workload done; waiting for the heal"
  wait_for_cmd 180 heal_done || event "FAIL the volume did not heal"
}

print_figures() {
  local h failures leftovers=0 file bricks
  echo
  echo "=== cluster figures ($HOSTS hosts, ${DURATION}s${DELAY:+, links slowed by $DELAY ms each way})"
  for h in "${HOST_NAMES[@]}"; do
    cat "$STATS/$h".* 2>/dev/null | awk -v h="$h" '
      $1 == "rt" { n[$2]++; t[$2] += $3; if ($3 > m[$2]) m[$2] = $3; all++ }
      END {
        printf "round trips on %s: %d", h, all
        for (k in n) printf ", %s %d (mean %d ms, max %d ms)", k, n[k], t[k] / n[k], m[k]
        print ""
      }'
  done
  failures=$(grep -c '^FAIL' "$EVENTS")
  local count
  count() { cat "$STATS"/* 2>/dev/null | grep -cx "$1"; }
  echo "edits made: $(count edit), found in the file: $(count found)," \
    "refused with the change message and redone: $(count redone) (refusals $(count refused))"
  echo "kills: $(count kill), survived: $(count survived)"
  echo "setup saves: $(count 'setup saved')"
  if [ -s "$WORK/outage" ]; then
    echo "brick outage: $(paste -sd' ' "$WORK/outage" | sed 's/\([0-9][0-9]*\)/\1 ms/g') into the run"
  else
    echo "brick outage: none"
    failures=$((failures + 1))
  fi
  if [ "$(brick_sums s1)" = "$(brick_sums s2)" ]; then
    bricks="the same"
  else
    bricks="DIFFERENT"
    failures=$((failures + 1))
  fi
  echo "bricks after the heal: $bricks ($(brick_sums s1 | wc -l) files each)"
  # Files no session owns any more: temporaries of saves, and what sessions left in U:.
  in_node h1 sh -c "find '$MOUNT' -name '.quadrant-*' -print;
    for d in '$MOUNT'/home/*/.local/state/quadrant; do
      find \"\$d\" -mindepth 1 ! -name qx.set ! -name '.quadrant-*' -print; done" >"$WORK/leftovers" 2>/dev/null
  # A file whose owner (named in a temporary's name, or on a session file's OWNER=
  # line) still runs is no leftover yet: counted apart, and said so.
  local live=0 path owner host pid stamp
  : >"$WORK/leftovers.dead"
  while IFS= read -r path; do
    owner=$(basename "$path" | sed -n 's/^\.quadrant-[A-Za-z0-9]\{6\}-\(.*\)\.\([0-9]*\)\.\([0-9]*\)$/\1 \2 \3/p')
    [ -n "$owner" ] || owner=$(in_node h1 tail -c 512 "$path" 2>/dev/null | tr -d '\r' |
      sed -n 's/^#* *OWNER=\([^ ]*\) \([0-9]*\) *\([0-9]*\)$/\1 \2 \3/p' | tail -1)
    read -r host pid stamp <<<"$owner"
    if [ -n "${host:-}" ] && [ -n "${NODE_PID[$host]:-}" ] &&
      in_node "$host" sh -c "[ -r /proc/$pid/stat ] && [ -z '$stamp' -o \"\$(cut -d' ' -f22 /proc/$pid/stat)\" = '$stamp' ]"; then
      live=$((live + 1))
      echo "  (its process $pid on $host still runs) $path"
    else
      echo "$path" >>"$WORK/leftovers.dead"
    fi
  done <"$WORK/leftovers"
  leftovers=$(wc -l <"$WORK/leftovers.dead")
  echo "leftover files: $leftovers (besides $live of processes still running)"
  sed 's/^/  /' "$WORK/leftovers.dead"
  while IFS= read -r path; do
    echo "  $(basename "$path"): $(in_node h1 stat -c '%s bytes, written %y' "$path" 2>&1)," \
      "ends: $(in_node h1 tail -c 120 "$path" 2>/dev/null | tr '\r\n' '  ')"
  done <"$WORK/leftovers.dead"
  # Process ids that sessions had on more than one host at some time.
  local shared_pids
  shared_pids=$(for h in "${HOST_NAMES[@]}"; do
    cat "$STATS/$h".* 2>/dev/null | awk '$1 == "pid" && $2 != "" { print $2 }' | sort -u
  done | sort | uniq -d | wc -l)
  echo "process ids that sessions had on two hosts or more: $shared_pids"
  # Every menu file reads whole, and every setup file is a whole record.
  local menus_bad setups_bad
  menus_bad=$(in_node h1 sh -c "for f in '$LIB'/*.MNU; do
      '$INST/bin/quadrant-mnu' check \"\$f\" >/dev/null 2>&1 || echo \"\$f\"; done" | wc -l)
  setups_bad=$(in_node h1 sh -c "for f in '$MOUNT'/home/*/.local/state/quadrant/qx.set; do
      [ -e \"\$f\" ] || continue; [ \$(stat -c %s \"\$f\") = 488 ] || echo \"\$f\"; done" | wc -l)
  echo "menu files that do not read whole: $menus_bad; setup files that are not a whole record: $setups_bad"
  failures=$((failures + menus_bad + setups_bad))
  [ "$(in_node h1 sha256sum "$LIB/quadrant" | cut -d' ' -f1)" = "$PROGRAM_SUM" ] ||
    { echo "the program file changed"; failures=$((failures + 1)); }
  echo "failures: $failures"
  echo "log (each line once, with its count):"
  sort "$EVENTS" | uniq -c | sort -rn | sed 's/^ */  /'
  if [ -s "$WORK/notes.txt" ]; then
    echo "--- screens where a driver found no menu (it went back to it)"
    cat "$WORK/notes.txt"
  fi
  if [ -s "$WORK/failures.txt" ]; then
    echo "--- screens at the failures"
    cat "$WORK/failures.txt"
  fi
  [ "$failures" = 0 ] && [ "$leftovers" = 0 ]
}

# --- One quiet exit-mode round trip of u1 on h1 under strace (--trace): where its
# time goes, call by call. The trips around it are timed without strace.
timed_trips() {  # count: mean ms of that many exit-mode round trips
  local i t0 before total=0
  for i in $(seq "$1"); do
    before=$(runs)
    t0=$(now_ms)
    keys a
    until_ok 60 runs_above "$before" && wait_text "Cluster Main" 60 || die "trace: a trip did not come back"
    total=$((total + $(now_ms) - t0))
    sleep 0.5
  done
  echo $((total / $1))
}
trace_round_trip() {
  HOST=h1 WHO=u1
  local trace=/tmp/q21-trace mean_before mean_after
  mkdir -p "$STATS"
  : >"$EVENTS"
  open_pane && launch || die "trace: no first menu"
  mean_before=$(timed_trips 5)
  quit_session || die "trace: did not quit"
  keys C-u
  text "cd; clear; strace -f -tt -T -o $trace menu; echo exit=\$?"
  keys Enter
  wait_text "Cluster Main" 60 || die "trace: no menu under strace"
  sleep 1
  local t0 t1 before
  before=$(runs)
  t0=$(now_ms)
  keys a
  until_ok 60 runs_above "$before" && wait_text "Cluster Main" 60 || die "trace: the trip did not come back"
  t1=$(now_ms)
  sleep 1
  quit_session || die "trace: did not quit under strace"
  launch || die "trace: no menu after strace"
  mean_after=$(timed_trips 5)
  quit_session
  in_node "$HOST" cat "$trace" >"$WORK/trace.txt"
  [ -n "${TRACE_KEEP:-}" ] && cp "$WORK/trace.txt" "$TRACE_KEEP"
  echo
  echo "=== one exit-mode round trip of u1 on h1${DELAY:+, links slowed by $DELAY ms each way}"
  echo "mean of 5 trips without strace: $mean_before ms before, $mean_after ms after; the traced one: $((t1 - t0)) ms"
  # The calls from the key that chose the selection (the read of "a") to the
  # menu drawn again (the last write to the terminal before the next key read).
  awk '
    { line[NR] = $0 }
    END {
      for (i = 1; i <= NR; ++i) if (line[i] ~ /read\(0, "a"/) { from = i; break }
      for (i = from; i <= NR; ++i) if (line[i] ~ /execve\(.*quadrant/) last = i
      for (i = last; i <= NR; ++i) if (line[i] ~ /read\(0, "\\33/) { to = i; break }
      n = 0; slow = 0
      for (i = from; i <= to; ++i) {
        s = line[i]
        if (!match(s, /<[0-9.]+>$/)) continue
        d = substr(s, RSTART + 1, RLENGTH - 2) * 1000
        split(s, w, " "); call = w[3] == "<..." ? w[4] : w[3]; sub(/\(.*/, "", call)
        # Waiting for a child or for the terminal is no file-system time.
        if (call ~ /^(wait4|waitid|ppoll|poll|pselect6|select|rt_sigsuspend|rt_sigtimedwait|pause)$/) continue
        if (s ~ /read\(0,/) continue
        total[call] += d; count[call]++; n++; all += d
        if (d >= 5) { slow++; slowt += d; printf "  %7.1f ms  %s\n", d, substr(s, 1, 160) > "/dev/stderr" }
      }
      printf "system calls: %d, %.0f ms in all; %d of 5 ms or more, %.0f ms\n", n, all, slow, slowt
      printf "by kind (count, total ms):\n"
      for (c in total) if (total[c] >= 1) printf "  %-14s %5d %8.1f\n", c, count[c], total[c] | "sort -k3 -rn"
      close("sort -k3 -rn")
    }' "$WORK/trace.txt" 2>"$WORK/trace-slow.txt"
  echo "the slow calls, in order:"
  cat "$WORK/trace-slow.txt"
}
