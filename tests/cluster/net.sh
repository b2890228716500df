# The machinery of the cluster test bed (sourced by run.sh): a private bridge in a
# network namespace of its own, "nodes" (a network, UTS, PID and mount namespace
# each, held by a bounded sleep as their first process), two GlusterFS servers with
# one brick each, and a replicated volume mounted with the FUSE client in each host.
# Every address is one of SUBNET, assigned here inside the namespaces made here;
# the machine's own namespaces get no address, route or link.

SUBNET=10.231.21   # .1, .2 the servers; .11.. the hosts
VOLUME=qvol
NODES=()           # node names, in the order made
declare -A NODE_PID=() NODE_NS=() NODE_IP=()

log() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*" >&2; }
die() { log "FAILED - $*"; exit 1; }

# Runs a command in every namespace of a node.
in_node() {  # node command...
  local node=$1
  shift
  nsenter -t "${NODE_PID[$node]}" -m -u -i -n -p -- "$@"
}

# A node: its own network namespace with one link to the bridge (none for the
# bridge's own node), and UTS, PID and mount namespaces under a first process that
# ends by itself after LIFETIME seconds (bash, which reaps the processes it
# inherits: a killed brick must not linger as a zombie that glusterd takes for a
# running one).
make_node() {  # name [host-address-suffix]
  local name=$1 ns=q21-$TAG-$1 holder pid i
  ip netns add "$ns" || die "ip netns add $ns"
  NODE_NS[$name]=$ns
  ip -n "$ns" link set lo up
  if [ -n "${2:-}" ]; then
    NODE_IP[$name]=$SUBNET.$2
    ip -n "$BRIDGE_NS" link add "v-$name" type veth peer name eth0 netns "$ns"
    ip -n "$BRIDGE_NS" link set "v-$name" master br0 up
    ip -n "$ns" addr add "${NODE_IP[$name]}/24" dev eth0
    ip -n "$ns" link set eth0 up
  fi
  ip netns exec "$ns" unshare --uts --ipc --pid --fork --mount --propagation private --mount-proc \
    bash -c "end=\$((SECONDS + $LIFETIME)); while [ \$SECONDS -lt \$end ]; do sleep 1; done" \
    </dev/null >/dev/null 2>&1 &
  holder=$!
  HOLDERS+=("$holder")
  pid=""
  for i in $(seq 50); do
    pid=$(cat "/proc/$holder/task/$holder/children" 2>/dev/null | awk '{print $1}')
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || die "node $name did not start"
  NODE_PID[$name]=$pid
  NODES+=("$name")
  in_node "$name" hostname "$name"
}

# The bridge: a node of its own with a bridge and no address; every other node
# hangs on it. The link slowers run in it too.
make_bridge() {
  BRIDGE_NS=q21-$TAG-br
  make_node br
  ip -n "$BRIDGE_NS" link add br0 type bridge
  ip -n "$BRIDGE_NS" link set br0 up
}

# A host's link slowed both ways: its veth moves to a bridge of its own with tap A,
# tap B goes on the network's bridge, and wirefilter passes frames between a hub on
# A and tap B with the delay.
slow_link() {  # host ms[+jitter]
  local h=$1 b=$BRIDGE_NS sock=$WORK/vde-$1
  ip -n "$b" link add "b-$h" type bridge
  ip -n "$b" link set "b-$h" up
  ip -n "$b" link set "v-$h" nomaster
  ip -n "$b" link set "v-$h" master "b-$h"
  ip -n "$b" tuntap add "qa-$h" mode tap
  ip -n "$b" tuntap add "qb-$h" mode tap
  ip -n "$b" link set "qa-$h" master "b-$h" up
  ip -n "$b" link set "qb-$h" master br0 up
  mkdir -p "$sock"
  in_node br vde_switch --daemon --hub --tap "qa-$h" --sock "$sock" \
    </dev/null >"$WORK/vde-switch-$h.log" 2>&1 || die "vde_switch for $h"
  in_node br setsid -f sh -c "sleep infinity | wirefilter -v '$sock:tap://qb-$h' -d '$2'" \
    </dev/null >"$WORK/wirefilter-$h.log" 2>&1 || die "wirefilter for $h"
}

# Every node knows every other's link address: no ARP crosses a slowed link.
static_arp() {
  local a b mac
  for a in "${NODES[@]}"; do
    [ -n "${NODE_IP[$a]:-}" ] || continue
    mac=$(ip -n "${NODE_NS[$a]}" -o link show eth0 | sed -n 's:.*link/ether \([0-9a-f:]*\).*:\1:p')
    for b in "${NODES[@]}"; do
      [ "$a" = "$b" ] || [ -z "${NODE_IP[$b]:-}" ] && continue
      ip -n "${NODE_NS[$b]}" neigh replace "${NODE_IP[$a]}" lladdr "$mac" dev eth0 nud permanent
    done
  done
}

# Mean round trip in ms of a few pings from one node to another.
ping_ms() {  # from to
  in_node "$1" ping -n -q -c 5 -i 0.2 -W 2 "${NODE_IP[$2]}" 2>/dev/null |
    sed -n 's:.*= [0-9.]*/\([0-9.]*\)/.*:\1:p'
}

# A GlusterFS server in a node: glusterd with working, log and run directories of
# its own (private mounts in the node), and a brick directory.
make_server() {  # name
  local name=$1 dir=$WORK/$1
  mkdir -p "$dir/lib" "$dir/log" "$dir/brick" /var/lib/glusterd /var/log/glusterfs
  in_node "$name" sh -c "
    mount -t tmpfs -o mode=755 tmpfs /run && mkdir -p /run/gluster &&
    mount --bind '$dir/lib' /var/lib/glusterd && mount --bind '$dir/log' /var/log/glusterfs &&
    glusterd --pid-file=/run/gluster/glusterd.pid" ||
    die "glusterd on $name"
}

gluster_on() {  # server args...
  local name=$1
  shift
  in_node "$name" timeout 60 gluster --mode=script "$@"
}

# Waits (bounded) until a command succeeds.
wait_for_cmd() {  # seconds command...
  local deadline=$((SECONDS + $1))
  shift
  while [ $SECONDS -lt $deadline ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.5
  done
  return 1
}

make_volume() {
  wait_for_cmd 30 gluster_on s1 volume list || die "glusterd on s1 does not answer"
  wait_for_cmd 30 gluster_on s2 volume list || die "glusterd on s2 does not answer"
  wait_for_cmd 30 gluster_on s1 peer probe "${NODE_IP[s2]}" || die "peer probe"
  wait_for_cmd 30 eval "gluster_on s1 peer status | grep -q 'Peer in Cluster (Connected)'" ||
    die "the servers do not see each other"
  gluster_on s1 volume create "$VOLUME" replica 2 \
    "${NODE_IP[s1]}:$WORK/s1/brick" "${NODE_IP[s2]}:$WORK/s2/brick" force >&2 ||
    die "volume create"
  gluster_on s1 volume start "$VOLUME" >&2 || die "volume start"
  # Writes go on with one brick of the two: the outage is part of the test.
  gluster_on s1 volume set "$VOLUME" cluster.quorum-type none >&2
  # The client's open-behind answers an open at once and opens on the servers at the
  # first read, by the file's identity: a file replaced by a rename in between
  # (another session's save, a batch written again) then reads as missing, and a
  # shell reading its command batch so runs nothing and ends with status 0. As the
  # README says, Quadrant needs it off.
  gluster_on s1 volume set "$VOLUME" performance.open-behind off >&2
  # The client's readdir-ahead hands out a directory's entries as it read them ahead;
  # linked by name, an entry read before another host replaced the file leads the
  # name to the file that is gone ("Stale file handle") until it is read again.
  gluster_on s1 volume set "$VOLUME" performance.readdir-ahead off >&2
}

# The volume mounted at MOUNT in a host (the same path in every host), with the
# second server as the source of the volume's description when the first is away.
mount_volume() {  # host
  in_node "$1" sh -c "mkdir -p '$MOUNT' && mount -t glusterfs \
    -o backup-volfile-servers=${NODE_IP[s2]},log-file=$WORK/client-$1.log \
    ${NODE_IP[s1]}:/$VOLUME '$MOUNT'" || die "mount in $1"
  in_node "$1" mountpoint -q "$MOUNT" || die "no mount in $1"
  # The host's own /tmp: tmux sockets and temporary files of one host are its own.
  in_node "$1" mount -t tmpfs -o mode=1777 tmpfs /tmp
}

# The process id of a brick's server process (glusterfsd), as its node sees it.
brick_pid() {  # server
  gluster_on "$1" volume status "$VOLUME" "${NODE_IP[$1]}:$WORK/$1/brick" --xml 2>/dev/null |
    sed -n 's:.*<pid>\([0-9]*\)</pid>.*:\1:p' | head -1
}

teardown_cluster() {
  local h
  # The first process of a PID namespace takes every process of it along.
  for h in "${NODES[@]}"; do kill -9 "${NODE_PID[$h]}" 2>/dev/null; done
  for h in "${HOLDERS[@]}"; do wait "$h" 2>/dev/null; done
  for h in "${NODES[@]}"; do ip netns del "${NODE_NS[$h]}" 2>/dev/null; done
  [ -n "${BRIDGE_NS:-}" ] && ip netns del "$BRIDGE_NS" 2>/dev/null
  return 0
}
