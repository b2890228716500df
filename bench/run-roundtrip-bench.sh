#!/usr/bin/env bash
# The exit-mode round trip against the cost of starting a program at all.
#
# Quadrant shows a menu whose selection A runs the batch `true` in exit mode: the
# program writes the command batch and the restart file, replaces itself by
# /bin/sh, which runs `true` and starts Quadrant again, which reads the restart file
# and draws the menu. The round trip is the time from the key "a" to the status
# line of the new frame. Against it: /bin/true started on a pseudo-terminal of the
# same harness, from the spawn to its end. Target: at most 3 times. /bin/true is
# timed twice: with posix_spawn, the cheapest start there is (the target is taken
# against this one), and with pty.fork, the way the harness started Quadrant.
# The installation lies in ${TMPDIR:-/tmp}; its file system counts (a truncated
# or deleted file costs more on ext4 mounted with discard than on tmpfs).
#
# usage: bench/run-roundtrip-bench.sh [-b BUILD_DIR] [--installed] [--runs N]
#   --installed: the stripped program `cmake --install` makes, not the build's.
#   BUILD_DIR defaults to build-bench/ in the checkout (configured and built as
#   needed: quadrant and mnutool).
#
# ptybench measures one start of a program to its first frame; a round trip inside
# one session and a program that writes nothing need the small driver below.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build-bench
runs=20
installed=0
while (($#)); do
  case $1 in
    -b) build=$(realpath -m "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --installed) installed=1; shift ;;
    *) echo "usage: $0 [-b BUILD_DIR] [--installed] [--runs N]" >&2; exit 2 ;;
  esac
done
command -v python3 >/dev/null || { echo "run-roundtrip-bench: python3 is needed" >&2; exit 1; }

build_targets quadrant mnutool

install=$(mktemp -d "${TMPDIR:-/tmp}/quadrant-roundtrip.XXXXXX")
trap 'rm -rf "$install"' EXIT
copy_program "$build" "$install" "$installed"
printf '%s\n' "type: alpha" "title: Round trip bench" "selection: True" "mode: exit" \
  "command: true" >"$install/main.txt"
"$build/mnutool" to-mnu "$install/main.txt" "$install/MAIN.MNU"

echo "quadrant: $(stat -c %s "$install/quadrant") bytes; load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
env -u COMSPEC -u QUADRANT_DRIVES -u COLORTERM -u NO_COLOR TERM=xterm-256color LC_ALL=C.UTF-8 \
  HOME="$install" python3 - "$install" "$runs" <<'EOF'
import fcntl, os, pty, select, statistics, struct, sys, termios, time

install, runs = sys.argv[1], int(sys.argv[2])
ENTER_ALT = b"\x1b[?1049h"
READY = "F1=Help".encode()


def spawn(argv):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(install)
        os.execv(argv[0], argv)
    return pid, fd


def read_some(fd, timeout):
    ready, _, _ = select.select([fd], [], [], timeout)
    if not ready:
        return b""
    try:
        return os.read(fd, 65536) or None
    except OSError:
        return None  # every holder of the slave has gone


def wait_for_frame(fd, since_output, limit=10.0):
    """Reads until a frame drawn by a new start (after its alternate-screen switch)
    has its status line; the moment it arrived, or None."""
    out = since_output
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        start = out.rfind(ENTER_ALT)
        if start >= 0 and READY in out[start:]:
            return time.monotonic()
        data = read_some(fd, 0.05)
        if data is None:
            return None
        out += data
    return None


def settle(fd, quiet=0.15):
    while True:
        data = read_some(fd, quiet)
        if not data:
            return


def median_ms(values):
    return statistics.median(values) * 1000


# First frame of a plain start, for reference.
t0 = time.monotonic()
pid, fd = spawn([os.path.join(install, "quadrant")])
t1 = wait_for_frame(fd, b"")
if t1 is None:
    sys.exit("quadrant never drew its menu")
first_frame = t1 - t0

trips, trues, forked = [], [], []
for _ in range(runs):
    settle(fd)
    t0 = time.monotonic()
    os.write(fd, b"a")
    t1 = wait_for_frame(fd, b"")
    if t1 is None:
        sys.exit("the menu did not come back after the run")
    trips.append(t1 - t0)

    # The harness's own fork costs more than the exec of true itself, so /bin/true
    # is started with posix_spawn on a fresh pseudo-terminal, as fast as it goes.
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    t0 = time.monotonic()
    tpid = os.posix_spawn("/bin/true", ["/bin/true"], os.environ,
                          file_actions=[(os.POSIX_SPAWN_DUP2, slave, 0),
                                        (os.POSIX_SPAWN_DUP2, slave, 1),
                                        (os.POSIX_SPAWN_DUP2, slave, 2)],
                          setsid=True)
    os.waitpid(tpid, 0)
    trues.append(time.monotonic() - t0)
    os.close(slave)
    os.close(master)

    # For the record: /bin/true the way the harness started Quadrant (pty.fork).
    t0 = time.monotonic()
    tpid, tfd = spawn(["/bin/true"])
    while read_some(tfd, 1.0) is not None:
        pass
    os.waitpid(tpid, 0)
    forked.append(time.monotonic() - t0)
    os.close(tfd)

settle(fd)
os.write(fd, b"\x1b")
time.sleep(0.2)
os.write(fd, b"y")
os.waitpid(pid, 0)
os.close(fd)

trip, true = median_ms(trips), median_ms(trues)
ratio = trip / true
print()
print(f"{'':34} {'median':>9} {'fastest':>9} {'slowest':>9}")
print(f"{'first frame of a start (ms)':34} {first_frame * 1000:9.2f}")
print(f"{'exit-mode round trip (ms)':34} {trip:9.2f} {min(trips) * 1000:9.2f} {max(trips) * 1000:9.2f}")
print(f"{'/bin/true, posix_spawn (ms)':34} {true:9.2f} {min(trues) * 1000:9.2f} {max(trues) * 1000:9.2f}")
print(f"{'/bin/true, pty.fork (ms)':34} {median_ms(forked):9.2f} {min(forked) * 1000:9.2f} {max(forked) * 1000:9.2f}")
print(f"{'round trip / true (posix_spawn)':34} {ratio:9.2f}   target <= 3: {'met' if ratio <= 3 else 'MISSED'}")
print(f"({runs} runs each, alternating)")
EOF
