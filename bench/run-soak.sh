#!/usr/bin/env bash
# Soak: many sessions at once, each in a pseudo-terminal of its own, running
# exit-mode selections and walking menus for a while.
#
# Every session has a personal setup: USER=soakNN and the program's TempFileName
# "%USER%", so its command batch, restart file and setup file (soakNN.set, whose
# MainMenu is its own menu SNN) are its own. SNN ("Soak-NN-top") has A, an exit-mode
# run, and B, the sub-menu SNNB ("Soak-NN-inner") with the same run. A session
# repeats: A on the top menu; then B, A in the sub-menu, Esc back to the top. A run
# asks for a token (unique, with shell characters in it) and appends it to the
# session's own log; after the run the program must come back on the menu it left,
# the session's own. At the end every log must hold each of its session's tokens
# exactly once and nothing else.
#
# --shared: all sessions are one user (one TempBase, as one user in several
# terminals); each is started on its own menu by name (quadrant SNN).
#
# usage: bench/run-soak.sh [-b BUILD_DIR] [--installed] [--sessions N] [--time SECONDS]
#                          [--shared] [-v]
#   BUILD_DIR defaults to build-bench/ in the checkout (configured and built as
#   needed: quadrant, mnutool and setuptrailer).
# Prints round trips, failures and CPU per round trip; exit status 1 when anything
# failed, 2 for a bad command line.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build-bench
sessions=50
seconds=60
shared=0
installed=0
verbose=0
usage() { echo "usage: $0 [-b BUILD_DIR] [--installed] [--sessions N] [--time SECONDS] [--shared] [-v]" >&2; exit 2; }
while (($#)); do
  case $1 in
    -b) (($# >= 2)) || usage; build=$(realpath -m "$2"); shift 2 ;;
    --sessions) (($# >= 2)) || usage; sessions=$2; shift 2 ;;
    --time) (($# >= 2)) || usage; seconds=$2; shift 2 ;;
    --shared) shared=1; shift ;;
    --installed) installed=1; shift ;;
    -v) verbose=1; shift ;;
    *) usage ;;
  esac
done
[[ $sessions =~ ^[1-9][0-9]*$ && $seconds =~ ^[1-9][0-9]*$ ]] || usage
command -v python3 >/dev/null || { echo "run-soak: python3 is needed" >&2; exit 1; }

build_targets quadrant mnutool setuptrailer

work=$(mktemp -d "${TMPDIR:-/tmp}/quadrant-soak.XXXXXX")
cleanup() {
  # A session ended by a hang-up may still be writing its files: try again briefly.
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$work" 2>/dev/null && return 0
    sleep 0.2
  done
  rm -rf "$work"
}
trap cleanup EXIT
install=$work/install
mkdir -p "$install" "$work/logs" "$work/home"
copy_program "$build" "$install" "$installed"
# A saved record: no passwords, every directory the program's own, and a batch,
# restart file and setup file named after the user.
"$build/setuptrailer" set "$install/quadrant" SystemDir= RamMenuDir= UserMenuDirs= BatchDir= \
  CommandsDir= SystemPassword= QuitPassword= EntryPassword= CreatorPassword= \
  'TempFileName=%USER%' >/dev/null
width=$((${#sessions} < 2 ? 2 : ${#sessions}))
for ((i = 1; i <= sessions; i++)); do
  n=$(printf '%0*d' "$width" "$i")
  printf '%s\n' "type: alpha" "title: Soak-$n-top" "selection: Run" "prompt: Soak token" "mode: exit" \
    "command: printf '%s\\n' %0 >> \"\$SOAKLOG\"" "selection: Inner" "submenu: S${n}B" >"$work/menu.txt"
  "$build/mnutool" to-mnu "$work/menu.txt" "$install/S$n.MNU"
  printf '%s\n' "type: alpha" "title: Soak-$n-inner" "selection: Run" "prompt: Soak token" "mode: exit" \
    "command: printf '%s\\n' %0 >> \"\$SOAKLOG\"" >"$work/menu.txt"
  "$build/mnutool" to-mnu "$work/menu.txt" "$install/S${n}B.MNU"
  if ((!shared)); then
    "$build/setuptrailer" record "$install/quadrant" >"$install/soak$n.set"
    "$build/setuptrailer" set "$install/soak$n.set" "MainMenu=S$n" >/dev/null
  fi
done

echo "quadrant: $(stat -c %s "$install/quadrant") bytes; load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) CPUs"
echo "$sessions sessions, $seconds s, $( ((shared)) && echo "one shared TempBase (USER=soak)" || echo "personal setups (USER=soakNN)")"
cat >"$work/driver.py" <<'EOF'
import collections, fcntl, os, pty, re, resource, select, signal, statistics, struct, sys, termios, time

install, work = sys.argv[1], sys.argv[2]
count, seconds, shared, verbose, width = (int(a) for a in sys.argv[3:8])
ENTER_ALT = b"\x1b[?1049h"
READY = b"F1=Help"
TITLE = re.compile(rb"Soak-(\d+)-(top|inner)")
STEP_LIMIT = 30.0  # seconds for one step on a loaded machine


CSI = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b[()][0-9A-Za-z]|\x1b.")


def visible(data, limit=70):
    """The text in a piece of output, without escapes and frame lines, for a report."""
    text = CSI.sub(b" ", data).decode("utf-8", "replace")
    text = re.sub(r"[\u2500-\u257f\s]+", " ", text).strip()
    return text[:limit]


def log(text):
    if verbose:
        print(f"{time.monotonic() - t_start:8.2f} {text}", file=sys.stderr)


class Session:
    def __init__(self, index):
        self.n = f"{index:0{width}d}"
        self.user = "soak" if shared else f"soak{self.n}"
        self.log_path = os.path.join(work, "logs", f"session{self.n}.log")
        self.home = os.path.join(work, "home", self.n)
        os.makedirs(self.home, exist_ok=True)
        self.pid = self.fd = None
        self.confirmed, self.uncertain = [], []  # tokens whose run came back / did not
        self.cycle = 0
        self.tokens = 0
        self.pending = None  # the token of the run under way
        self.starts = 0
        self.cpu = 0.0

    def title(self, where):
        return f"Soak-{self.n}-{where}".encode()

    def start(self):
        self.starts += 1
        env = {"TERM": "xterm-256color", "LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin",
               "USER": self.user, "LOGNAME": self.user, "HOME": self.home,
               "SOAKLOG": self.log_path}
        argv = [os.path.join(install, "quadrant")] + ([f"S{self.n}"] if shared else [])
        pid, fd = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                os.chdir(install)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.expect("frame", "top", "start")

    def expect(self, kind, where, state):
        self.buf = b""
        self.kind, self.where, self.state = kind, where, state
        self.deadline = time.monotonic() + STEP_LIMIT

    def send(self, data):
        try:
            os.write(self.fd, data)
        except OSError:
            pass  # gone: the step's deadline or end of output reports it

    def stop(self):
        """Ends the program (a hang-up, then a kill) and adds up its CPU time."""
        if self.pid is None:
            return
        try:
            os.kill(self.pid, signal.SIGHUP)
        except ProcessLookupError:
            pass
        deadline = time.monotonic() + 5
        while True:
            done, _, usage = os.wait4(self.pid, os.WNOHANG)
            if done:
                break
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                _, _, usage = os.wait4(self.pid, 0)
                break
            time.sleep(0.02)
        self.cpu += usage.ru_utime + usage.ru_stime
        os.close(self.fd)
        self.pid = self.fd = None


sessions = [Session(i) for i in range(1, count + 1)]
stats = collections.Counter()
trips = []
problems = []


def fail(s, what, detail=""):
    stats[what] += 1
    problems.append(f"session {s.n}: {what}{detail} (at {s.state})")
    log(f"{s.n} FAILED {what}")
    if s.pending is not None:
        s.uncertain.append(s.pending)
        s.pending = None
    s.stop()
    if time.monotonic() < t_end:
        s.start()


def next_action(s):
    """On the top menu and ready: the next step of the cycle, or nothing after the end."""
    if time.monotonic() >= t_end:
        s.state = "done"
        return
    if s.cycle % 2 == 0:
        s.send(b"a")
        s.expect("text", b"Soak token", "prompt top")
    else:
        s.send(b"b")
        s.expect("title", "inner", "enter inner")


def satisfied(s):
    if s.kind == "text":
        return s.where in s.buf
    if s.kind == "title":
        return s.title(s.where) in s.buf
    # A new start's frame: after its switch to the alternate screen, a title and the
    # status line.
    start = s.buf.rfind(ENTER_ALT)
    if start < 0 or READY not in s.buf[start:]:
        return False
    return True


def advance(s):
    if s.state == "start":
        m = TITLE.search(s.buf[s.buf.rfind(ENTER_ALT):])
        if not m or m.group(0) != s.title("top"):
            return fail(s, "started on another menu", f": {m.group(0).decode() if m else 'none'}")
        next_action(s)
    elif s.state in ("prompt top", "prompt inner"):
        s.tokens += 1
        s.pending = f"s{s.n}-{s.tokens:05d};$x'\"`".encode()
        s.sent_at = time.monotonic()
        s.send(s.pending + b"\r")
        s.expect("frame", s.state.split()[1], "run " + s.state.split()[1])
    elif s.state in ("run top", "run inner"):
        m = TITLE.search(s.buf[s.buf.rfind(ENTER_ALT):])
        where = s.state.split()[1]
        if not m:
            return fail(s, "back without a menu", f": {visible(s.buf[s.buf.rfind(ENTER_ALT):])!r}")
        if m.group(0) != s.title(where):
            return fail(s, "back on another menu", f": {m.group(0).decode()}")
        trips.append(time.monotonic() - s.sent_at)
        s.confirmed.append(s.pending)
        s.pending = None
        stats["round trips"] += 1
        if where == "inner":
            s.send(b"\x1b")
            s.expect("title", "top", "back to top")
        else:
            s.cycle += 1
            next_action(s)
    elif s.state == "enter inner":
        stats["walks"] += 1
        s.send(b"a")
        s.expect("text", b"Soak token", "prompt inner")
    elif s.state == "back to top":
        stats["walks"] += 1
        s.cycle += 1
        next_action(s)


def interrupted(signum, frame):
    raise SystemExit(f"run-soak: interrupted ({signal.Signals(signum).name}); sessions ended")


signal.signal(signal.SIGTERM, interrupted)
signal.signal(signal.SIGHUP, interrupted)
t_start = time.monotonic()
t_end = t_start + seconds
try:
    for s in sessions:
        s.start()
    while True:
        active = [s for s in sessions if s.pid is not None and s.state != "done"]
        if not active:
            break
        if time.monotonic() > t_end + 2 * STEP_LIMIT:
            for s in active:
                fail(s, "still busy at the end")
            break
        by_fd = {s.fd: s for s in active}
        ready, _, _ = select.select(list(by_fd), [], [], 0.1)
        for fd in ready:
            s = by_fd[fd]
            if s.fd != fd:
                continue  # started again in this round; the number may be another's now
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b""
            if not data:
                fail(s, "program ended", f": {visible(s.buf[-2000:])!r}")
                continue
            s.buf = (s.buf + data)[-65536:]
            if satisfied(s):
                advance(s)
        now = time.monotonic()
        for s in active:
            if s.pid is not None and s.state != "done" and now > s.deadline:
                fail(s, f"no answer within {STEP_LIMIT:.0f} s", f": {visible(s.buf[-2000:])!r}")
    elapsed = time.monotonic() - t_start
finally:
    for s in sessions:
        s.stop()

# Every log: each token of its session once, nothing else.
for s in sessions:
    try:
        with open(s.log_path, "rb") as f:
            lines = f.read().split(b"\n")
    except FileNotFoundError:
        lines = [b""]
    if lines and lines[-1] == b"":
        lines.pop()
    seen = collections.Counter(lines)
    for token in s.confirmed:
        if seen[token] == 0:
            stats["batch lines not run"] += 1
            problems.append(f"session {s.n}: {token.decode(errors='replace')} not in its log")
    for token in s.confirmed + s.uncertain:
        if seen[token] > 1:
            stats["batch lines run twice"] += 1
            problems.append(f"session {s.n}: {token.decode(errors='replace')} {seen[token]} times in its log")
    own = set(s.confirmed + s.uncertain)
    for line, times in seen.items():
        if line not in own:
            stats["lines of another session"] += times
            problems.append(f"session {s.n}: foreign line {line.decode(errors='replace')!r} in its log")

runs = stats["round trips"]
failures = sum(v for k, v in stats.items() if k not in ("round trips", "walks"))
cpu = sum(s.cpu for s in sessions)
driver = resource.getrusage(resource.RUSAGE_SELF)
print()
print(f"{'round trips (runs that came back)':40} {runs:10d}   {runs / elapsed:8.1f} a second")
print(f"{'menu walks (into and out of a sub-menu)':40} {stats['walks']:10d}")
if trips:
    print(f"{'round trip, key to new frame (ms)':40} median {statistics.median(trips) * 1000:.1f}, "
          f"slowest {max(trips) * 1000:.1f}")
print(f"{'CPU per round trip (ms)':40} {cpu / runs * 1000 if runs else 0:10.2f}   "
      f"(all {cpu:.2f} s of the sessions' CPU / round trips)")
print(f"{'driver CPU (s)':40} {driver.ru_utime + driver.ru_stime:10.2f}")
print(f"{'session starts':40} {sum(s.starts for s in sessions):10d}")
print(f"{'failures':40} {failures:10d}")
for k, v in sorted(stats.items()):
    if k not in ("round trips", "walks"):
        print(f"  {k:38} {v:10d}")
for p in problems[:20]:
    print("  " + p)
if len(problems) > 20:
    print(f"  ... {len(problems) - 20} more")
print(f"({elapsed:.1f} s)")
sys.exit(1 if failures else 0)
EOF
# The driver runs apart so that an interrupt reaches it as SIGTERM: it ends its
# sessions, then the temporary installation goes.
python3 "$work/driver.py" "$install" "$work" "$sessions" "$seconds" "$shared" "$verbose" "$width" &
driver=$!
trap 'kill -TERM "$driver" 2>/dev/null || true' INT TERM HUP
status=0
wait "$driver" || status=$?
while kill -0 "$driver" 2>/dev/null; do
  status=0
  wait "$driver" || status=$?
done
exit "$status"
