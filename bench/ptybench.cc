// ptybench: runs full-screen terminal programs in an 80 x 25 pseudo-terminal and
// measures what a user feels and what a slow line pays: time to the first frame,
// bytes written per cursor key, peak memory, and what the program costs while
// nobody touches it. Several programs run side by side and land in one table.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vtscreen.h"

namespace ptybench {
namespace {

// One column of the report: a command and how to drive it. ParseArgs collects options into a
// pending Target and stores it when it reaches "--", so target options stand before the command
// they belong to.
struct Target {
  std::string name;
  std::string ready;              // text on screen that marks the first frame
  std::vector<std::string> quit;  // steps sent one after another to end it
  std::vector<std::string> firstSteps;  // sent after the ready text; the last starts the clock
  std::string then;               // with steps: the measured frame is complete with this
  // Empty leaves the child in the directory ptybench was started from.
  std::string cwd;
  std::vector<std::string> env;   // NAME=VALUE added to the environment
  std::vector<std::string> argv;
  // Steps measured after the key presses, in order: keys sent, then the time until
  // the text appears and the bytes until output settles.
  struct Step {
    // BuildRows matches steps of different targets by label, so equal labels share a pair of rows
    // in the report.
    std::string label, keys, ready;
  };
  std::vector<Step> steps;
};

// Settings shared by all targets. Those that count something are held to a minimum in ParseArgs,
// not here.
struct Options {
  int runs = 10;
  int keys = 20;
  int stepRepeats = 5;
  // The letter handed to vt::CursorKey: A is up, B down, C right and D left, as in the terminal's
  // cursor sequences.
  char keyDirection = 'B';
  std::string press;  // sent whole at each press instead of the cursor key, when set
  double idleSeconds = 10;
  // The silence that counts as "output has settled". A key press is measured for at least this
  // long, even when it brings no output.
  int quietMs = 100;
  double timeoutSeconds = 10;
  bool alignKeys = true;
  bool tsv = false;
  bool verbose = false;
  bool showScreen = false;
  std::vector<Target> targets;
};

// What was measured for one target. NAN and -1 mean "not measured", and both Format overloads
// print them as "-", so a run that stops halfway still gives a readable column.
struct Results {
  std::vector<double> firstFrameMs;  // one per run that got a frame
  int failedRuns = 0;
  // Set only when MeasureDetail got through to its end; until then the report shows "-" for the
  // stray bytes instead of a partial count.
  bool detailed = false;
  // The latest failure. Later good runs do not clear it, and Main returns 1 when it is not empty.
  std::string error;
  double detailFirstFrameMs = NAN;
  long long firstFrameBytes = -1;
  double startupCpuMs = NAN;
  std::vector<long long> keyBytes;
  long long strayBytes = 0;  // written between keys, outside any key's window
  long long peakRssKb = -1;
  long long maxRssKb = -1;   // from wait4, for the record
  double idleCpuMs = NAN;
  double idleBytesPerSecond = NAN;
  double idleWakeupsPerSecond = NAN;
  std::string ended;
  std::vector<std::vector<double>> stepMs;  // per step, one per repeat
  std::vector<std::vector<long long>> stepBytes;
};

// One running child and the master side of its pseudo-terminal. Spawn sets it up, Pump is the one
// place that reads from it, and End kills, reaps and closes. There is no destructor, so each path
// after a successful Spawn has to reach End, or the child and the descriptor stay behind.
struct Session {
  pid_t pid = -1;
  int fd = -1;
  double start = 0;  // just before fork
  vt::Screen screen;
  long long bytes = 0;
  // Times from Now(), negative while no byte has come. WaitQuiet measures silence from lastByte.
  double firstByte = -1, lastByte = -1;
  std::string ready;
  // When `ready` was first seen on the screen. To wait for another text, set `ready` and put this
  // back to -1; Pump stamps it once and then leaves it alone.
  double readyAt = -1;
  std::vector<std::string> steps;
  std::string then;
  bool closed = false;  // the slave side is gone
  // Once this is set the pid may belong to another process, so Reap and Exited no longer ask the
  // system about it.
  bool reaped = false;
  int status = 0;
  rusage usage{};
};

// Seconds on the monotonic clock, so that setting the system time during a run does not bend an
// interval or a deadline.
double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// How far the wall clock is into its current second, 0 up to 1. It needs the real-time clock,
// because a clock shown on screen changes with that one.
double WallFraction() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_nsec / 1e9;
}

// Backslash escapes for key strings: \e \r \n \t \\ \xHH.
bool Unescape(const std::string& text, std::string& bytes) {
  bytes.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    // A lone backslash at the end has nothing to escape and makes the whole string invalid.
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case 'e': bytes += '\x1b'; break;
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 't': bytes += '\t'; break;
      case '\\': bytes += '\\'; break;
      case 'x': {
        // Here i is at the x, and both digits must exist: for \x1b the size is 4 and i + 2 is 3,
        // which passes; for \x1 the size is 3 and it fails.
        if (i + 2 >= text.size()) return false;
        std::string hex = text.substr(i + 1, 2);
        if (hex.size() != 2 || !isxdigit(static_cast<unsigned char>(hex[0])) ||
            !isxdigit(static_cast<unsigned char>(hex[1])))
          return false;
        bytes += static_cast<char>(std::stoi(hex, nullptr, 16));
        // Moves to the second digit; the loop's own ++i then steps past it.
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

void Usage() {
  std::fputs(
      "usage: ptybench [options] [target options] -- COMMAND [ARGS...]\n"
      "                [--vs [target options] -- COMMAND [ARGS...]]...\n"
      "\n"
      "Target options (apply to the command that follows them):\n"
      "  --name LABEL      column heading (default: the command's base name)\n"
      "  --ready TEXT      the first frame is complete when TEXT is on screen\n"
      "                    (default: when output has been quiet for --quiet ms)\n"
      "  --quit KEYS       keys that end the program; repeat for steps sent one\n"
      "                    after another once output settles (\\e \\r \\n \\t \\xHH);\n"
      "                    without it, or if it fails, the program gets SIGTERM\n"
      "  --first-step KEYS after the --ready text, keys sent once output settles\n"
      "                    (repeatable); the first frame measured is then the one\n"
      "                    the last of them brings, from its sending until --then TEXT\n"
      "  --then TEXT       with --first-step: the text that completes that frame\n"
      "  --cwd DIR         working directory\n"
      "  --env NAME=VALUE  extra environment variable (repeatable)\n"
      "  --step LABEL KEYS TEXT  after the key presses send KEYS and measure the time\n"
      "                    until TEXT appears and the bytes until output settles;\n"
      "                    repeatable, the steps run in order --step-repeats times\n"
      "\n"
      "Options (anywhere, for all targets):\n"
      "  --runs N          first-frame repeats, the median is reported (10)\n"
      "  --keys N          cursor-key presses measured (20)\n"
      "  --step-repeats N  how often the steps run, the median time is reported (5)\n"
      "  --key up|down|left|right   which cursor key (down)\n"
      "  --press KEYS      send these bytes at each press instead (\\e \\r \\xHH ...)\n"
      "  --idle SECONDS    idle measurement length (10)\n"
      "  --quiet MS        output is settled after this long without a byte (100)\n"
      "  --timeout SECONDS limit for a first frame (10)\n"
      "  --no-align        send keys at once, not in the middle of a clock second\n"
      "  --tsv             print metric<TAB>value per target, for scripts\n"
      "  --screen          print each target's screen after the key presses\n"
      "  -v                per-run and per-key figures on stderr\n",
      stderr);
}

// Takes what strtod takes, such as 0.5 or 1e3, but only if the whole argument is used up. Empty
// text, trailing characters, negative values, infinity, NaN and out-of-range results are refused.
bool ParseNumber(const char* text, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text, &end);
  return errno == 0 && end != text && *end == 0 && value >= 0 && std::isfinite(value);
}

// Goes through the arguments once, filling the shared options directly and the target options into
// a pending Target. False means Main exits with status 2; the reason has been printed by then.
bool ParseArgs(int argc, char** argv, Options& options) {
  Target target;
  int i = 1;
  // Only checks that a value follows. The caller takes it with ++i, and the ++i at the end of the
  // loop then moves on to the next option.
  auto needValue = [&](const char* option) {
    if (i + 1 >= argc) {
      std::fprintf(stderr, "ptybench: %s needs a value\n", option);
      return false;
    }
    return true;
  };
  while (i < argc) {
    std::string arg = argv[i];
    double number = 0;
    if (arg == "--") {
      // Everything up to "--vs" or the end belongs to the command, including words that look like
      // ptybench options. Shared options therefore go before a "--" or after a "--vs".
      ++i;
      while (i < argc && std::string(argv[i]) != "--vs") target.argv.push_back(argv[i++]);
      if (target.argv.empty()) {
        std::fputs("ptybench: no command after --\n", stderr);
        return false;
      }
      if (target.name.empty()) {
        std::string base = target.argv[0];
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // kept; /usr/bin/vi becomes vi.
        target.name = base.substr(base.find_last_of('/') + 1);
      }
      options.targets.push_back(target);
      // Starts the next target empty, so the steps, texts and environment of one column do not
      // carry over to the next.
      target = Target{};
      if (i < argc) ++i;  // past --vs
      // i already stands on the next argument, so the ++i at the end of the loop must be skipped.
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      Usage();
      std::exit(0);
    } else if (arg == "-v") {
      options.verbose = true;
    } else if (arg == "--tsv") {
      options.tsv = true;
    } else if (arg == "--screen") {
      options.showScreen = true;
    } else if (arg == "--no-align") {
      options.alignKeys = false;
    } else if (arg == "--name" || arg == "--ready" || arg == "--quit" || arg == "--cwd" ||
               arg == "--env" || arg == "--first-step" || arg == "--then") {
      if (!needValue(arg.c_str())) return false;
      std::string value = argv[++i];
      if (arg == "--name") target.name = value;
      if (arg == "--ready") target.ready = value;
      if (arg == "--cwd") target.cwd = value;
      if (arg == "--env") {
        // A leading '=' would mean an empty name. An empty value fails the first test, so value[0]
        // is read only when there is a character.
        if (value.find('=') == std::string::npos || value[0] == '=') {
          std::fprintf(stderr, "ptybench: --env wants NAME=VALUE, not %s\n", value.c_str());
          return false;
        }
        target.env.push_back(value);
      }
      if (arg == "--then") target.then = value;
      if (arg == "--quit" || arg == "--first-step") {
        std::string bytes;
        if (!Unescape(value, bytes) || bytes.empty()) {
          std::fprintf(stderr, "ptybench: bad key string %s\n", value.c_str());
          return false;
        }
        (arg == "--quit" ? target.quit : target.firstSteps).push_back(bytes);
      }
    } else if (arg == "--step") {
      // All three values have to exist: with --step at index 5 the last is at index 8, so argc
      // must be at least 9.
      if (i + 3 >= argc) {
        std::fputs("ptybench: --step needs LABEL KEYS TEXT\n", stderr);
        return false;
      }
      Target::Step step{argv[i + 1], "", argv[i + 3]};
      // The text may not be empty because its appearance stops the clock: Pump never stamps an
      // empty text, and the step would run into the timeout.
      if (!Unescape(argv[i + 2], step.keys) || step.keys.empty() || step.ready.empty()) {
        std::fprintf(stderr, "ptybench: bad step %s\n", argv[i + 1]);
        return false;
      }
      target.steps.push_back(step);
      i += 3;
    } else if (arg == "--key") {
      if (!needValue("--key")) return false;
      std::string value = argv[++i];
      if (value == "up") options.keyDirection = 'A';
      else if (value == "down") options.keyDirection = 'B';
      else if (value == "right") options.keyDirection = 'C';
      else if (value == "left") options.keyDirection = 'D';
      else {
        std::fprintf(stderr, "ptybench: unknown key %s\n", value.c_str());
        return false;
      }
    } else if (arg == "--press") {
      if (!needValue("--press")) return false;
      if (!Unescape(argv[++i], options.press) || options.press.empty()) {
        std::fprintf(stderr, "ptybench: bad key string %s\n", argv[i]);
        return false;
      }
    } else if (arg == "--runs" || arg == "--keys" || arg == "--idle" || arg == "--quiet" ||
               arg == "--timeout" || arg == "--step-repeats") {
      if (!needValue(arg.c_str())) return false;
      // The upper bound keeps the conversions to int below within range.
      if (!ParseNumber(argv[++i], number) || number > 1e6) {
        std::fprintf(stderr, "ptybench: bad number for %s: %s\n", arg.c_str(), argv[i]);
        return false;
      }
      // Fractions are cut off, 2.7 giving 2, and zero is raised to one run, since a median needs a
      // value. --keys and --idle may be 0, which leaves out that part of the measurement.
      if (arg == "--runs") options.runs = std::max(1, static_cast<int>(number));
      if (arg == "--step-repeats") options.stepRepeats = std::max(1, static_cast<int>(number));
      if (arg == "--keys") options.keys = static_cast<int>(number);
      if (arg == "--idle") options.idleSeconds = number;
      if (arg == "--quiet") options.quietMs = std::max(1, static_cast<int>(number));
      if (arg == "--timeout") options.timeoutSeconds = std::max(0.1, number);
    } else {
      std::fprintf(stderr, "ptybench: unknown option %s\n", arg.c_str());
      return false;
    }
    ++i;
  }
  // FirstFrame waits for --ready before it sends the steps and for --then after the last one. Both
  // texts are needed, as an empty one is never found and the measurement could not finish.
  for (const auto& t : options.targets)
    if (!t.firstSteps.empty() && (t.then.empty() || t.ready.empty())) {
      std::fputs("ptybench: --first-step needs --ready (before the steps) and --then (after them)\n",
                 stderr);
      return false;
    }
  if (!target.argv.empty() || !target.ready.empty() || !target.quit.empty()) {
    if (target.argv.empty()) {
      std::fputs("ptybench: target options without a command (missing --)\n", stderr);
      return false;
    }
  }
  if (options.targets.empty()) {
    Usage();
    return false;
  }
  return true;
}

// ---- the child and its pseudo-terminal ----

bool Spawn(const Target& target, Session& session, std::string& error) {
  // Everything the child needs is built before the clock starts.
  std::vector<std::string> envStrings;
  // Copies the parent's environment apart from what is replaced below. TERM is set to a fixed
  // value so that targets are compared alike, and LINES and COLUMNS are dropped because many
  // screen libraries believe them over the real window size.
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (name == "TERM" || name == "LINES" || name == "COLUMNS") continue;
    bool overridden = false;
    // A variable given with --env takes the place of the inherited one. Whole names are compared,
    // so PATH=... does not remove PATHEXT.
    for (const auto& extra : target.env)
      if (extra.substr(0, extra.find('=')) == name) overridden = true;
    if (!overridden) envStrings.push_back(entry);
  }
  envStrings.push_back("TERM=xterm-256color");
  for (const auto& extra : target.env) envStrings.push_back(extra);
  // These pointers lead into envStrings, so they are taken only after its last push_back; growing
  // the vector later could move the strings and leave them dangling.
  std::vector<char*> envp;
  for (auto& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // A copy, because execvpe wants pointers to writable characters and the target is const and used
  // again for the next run.
  std::vector<std::string> argStrings = target.argv;
  std::vector<char*> args;
  for (auto& arg : argStrings) args.push_back(arg.data());
  args.push_back(nullptr);
  const char* cwd = target.cwd.empty() ? nullptr : target.cwd.c_str();

  // The size is given to forkpty, so the child finds it in place at its very first query, and it
  // matches the screen that Pump feeds.
  winsize size{};
  size.ws_row = vt::Rows;
  size.ws_col = vt::Cols;
  session = Session{};
  vt::Reset(session.screen);
  session.ready = target.ready;
  session.steps = target.firstSteps;
  session.then = target.then;
  // The clock starts before the fork, so a first frame includes forking, loading the program and
  // its own start-up.
  session.start = Now();
  // The child becomes leader of a new session and process group with the pseudo-terminal as its
  // standard input, output and error. End relies on this when it signals -pid.
  pid_t pid = forkpty(&session.fd, nullptr, nullptr, &size);
  if (pid < 0) {
    error = std::string("forkpty: ") + std::strerror(errno);
    return false;
  }
  // The child must leave through exec or _exit: a plain exit would run the parent's exit handlers
  // and flush its copied stdio buffers a second time.
  if (pid == 0) {
    if (cwd != nullptr && chdir(cwd) != 0) {
      // This goes to the pseudo-terminal, not to the user's terminal, so the parent reads it like
      // program output and --screen can show it. 126 and 127 are the shell's codes for a command
      // that could not be run or found.
      std::fprintf(stderr, "ptybench: cannot enter %s: %s\r\n", cwd, std::strerror(errno));
      _exit(126);
    }
    execvpe(args[0], args.data(), envp.data());
    std::fprintf(stderr, "ptybench: cannot run %s: %s\r\n", args[0], std::strerror(errno));
    _exit(127);
  }
  session.pid = pid;
  // Pump reads until the descriptor would block, and SendAll must not hang on a child that does
  // not read its input; both need non-blocking mode.
  fcntl(session.fd, F_SETFL, fcntl(session.fd, F_GETFL) | O_NONBLOCK);
  // Keeps the master side out of programs started later.
  fcntl(session.fd, F_SETFD, FD_CLOEXEC);
  return true;
}

// Collects the exit status and resource usage, blocking only when `wait` is set. If the child
// still runs, WNOHANG gives 0 and nothing changes. ECHILD also counts as reaped, since there is
// nothing left to wait for.
void Reap(Session& session, bool wait) {
  if (session.reaped || session.pid <= 0) return;
  pid_t got = wait4(session.pid, &session.status, wait ? 0 : WNOHANG, &session.usage);
  if (got == session.pid || (got < 0 && errno == ECHILD)) session.reaped = true;
}

// Writes all the bytes, over several writes if the terminal takes only part of them. It gives up
// after two seconds, on a real error or when the child's side is closed, and does not tell the
// caller; a lost key shows up as a text that does not appear.
void SendAll(Session& session, const std::string& bytes) {
  size_t done = 0;
  double limit = Now() + 2;
  while (done < bytes.size() && !session.closed && Now() < limit) {
    ssize_t n = write(session.fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      break;
    } else {
      // The input queue is full: wait up to 10 ms for room instead of spinning, then look at the
      // time limit again.
      pollfd p{session.fd, POLLOUT, 0};
      poll(&p, 1, 10);
    }
  }
}

// Waits up to timeoutMs for output and takes all that is there. Returns the
// number of bytes read.
long long Pump(Session& session, int timeoutMs) {
  if (session.closed) {
    // Sleeps the requested time all the same, so that a loop waiting for the child to exit, as in
    // End, does not spin once the terminal is closed.
    if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
    return 0;
  }
  pollfd p{session.fd, POLLIN, 0};
  // A negative timeout would make poll wait without end, so it becomes 0, a mere look.
  int ready = poll(&p, 1, std::max(timeoutMs, 0));
  if (ready <= 0) return 0;
  long long total = 0;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(session.fd, buffer, sizeof buffer);
    if (n > 0) {
      // Taken before the bytes are interpreted, so the work of vt::Feed on this chunk is not
      // charged to the program.
      double now = Now();
      if (session.firstByte < 0) session.firstByte = now;
      session.lastByte = now;
      session.bytes += n;
      total += n;
      vt::Feed(session.screen, buffer, static_cast<size_t>(n));
      if (!session.screen.replies.empty()) {
        std::string replies;
        // Emptied by the swap before sending, so that no reply goes out twice. Replies are sent at
        // once, as a program may wait for the answer before it draws on.
        replies.swap(session.screen.replies);
        SendAll(session, replies);
      }
      // Looks at the whole screen, not at the chunk, so a text split over two reads or drawn in
      // pieces is still found. Only the first sighting is stamped, with the time of the read that
      // completed it.
      if (session.readyAt < 0 && !session.ready.empty() && vt::Contains(session.screen, session.ready))
        session.readyAt = now;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
    session.closed = true;  // EIO: every holder of the slave has gone
    break;
  }
  return total;
}

// Rounds up, so that 0.4 ms left gives 1: rounded down to 0, poll would return at once and the
// caller would spin until the deadline. A deadline in the past gives 0.
int MsUntil(double deadline) {
  double left = deadline - Now();
  return left <= 0 ? 0 : static_cast<int>(std::ceil(left * 1000));
}

// Reads until no byte has come for quietMs since `since` or the last byte,
// or until `limit`. True when the output settled.
bool WaitQuiet(Session& session, int quietMs, double since, double limit) {
  for (;;) {
    // The later of the two starts the silence. With 100 ms, `since` at 5.00 and the last byte at
    // 5.03, it settles at 5.13. Without `since`, a key sent long after the last byte would count
    // as settled before the program could answer.
    double mark = std::max(since, session.lastByte);
    double quietEnd = mark + quietMs / 1000.0;
    double now = Now();
    if (now >= quietEnd) return true;
    // A closed terminal can bring no more bytes and so counts as settled; reaching the limit with
    // output still coming does not.
    if (now >= limit || session.closed) return session.closed ? true : false;
    Pump(session, MsUntil(std::min(quietEnd, limit)));
  }
}

// Runs until the first frame is complete. Its time, in ms from fork, or a negative
// value when none came.
double FirstFrame(Session& session, const Options& options, std::string& error) {
  double limit = session.start + options.timeoutSeconds;
  bool useReady = !session.ready.empty();
  while (Now() < limit && !session.closed) {
    // Without a ready text the first byte only ends this loop. Where the frame ends is found
    // afterwards, from the last byte before the silence.
    if (useReady ? session.readyAt >= 0 : session.firstByte >= 0) break;
    Pump(session, MsUntil(limit));
  }
  bool got = useReady ? session.readyAt >= 0 : session.firstByte >= 0;
  if (!got) {
    error = session.closed ? "ended before a first frame" : "no first frame in time";
    if (useReady && session.firstByte >= 0) error += " (\"" + session.ready + "\" never appeared)";
    return -1;
  }
  // With a ready text this does not change the time, but it lets the rest of the frame arrive, so
  // that it counts as part of the frame and not of the first key.
  WaitQuiet(session, options.quietMs, Now(), limit + 5);
  // A program that showed its ready text has a valid time even if it ended right after. Without
  // such a text a finished frame cannot be told from one cut short.
  if (session.closed && !useReady) {
    error = "ended during the first frame";
    return -1;
  }
  // The silence itself is not counted: started at 10.000 with bytes from 10.020 to 10.035, the
  // frame is settled at 10.135 with a quiet time of 100 ms, but the result is 35 ms.
  double at = useReady ? session.readyAt : session.lastByte;
  if (session.steps.empty()) return (at - session.start) * 1000;
  // The frame measured is the one the last step brings: its clock starts as it is sent.
  for (size_t i = 0; i < session.steps.size() && !session.closed; ++i) {
    // Each step is sent to a screen that has come to rest, or after five seconds if it does not.
    WaitQuiet(session, options.quietMs, Now(), Now() + 5);
    if (i + 1 == session.steps.size()) {
      // From here on Pump looks for the closing text, and both the result and the timeout count
      // from the sending of the last step instead of from the fork.
      session.ready = session.then;
      session.readyAt = -1;
      session.start = Now();
    }
    SendAll(session, session.steps[i]);
  }
  limit = session.start + options.timeoutSeconds;
  while (Now() < limit && !session.closed && session.readyAt < 0) Pump(session, MsUntil(limit));
  if (session.readyAt < 0) {
    error = "\"" + session.then + "\" never appeared after the steps";
    return -1;
  }
  WaitQuiet(session, options.quietMs, Now(), limit + 5);
  return (session.readyAt - session.start) * 1000;
}

// True once the child has ended; it stays a zombie, so its process group
// cannot be taken by another until Reap.
bool Exited(Session& session) {
  if (session.reaped) return true;
  // Zeroed because with WNOHANG waitid also returns 0 for a child that is still running; si_pid
  // then stays 0 and the comparison below is false.
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(session.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
  return info.si_pid == session.pid;
}

// Ends the child: the quit keys first, each once output has settled, then
// SIGTERM, then SIGKILL. Says which did it.
std::string End(Session& session, const Target& target, const Options& options) {
  // Empty until something has ended the child; each harsher stage runs only while it is still
  // empty.
  std::string how;
  auto waitExit = [&](double seconds) {
    double limit = Now() + seconds;
    while (Now() < limit) {
      if (Exited(session)) return true;
      Pump(session, 10);  // keep draining, or a chatty child blocks on a full pty
    }
    return false;
  };
  if (Exited(session)) how = "exited by itself";
  if (how.empty() && !target.quit.empty()) {
    for (const auto& step : target.quit) {
      if (Exited(session) || session.closed) break;
      // Lets the program take in one step before the next comes, for instance when the first key
      // opens a question that the second one answers.
      WaitQuiet(session, options.quietMs, Now(), Now() + 2);
      SendAll(session, step);
    }
    if (waitExit(3)) how = "quit";
  }
  if (how.empty()) {
    // The minus sign addresses the whole process group, so helpers the program started get the
    // signal as well.
    kill(-session.pid, SIGTERM);
    if (waitExit(2)) how = target.quit.empty() ? "SIGTERM" : "SIGTERM (quit keys failed)";
  }
  if (how.empty()) {
    kill(-session.pid, SIGKILL);
    how = "SIGKILL";
  }
  // Sent even after a normal end. It has to come before Reap, while the unreaped child still holds
  // the group number.
  kill(-session.pid, SIGKILL);  // anything it left behind in its session
  Reap(session, true);
  // An exit status or signal is added only when the child ended by its own doing, as in "quit
  // (status 3)"; after a signal from here it would only repeat the name.
  bool byItself = how == "quit" || how == "exited by itself";
  if (byItself && WIFEXITED(session.status) && WEXITSTATUS(session.status) != 0)
    how += " (status " + std::to_string(WEXITSTATUS(session.status)) + ")";
  if (byItself && WIFSIGNALED(session.status))
    how += " (signal " + std::to_string(WTERMSIG(session.status)) + ")";
  // Closed last, because closing the master hangs up the terminal, and the resulting SIGHUP could
  // end the child before the quit keys are judged.
  close(session.fd);
  session.fd = -1;
  return how;
}

// ---- what /proc tells about a running child ----

std::vector<std::string> TaskDirs(pid_t pid) {
  std::vector<std::string> dirs;
  std::string base = "/proc/" + std::to_string(pid) + "/task";
  // One numbered entry for each live thread; the digit test leaves out "." and "..". The list
  // stays empty if the process is gone.
  if (DIR* dir = opendir(base.c_str())) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') dirs.push_back(base + "/" + entry->d_name);
    closedir(dir);
  }
  return dirs;
}

// CPU time of all threads in ns: schedstat is exact, stat counts clock ticks.
double CpuNs(pid_t pid) {
  double total = 0;
  bool exact = true;
  for (const auto& dir : TaskDirs(pid)) {
    std::ifstream in(dir + "/schedstat");
    unsigned long long ns = 0;
    if (!(in >> ns)) {
      // One unreadable thread makes the sum incomplete, so it is dropped and the tick counter for
      // the whole process is used instead.
      exact = false;
      break;
    }
    total += static_cast<double>(ns);
  }
  if (exact && total > 0) return total;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The command name stands in parentheses and may itself contain blanks or a ')', so the fields
  // are counted from the last one.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return NAN;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int index = 3; fields >> field; ++index) {  // field 3 is the state
    if (index == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (index == 15) {
      stime = std::strtoull(field.c_str(), nullptr, 10);
      break;
    }
  }
  // Ticks to nanoseconds: at 100 ticks a second, 7 ticks are 70 ms or 7e7 ns. Shorter use than one
  // tick does not show here.
  return (utime + stime) * 1e9 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Finds the line that starts with the field name, colon included, and reads the number after it;
// strtoll skips the blanks and stops before the unit, so "VmHWM:   5120 kB" gives 5120. It returns
// -1 if the file or the field is not there.
long long StatusField(const std::string& path, const std::string& field) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, field.size(), field) == 0) return std::strtoll(line.c_str() + field.size(), nullptr, 10);
  return -1;
}

// Times the threads went to sleep or were put off the CPU: a program that only
// wakes for its clock shows about one a second.
long long ContextSwitches(pid_t pid) {
  long long total = 0;
  for (const auto& dir : TaskDirs(pid)) {
    // The name is compared from the start of the line, so this does not pick up the nonvoluntary
    // line, which contains the same words.
    long long voluntary = StatusField(dir + "/status", "voluntary_ctxt_switches:");
    long long forced = StatusField(dir + "/status", "nonvoluntary_ctxt_switches:");
    // -1 marks a field that could not be read, for instance because the thread has just ended, and
    // must not be added.
    if (voluntary >= 0) total += voluntary;
    if (forced >= 0) total += forced;
  }
  return total;
}

// ---- the measurements ----

// Waits, reading output, until the wall clock is in the middle of a second, so
// that a once-a-second clock does not fall into a key's window.
void AlignToMidSecond(Session& session, long long& stray) {
  double fraction = WallFraction();
  // From 0.15 to 0.55 the key may go at once. At 0.05 the wait is 0.10 s; at 0.70 it is 0.45 s, up
  // to 0.15 of the next second. The upper bound leaves at least 0.45 s before the clock changes
  // again.
  double wait = 0;
  if (fraction < 0.15) wait = 0.15 - fraction;
  else if (fraction > 0.55) wait = 1.15 - fraction;
  double until = Now() + wait;
  while (Now() < until && !session.closed) stray += Pump(session, MsUntil(until));
}

// The target's steps, --step-repeats times. A step whose text is on the screen
// before its keys are sent cannot be timed; one whose text does not come stops them.
bool MeasureSteps(Session& session, const Target& target, const Options& options,
                  Results& results) {
  // Sized before any step runs, so that after a failure the steps not reached have empty lists,
  // which BuildRows shows as "-".
  results.stepMs.assign(target.steps.size(), {});
  results.stepBytes.assign(target.steps.size(), {});
  for (int r = 0; r < options.stepRepeats && !target.steps.empty(); ++r) {
    for (size_t s = 0; s < target.steps.size(); ++s) {
      const Target::Step& step = target.steps[s];
      WaitQuiet(session, options.quietMs, Now(), Now() + 2);
      if (options.alignKeys) AlignToMidSecond(session, results.strayBytes);
      // This also applies from one round to the next: the last step must leave a screen without
      // the first step's text, or the second round stops here.
      if (vt::Contains(session.screen, step.ready)) {
        results.error = "step " + step.label + ": \"" + step.ready + "\" shows before its keys";
        return false;
      }
      // Sets Pump to look for this step's text, before the keys go out, so that even the fastest
      // answer is caught.
      session.ready = step.ready;
      session.readyAt = -1;
      long long before = session.bytes;
      double sent = Now(), limit = sent + options.timeoutSeconds;
      SendAll(session, step.keys);
      while (session.readyAt < 0 && Now() < limit && !session.closed) Pump(session, MsUntil(limit));
      if (session.readyAt < 0) {
        results.error = "step " + step.label + ": \"" + step.ready + "\" never appeared";
        if (options.showScreen) std::fprintf(stderr, "%s", vt::Dump(session.screen).c_str());
        return false;
      }
      WaitQuiet(session, options.quietMs, session.readyAt, limit + 5);
      // The time ends when the text appears, while the bytes below run on until the output
      // settles: text after 12 ms and the rest of the screen after 30 ms gives 12 ms, but all the
      // bytes.
      results.stepMs[s].push_back((session.readyAt - sent) * 1000);
      results.stepBytes[s].push_back(session.bytes - before);
    }
  }
  // Ends the search for a text; Pump skips it when the text is empty.
  session.ready.clear();
  return true;
}

// One long run in a fixed order: first frame, key presses, steps, idle time. Each part starts from
// the screen the one before left. On a failure the child is ended and the figures gathered so far
// stay in the results.
void MeasureDetail(const Target& target, const Options& options, Results& results) {
  Session session;
  std::string error;
  if (!Spawn(target, session, error)) {
    results.error = error;
    return;
  }
  double frame = FirstFrame(session, options, error);
  if (frame < 0) {
    results.error = error;
    if (options.showScreen)
      std::fprintf(stderr, "---- %s without a first frame ----\n%s", target.name.c_str(),
                   vt::Dump(session.screen).c_str());
    results.ended = End(session, target, options);
    return;
  }
  results.detailFirstFrameMs = frame;
  // Counted from the fork, so with --first-step it also includes the output before the last step.
  results.firstFrameBytes = session.bytes;
  results.startupCpuMs = CpuNs(session.pid) / 1e6;

  for (int k = 0; k < options.keys && !session.closed; ++k) {
    // Done before the byte count is taken, so a clock that ticks during this wait goes into the
    // stray bytes and not into the key's.
    if (options.alignKeys) AlignToMidSecond(session, results.strayBytes);
    long long before = session.bytes;
    double sent = Now();
    // The sequence is asked for again at each press with the screen as it is now, instead of being
    // fixed before the loop.
    if (options.press.empty())
      SendAll(session, vt::CursorKey(session.screen, options.keyDirection));
    else
      SendAll(session, options.press);
    // Silence is counted from the sending, so a key that brings no output ends after the quiet
    // time with 0 bytes; constant output is cut off after five seconds.
    WaitQuiet(session, options.quietMs, sent, sent + 5);
    results.keyBytes.push_back(session.bytes - before);
  }
  if (session.closed) {
    results.error = "ended during the key presses";
    results.ended = End(session, target, options);
    return;
  }
  if (options.showScreen)
    std::fprintf(stderr, "---- %s after %d keys ----\n%s", target.name.c_str(), options.keys,
                 vt::Dump(session.screen).c_str());
  if (!MeasureSteps(session, target, options, results)) {
    results.ended = End(session, target, options);
    return;
  }

  // Keeps the tail of the last key or step out of the idle figures.
  WaitQuiet(session, options.quietMs, Now(), Now() + 2);
  // Without an idle time the idle figures stay NAN, and the divisions by its length are never
  // reached. Memory is still reported.
  if (options.idleSeconds <= 0) {
    results.peakRssKb = StatusField("/proc/" + std::to_string(session.pid) + "/status", "VmHWM:");
    results.ended = End(session, target, options);
    if (session.reaped) results.maxRssKb = session.usage.ru_maxrss;
    results.detailed = true;
    return;
  }
  long long bytesBefore = session.bytes;
  // The starting values are taken outside the timed window; only differences are reported, so what
  // start-up and keys cost drops out.
  double cpuBefore = CpuNs(session.pid);
  long long switchesBefore = ContextSwitches(session.pid);
  double idleStart = Now();
  double idleEnd = idleStart + options.idleSeconds;
  while (Now() < idleEnd && !session.closed) Pump(session, MsUntil(idleEnd));
  // The length really waited, which can be a little over the one asked for, is what the rates are
  // divided by.
  double idleLength = Now() - idleStart;
  if (session.closed) {
    results.error = "ended while idle";
    results.ended = End(session, target, options);
    return;
  }
  results.idleCpuMs = (CpuNs(session.pid) - cpuBefore) / 1e6;
  results.idleBytesPerSecond = (session.bytes - bytesBefore) / idleLength;
  results.idleWakeupsPerSecond = (ContextSwitches(session.pid) - switchesBefore) / idleLength;
  // Must be read before End: a process that has exited no longer shows its memory lines in /proc.
  results.peakRssKb = StatusField("/proc/" + std::to_string(session.pid) + "/status", "VmHWM:");
  results.ended = End(session, target, options);
  // Filled in by wait4 inside Reap, so it exists only after End.
  if (session.reaped) results.maxRssKb = session.usage.ru_maxrss;
  results.detailed = true;
}

// One short run: start, wait for the frame, end. A failed run is counted and adds no time, so the
// median covers the successful runs only. How it ended appears just in the verbose output; the
// report takes that from MeasureDetail.
void MeasureFirstFrame(const Target& target, const Options& options, Results& results, int run) {
  Session session;
  std::string error;
  if (!Spawn(target, session, error)) {
    ++results.failedRuns;
    results.error = error;
    return;
  }
  double frame = FirstFrame(session, options, error);
  std::string ended = End(session, target, options);
  if (frame < 0) {
    ++results.failedRuns;
    results.error = error;
    if (options.verbose) std::fprintf(stderr, "%s run %d: %s\n", target.name.c_str(), run, error.c_str());
    return;
  }
  results.firstFrameMs.push_back(frame);
  if (options.verbose)
    std::fprintf(stderr, "%s run %d: first frame %.2f ms, %lld bytes, ended by %s\n", target.name.c_str(), run,
                 frame, session.bytes, ended.c_str());
}

// ---- the report ----

double Median(std::vector<double> values) {
  // The values come by copy, so sorting leaves the caller's order alone. An even count takes the
  // mean of the middle two: 1, 2, 3, 10 gives 2.5.
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Format(double value, int decimals) {
  if (std::isnan(value)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Counts and sizes cannot be negative, so any negative value stands for "not measured"; 0 is
// printed as a real result.
std::string Format(long long value) { return value < 0 ? "-" : std::to_string(value); }

// One metric across all targets: `key` names it in the --tsv output, `label` in the table, and
// `values` holds one text per target in the order of the command line.
struct Row {
  std::string key, label;
  std::vector<std::string> values;
};

std::vector<Row> BuildRows(const Options& options, const std::vector<Results>& all) {
  // The order must match the list of values built below, which is joined to it by position alone.
  // "ended" and "error" have to stay last, because the step rows are inserted before them.
  std::vector<Row> rows = {
      {"first_frame_ms", "first frame, median of " + std::to_string(options.runs) + " (ms)", {}},
      {"first_frame_min_ms", "first frame, fastest (ms)", {}},
      {"first_frame_max_ms", "first frame, slowest (ms)", {}},
      {"first_frame_failed", "first frame, failed runs", {}},
      {"first_frame_bytes", "first frame (bytes)", {}},
      {"startup_cpu_ms", "CPU to first frame (ms)", {}},
      {"key_bytes_mean", "bytes per key, mean of " + std::to_string(options.keys), {}},
      {"key_bytes_max", "bytes per key, max", {}},
      {"key_stray_bytes", "bytes between keys", {}},
      {"peak_rss_kib", "peak RSS, VmHWM (KiB)", {}},
      {"maxrss_kib", "peak RSS, wait4 ru_maxrss (KiB)", {}},
      {"idle_cpu_ms", "idle CPU over " + Format(options.idleSeconds, 0) + " s (ms)", {}},
      {"idle_cpu_ms_per_s", "idle CPU (ms per s)", {}},
      {"idle_bytes_per_s", "idle output (bytes/s)", {}},
      {"idle_wakeups_per_s", "idle wake-ups (per s)", {}},
      {"ended", "ended by", {}},
      {"error", "error", {}},
  };
  for (const auto& r : all) {
    std::vector<double> frames = r.firstFrameMs;
    // Stay NAN if no key was pressed, so that the report shows "-" rather than 0 bytes.
    double mean = NAN, max = NAN;
    if (!r.keyBytes.empty()) {
      double sum = 0;
      max = 0;
      for (long long b : r.keyBytes) {
        sum += static_cast<double>(b);
        max = std::max(max, static_cast<double>(b));
      }
      mean = sum / static_cast<double>(r.keyBytes.size());
    }
    std::vector<std::string> values = {
        Format(Median(frames), 2),
        frames.empty() ? "-" : Format(*std::min_element(frames.begin(), frames.end()), 2),
        frames.empty() ? "-" : Format(*std::max_element(frames.begin(), frames.end()), 2),
        std::to_string(r.failedRuns),
        Format(r.firstFrameBytes),
        Format(r.startupCpuMs, 2),
        Format(mean, 1),
        Format(max, 0),
        r.detailed ? std::to_string(r.strayBytes) : "-",
        Format(r.peakRssKb),
        Format(r.maxRssKb),
        Format(r.idleCpuMs, 3),
        Format(r.idleCpuMs / options.idleSeconds, 4),
        Format(r.idleBytesPerSecond, 1),
        Format(r.idleWakeupsPerSecond, 1),
        r.ended.empty() ? "-" : r.ended,
        r.error.empty() ? "-" : r.error,
    };
    for (size_t i = 0; i < rows.size(); ++i) rows[i].values.push_back(values[i]);
  }
  // The steps of every target, by label: a target without that step shows "-".
  std::vector<std::string> labels;
  // Labels are kept in the order they first appear, across all targets, each one once.
  for (const auto& t : options.targets)
    for (const auto& step : t.steps)
      if (std::find(labels.begin(), labels.end(), step.label) == labels.end())
        labels.push_back(step.label);
  for (const auto& label : labels) {
    Row ms{"step_ms:" + label, "step " + label + ", median (ms)", {}};
    Row bytes{"step_bytes:" + label, "step " + label + ", mean (bytes)", {}};
    for (size_t t = 0; t < options.targets.size(); ++t) {
      std::string msValue = "-", bytesValue = "-";
      const auto& steps = options.targets[t].steps;
      for (size_t s = 0; s < steps.size(); ++s) {
        // Passes over other labels and steps without a time. The size test covers a target that
        // failed before MeasureSteps and has no lists at all.
        if (steps[s].label != label || s >= all[t].stepMs.size() || all[t].stepMs[s].empty())
          continue;
        msValue = Format(Median(all[t].stepMs[s]), 2);
        // The bytes are averaged, while the time is a median, which a single slow repeat hardly
        // moves.
        double sum = 0;
        for (long long b : all[t].stepBytes[s]) sum += static_cast<double>(b);
        bytesValue = Format(sum / static_cast<double>(all[t].stepBytes[s].size()), 0);
        break;
      }
      ms.values.push_back(msValue);
      bytes.values.push_back(bytesValue);
    }
    // Both go in before the last two rows, the second after the first, giving time, bytes,
    // "ended", "error".
    rows.insert(rows.end() - 2, ms);
    rows.insert(rows.end() - 2, bytes);
  }
  return rows;
}

void Print(const Options& options, const std::vector<Results>& all) {
  std::vector<Row> rows = BuildRows(options, all);
  // One tab-separated line per metric with no padding, and the error row included, as a script has
  // no other place to find it.
  if (options.tsv) {
    std::printf("metric");
    for (const auto& t : options.targets) std::printf("\t%s", t.name.c_str());
    std::printf("\n");
    for (const auto& row : rows) {
      std::printf("%s", row.key.c_str());
      for (const auto& v : row.values) std::printf("\t%s", v.c_str());
      std::printf("\n");
    }
    return;
  }
  size_t labelWidth = 0;
  for (const auto& row : rows) labelWidth = std::max(labelWidth, row.label.size());
  std::vector<size_t> widths;
  for (size_t c = 0; c < options.targets.size(); ++c) {
    // A column is as wide as its longest entry, heading included.
    size_t w = options.targets[c].name.size();
    for (const auto& row : rows) w = std::max(w, row.values[c].size());
    widths.push_back(w);
  }
  std::printf("%-*s", static_cast<int>(labelWidth), "");
  for (size_t c = 0; c < widths.size(); ++c)
    std::printf("  %*s", static_cast<int>(widths[c]), options.targets[c].name.c_str());
  std::printf("\n");
  for (const auto& row : rows) {
    // Error texts are too long for a column of figures.
    if (row.key == "error") continue;  // listed below the table
    std::printf("%-*s", static_cast<int>(labelWidth), row.label.c_str());
    for (size_t c = 0; c < widths.size(); ++c)
      std::printf("  %*s", static_cast<int>(widths[c]), row.values[c].c_str());
    std::printf("\n");
  }
  for (size_t c = 0; c < all.size(); ++c)
    if (!all[c].error.empty()) std::printf("%s: %s\n", options.targets[c].name.c_str(), all[c].error.c_str());
}

}  // namespace

// Returns 2 for bad arguments, 1 if a target had an error or no first frame at all, otherwise 0.
// The report is printed in both of the latter cases.
int Main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, options)) return 2;
  // Writing to a closed pipe then fails with an error instead of ending ptybench on the spot.
  signal(SIGPIPE, SIG_IGN);
  // One entry per target at the same index, which BuildRows and Print rely on.
  std::vector<Results> all(options.targets.size());
  // Runs alternate between the targets, so that a busy moment on the machine
  // does not land on one of them only.
  for (int run = 1; run <= options.runs; ++run)
    for (size_t t = 0; t < options.targets.size(); ++t)
      MeasureFirstFrame(options.targets[t], options, all[t], run);
  // Comes after the repeated runs, one target at a time, so no other measured program is running
  // during an idle period.
  for (size_t t = 0; t < options.targets.size(); ++t) {
    MeasureDetail(options.targets[t], options, all[t]);
    if (options.verbose) {
      std::fprintf(stderr, "%s keys:", options.targets[t].name.c_str());
      for (long long b : all[t].keyBytes) std::fprintf(stderr, " %lld", b);
      std::fprintf(stderr, "\n");
    }
  }
  Print(options, all);
  for (const auto& r : all)
    if (!r.error.empty() || r.firstFrameMs.empty()) return 1;
  return 0;
}

}  // namespace ptybench

int main(int argc, char** argv) { return ptybench::Main(argc, argv); }
