#!/usr/bin/env bash
# The exit-mode round trip against the cost of starting a program at all.
#
# Quadrant shows a menu whose selection A runs the batch `true` in exit mode: the
# program writes the command batch and the restart file, replaces itself by
# /bin/sh, which runs `true` and starts Quadrant again, which reads the restart file
# and draws the menu. The round trip is the time from the key "a" to the status
# line of the new frame. Beside it, in the same runs, trip for trip:
# - the fair floor: `floorframe` (bench/floorframe.c, built static, as the program
#   is), which takes the terminal, draws one frame, and on a key writes a batch and
#   replaces itself by the same /bin/sh running `true` and starting it again;
# - /bin/true started on a pseudo-terminal of the same harness, from the spawn to
#   its end, with posix_spawn (the cheapest start there is) and with pty.fork (the
#   way the harness starts the program).
# Targets: the round trip at most 3 times /bin/true (posix_spawn) and 1.3 times the
# fair floor, over all runs and in the worst run. The load average
# is printed with each run. The installation lies in ${TMPDIR:-/tmp}; its file
# system counts (a truncated or deleted file costs more on ext4 mounted with
# discard than on tmpfs).
#
# usage: bench/run-roundtrip-bench.sh [-b BUILD_DIR] [--before BUILD_DIR] [--installed]
#                                     [--runs N] [--trips N]
#   --installed: the stripped program `cmake --install` makes, not the build's.
#   BUILD_DIR defaults to build-bench/ in the checkout (configured and built as
#   needed: quadrant and mnutool). --before adds the program of another build
#   (built already, the same way), trip for trip beside the others, in an
#   installation of its own. --runs (5) sessions of --trips (60) round trips.
#
# ptybench measures one start of a program to its first frame; a round trip inside
# one session and a program that writes nothing need the small driver below.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build-bench
runs=5
trips=60
installed=0
before=""
while (($#)); do
  case $1 in
    -b) build=$(realpath -m "$2"); shift 2 ;;
    --before) before=$(realpath -m "$2"); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --trips) trips=$2; shift 2 ;;
    --installed) installed=1; shift ;;
    *) echo "usage: $0 [-b BUILD_DIR] [--before BUILD_DIR] [--installed] [--runs N] [--trips N]" >&2
       exit 2 ;;
  esac
done
command -v python3 >/dev/null || { echo "run-roundtrip-bench: python3 is needed" >&2; exit 1; }
command -v cc >/dev/null || { echo "run-roundtrip-bench: a C compiler (cc) is needed" >&2; exit 1; }

build_targets quadrant mnutool

install=$(mktemp -d "${TMPDIR:-/tmp}/quadrant-roundtrip.XXXXXX")
trap 'rm -rf "$install"' EXIT
copy_program "$build" "$install" "$installed"
cc -O2 -static "$repo/bench/floorframe.c" -o "$install/floorframe" 2>/dev/null ||
  cc -O2 "$repo/bench/floorframe.c" -o "$install/floorframe"
printf '%s\n' "type: alpha" "title: Round trip bench" "selection: True" "mode: exit" \
  "command: true" >"$install/main.txt"
"$build/mnutool" to-mnu "$install/main.txt" "$install/MAIN.MNU"
if [[ -n $before ]]; then
  [[ -x $before/quadrant ]] || { echo "run-roundtrip-bench: no program in $before" >&2; exit 1; }
  # Its own directory: each program's batch, restart file and setup stay apart.
  mkdir "$install/before"
  copy_program "$before" "$install/before" "$installed"
  cp "$install/MAIN.MNU" "$install/before/"
fi

echo "quadrant: $(stat -c %s "$install/quadrant") bytes; load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
env -u COMSPEC -u QUADRANT_DRIVES -u COLORTERM -u NO_COLOR TERM=xterm-256color LC_ALL=C.UTF-8 \
  HOME="$install" python3 - "$install" "$runs" "$trips" "$before" <<'PY'
import fcntl, os, pty, select, statistics, struct, sys, termios, time

install, runs, trips_per_run = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with_before = sys.argv[4] != ""
ENTER_ALT = b"\x1b[?1049h"
READY = "F1=Help".encode()


def spawn(argv, cwd=install):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(cwd)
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


def settle(fd, quiet=0.05):
    while True:
        data = read_some(fd, quiet)
        if not data:
            return


def ms(values):
    return statistics.median(values) * 1000


def trip(fd):
    settle(fd)
    t0 = time.monotonic()
    os.write(fd, b"a")
    t1 = wait_for_frame(fd, b"")
    if t1 is None:
        sys.exit("no frame came back after the key")
    return t1 - t0


def true_spawned():
    # The harness's own fork costs more than the exec of true itself, so /bin/true
    # is started with posix_spawn on a fresh pseudo-terminal, as fast as it goes.
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    t0 = time.monotonic()
    pid = os.posix_spawn("/bin/true", ["/bin/true"], os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, slave, 0),
                                       (os.POSIX_SPAWN_DUP2, slave, 1),
                                       (os.POSIX_SPAWN_DUP2, slave, 2)],
                         setsid=True)
    os.waitpid(pid, 0)
    t = time.monotonic() - t0
    os.close(slave)
    os.close(master)
    return t


def true_forked():
    # For the record: /bin/true the way the harness starts Quadrant (pty.fork).
    t0 = time.monotonic()
    pid, fd = spawn(["/bin/true"])
    while read_some(fd, 1.0) is not None:
        pass
    os.waitpid(pid, 0)
    os.close(fd)
    return time.monotonic() - t0


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


quadrant = os.path.join(install, "quadrant")
before_dir = os.path.join(install, "before")
floor = [os.path.join(install, "floorframe"), os.path.join(install, "floor.sh")]
first_frames, trips, floors, trues, forked, befores = [], [], [], [], [], []
per_run = []  # (trip/true, trip/floor) of each run
row = "{:<5} {:>11} {:>11} {:>11} {:>11} {:>10} {:>11} {:>11}  {}"
print()
print(row.format("run", "round trip", "fair floor", "true spawn", "true fork", "trip/true",
                 "trip/floor", "before" if with_before else "", "load average"))


def start(argv, cwd=install):
    t0 = time.monotonic()
    pid, fd = spawn(argv, cwd)
    t1 = wait_for_frame(fd, b"")
    if t1 is None:
        sys.exit(f"{argv[0]} never drew its frame")
    return pid, fd, t1 - t0


def quit_quadrant(pid, fd):
    settle(fd)
    os.write(fd, b"\x1b")
    time.sleep(0.2)
    os.write(fd, b"y")
    os.waitpid(pid, 0)
    os.close(fd)


for run in range(runs):
    qpid, qfd, first = start([quadrant])
    first_frames.append(first)
    fpid, ffd, _ = start(floor)
    if with_before:
        bpid, bfd, _ = start([os.path.join(before_dir, "quadrant")], before_dir)
    rt, rf, rs, rk, rb = [], [], [], [], []
    for _ in range(trips_per_run):
        rt.append(trip(qfd))
        if with_before:
            rb.append(trip(bfd))
        rf.append(trip(ffd))
        rs.append(true_spawned())
        rk.append(true_forked())
    quit_quadrant(qpid, qfd)
    if with_before:
        quit_quadrant(bpid, bfd)
    settle(ffd)
    os.write(ffd, b"q")
    os.waitpid(fpid, 0)
    os.close(ffd)
    per_run.append((ms(rt) / ms(rs), ms(rt) / ms(rf)))
    print(row.format(run + 1, f"{ms(rt):.2f}", f"{ms(rf):.2f}", f"{ms(rs):.2f}", f"{ms(rk):.2f}",
                     f"{ms(rt) / ms(rs):.2f}", f"{ms(rt) / ms(rf):.2f}",
                     f"{ms(rb):.2f}" if rb else "", load()))
    trips += rt
    floors += rf
    trues += rs
    forked += rk
    befores += rb

trip_ms, floor_ms, true_ms = ms(trips), ms(floors), ms(trues)
print()
print(f"{'(ms)':34} {'median':>9} {'fastest':>9} {'slowest':>9}")
print(f"{'first frame of a start':34} {ms(first_frames):9.2f} {min(first_frames) * 1000:9.2f} {max(first_frames) * 1000:9.2f}")
rows = [("exit-mode round trip", trips), ("fair floor", floors),
        ("/bin/true, posix_spawn", trues), ("/bin/true, pty.fork", forked)]
if befores:
    rows.append(("round trip of --before", befores))
for label, values in rows:
    print(f"{label:34} {ms(values):9.2f} {min(values) * 1000:9.2f} {max(values) * 1000:9.2f}")
ratio = trip_ms / true_ms
worst_true = max(r[0] for r in per_run)
worst_floor = max(r[1] for r in per_run)
print(f"{'round trip / true (posix_spawn)':34} {ratio:9.2f}   target <= 3: {'met' if ratio <= 3 else 'MISSED'};"
      f" worst run {worst_true:.2f}: {'met' if worst_true <= 3 else 'MISSED'}")
print(f"{'round trip / fair floor':34} {trip_ms / floor_ms:9.2f}   target <= 1.3: "
      f"{'met' if trip_ms / floor_ms <= 1.3 else 'MISSED'}; worst run {worst_floor:.2f}: "
      f"{'met' if worst_floor <= 1.3 else 'MISSED'}")
if befores:
    print(f"{'round trip / --before':34} {trip_ms / ms(befores):9.2f}")
print(f"({len(trips)} round trips over {runs} runs, each beside one of the floor and two of true"
      f"{' and one of --before' if befores else ''})")
PY
