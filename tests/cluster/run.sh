#!/usr/bin/env bash
# Quadrant on a shared network file system: a GlusterFS volume replicated over two
# bricks (two servers, each in namespaces of its own) and mounted with the FUSE
# client in two or three hosts (each its own network, UTS, PID and mount namespace,
# so one process id can occur on two hosts). One installation and the users' home
# directories live on the volume. Throw-away users run exit-mode and shell-mode
# selections and walk menus on every host at once, the same user on several hosts;
# two administrators on two hosts change one shared menu in turn; a user saves the
# setup; sessions are killed at random; one brick is stopped and started again.
# At the end the figures are printed; the run fails when a check failed.
#
#   tests/cluster/run.sh [SECONDS] [--hosts N] [--delay MS[+JITTER]] [--build DIR] [--short]
#   tests/cluster/run.sh --trace [--delay MS[+JITTER]]
#
# SECONDS: length of the workload (default 120). --hosts: 2 or 3 (default 3).
# --delay: every host's link to the servers is slowed by MS (+-JITTER) milliseconds
# each way (vde_switch and wirefilter). --build: the build tree to install (default
# build/ of this checkout). --short: 30 s on two hosts, as the test suite runs it.
# --trace: no workload; one exit-mode round trip on a quiet volume under strace,
# with the calls that waited on the volume.
# Needs root, /dev/fuse, glusterfs-server, glusterfs-client, tmux, iproute2, util-linux;
# without them it says why and exits 0 (skipped).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

DURATION=120 HOSTS=3 DELAY="" BUILD="$repo/build" TRACE=""
while [ $# -gt 0 ]; do
  case $1 in
  --hosts) HOSTS=$2; shift ;;
  --delay) DELAY=$2; shift ;;
  --build) BUILD=$2; shift ;;
  --short) DURATION=30 HOSTS=2 ;;
  --trace) TRACE=1 HOSTS=2 ;;
  [0-9]*) DURATION=$1 ;;
  *) echo "usage: $0 [SECONDS] [--hosts 2|3] [--delay MS[+JITTER]] [--build DIR] [--short|--trace]" >&2; exit 2 ;;
  esac
  shift
done
case $HOSTS in 2 | 3) ;; *) echo "--hosts: 2 or 3" >&2; exit 2 ;; esac

skip() { echo "skip - cluster: $1"; exit 0; }
[ "$(id -u)" = 0 ] || skip "needs root (namespaces, mounts, throw-away users)"
[ -c /dev/fuse ] || skip "no /dev/fuse"
for tool in glusterd gluster glusterfs mount.glusterfs ip unshare nsenter tmux useradd runuser; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (glusterfs-server, glusterfs-client, iproute2, tmux, passwd, util-linux)"
done
if [ -n "$DELAY" ]; then
  for tool in vde_switch wirefilter; do
    command -v "$tool" >/dev/null 2>&1 || skip "--delay needs $tool (vde-switch, vde-wirefilter)"
  done
fi
[ -x "$BUILD/quadrant" ] || { echo "FAILED - no built quadrant in $BUILD" >&2; exit 1; }
ip netns add "q21-probe-$$" 2>/dev/null || skip "network namespaces cannot be made here"
ip netns del "q21-probe-$$"

TAG=$(od -An -N2 -tx2 /dev/urandom | tr -d ' ')
LIFETIME=$((DURATION + 900))   # every node's first process ends by then, whatever happens
HOLDERS=()
WORK=$(mktemp -d /var/tmp/quadrant-cluster.XXXXXX)
chmod 755 "$WORK"
MOUNT=$WORK/vol
INST=$MOUNT/inst
LIB=$INST/lib/quadrant
source "$here/net.sh"
source "$here/menus.sh"
source "$here/workload.sh"

USERS_MADE=() GROUP=""
teardown() {
  set +e
  log "tearing down"
  # The nodes go first: their holders (unshare) wait for them whatever they are sent.
  teardown_cluster
  for job in $(jobs -p); do kill "$job" 2>/dev/null; done
  wait 2>/dev/null
  local u i
  for u in "${USERS_MADE[@]}"; do
    for i in 1 2 3 4 5 6 7 8 9 10; do userdel "$u" 2>/dev/null && break; sleep 0.5; done
  done
  [ -n "$GROUP" ] && groupdel "$GROUP" 2>/dev/null
  rm -rf "$WORK"
}
trap teardown EXIT
trap 'exit 1' INT TERM

log "cluster $TAG: $HOSTS hosts, ${DURATION}s${DELAY:+, links slowed by $DELAY ms each way}, in $WORK"
make_bridge
make_node s1 1
make_node s2 2
HOST_NAMES=()
for i in $(seq "$HOSTS"); do
  make_node "h$i" $((10 + i))
  HOST_NAMES+=("h$i")
done
if [ -n "$DELAY" ]; then
  for h in "${HOST_NAMES[@]}"; do slow_link "$h" "$DELAY"; done
  static_arp
fi
make_server s1
make_server s2
make_volume
for h in "${HOST_NAMES[@]}"; do mount_volume "$h"; done
[ -n "$DELAY" ] && log "round trip host h1 to s1 under no load: $(ping_ms h1 s1) ms"

# --- One installation on the volume, its menus changed by an administrators' group.
in_node h1 cmake --install "$BUILD" --prefix "$INST" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; die "cmake --install onto the volume"; }
GROUP=q21g$TAG
groupadd "$GROUP" || die "groupadd"
for name in MAIN WALK DEEP SHARED; do
  var=${name}_MENU_TEXT
  printf '%s\n' "${!var}" >"$WORK/$name.txt"
  in_node h1 "$INST/bin/quadrant-mnu" to-mnu "$WORK/$name.txt" "$LIB/$name.MNU" ||
    die "menu $name"
done
in_node h1 sh -c "chgrp -R $GROUP '$LIB' && chmod -R g+w '$LIB' && mkdir -m 755 '$MOUNT/home'"
PROGRAM_SUM=$(in_node h1 sha256sum "$LIB/quadrant" | cut -d' ' -f1)

# Throw-away users with their homes on the volume: two administrators, two users.
ADMINS=(a1 a2) PLAIN=(u1 u2)
declare -A ACCOUNT=() HOME_OF=()
for who in "${ADMINS[@]}" "${PLAIN[@]}"; do
  account=q21$TAG$who
  home=$MOUNT/home/$account
  useradd -M -d "$home" -s /bin/sh "$account" || die "useradd $account"
  USERS_MADE+=("$account")
  ACCOUNT[$who]=$account
  HOME_OF[$who]=$home
  in_node h1 sh -c "mkdir -m 755 '$home' && chown $account: '$home'"
done
for who in "${ADMINS[@]}"; do usermod -a -G "$GROUP" "${ACCOUNT[$who]}"; done

if [ -n "$TRACE" ]; then
  command -v strace >/dev/null 2>&1 || skip "--trace needs strace"
  trace_round_trip
  exit 0
fi
run_workload
print_figures
