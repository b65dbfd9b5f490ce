// console.cpp: the DOS console.
//
// Keys come from one of three places: the test keys of a unit test, a terminal in raw mode, or
// any other standard input (a pipe, a file, /dev/null), where each byte is one key. Whatever the
// source, keys are decoded into a small queue first, so kbhit() says true only when getch() has a
// key to give at once; a terminal's escape sequences are decoded with decodekey(), and a lone ESC
// becomes key 27 when nothing follows it within ESCAPEWAITMS. The raw mode keeps the terminal's
// output processing, so what the programs write looks as it did on the PC screen, and keeps the
// interrupt key, so Ctrl-C stops the program as a stop signal does. The clients of the console
// socket (consolesocket.h) are one more source of keys, read in the same waits as standard input,
// and get a copy of all console output.
#include "platform/console.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/consolesocket.h"
#include "platform/keys.h"
#include "platform/notify.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr int ESCAPEWAITMS = 50;
// A prompt opened by a client's key waits this long for another client once the last one has
// gone (killed mid-edit, say); then it ends as ESC ends it and the loop goes on.
constexpr int64_t ORPHANMS = 60000;

// A decoded key and where it came from: the console's own input or a client of the socket.
struct Key {
  int value;
  bool client;
};

// The keyboard.
bool initialised = false;
bool terminal = false;      // standard input is a terminal
volatile sig_atomic_t rawmode = false;  // the terminal is in raw mode now (read by handlers)
struct termios saved {};    // its settings before consoleinit
struct termios rawsettings {};  // its settings in raw mode
bool inputended = false;    // standard input has no more bytes
std::deque<Key> keys;       // decoded keys ready for getch
bool lastfromclient = false;  // the key getch gave last came from a client
int64_t lastkeepalive = 0;    // elapsedms() of the last sign of life sent from a client's prompt
std::vector<unsigned char> pending;  // terminal bytes not yet decoded (a partial sequence)

// The test keys.
bool testing = false;
std::string testbuf;
size_t testpos = 0;

volatile sig_atomic_t stopflag = 0;
bool catching = false;  // catchstopsignals has been called
// The stop signals' pipe: each stop signal writes a byte into it, so a wait on its reading end
// ends at once whenever the signal comes. -1 until catchstopsignals.
int stoppipe[2] = {-1, -1};

// The fatal signals after which the terminal is put back before the program dies: the faults,
// and the others whose default action ends the program (SIGPIPE when the console's output is a
// pipe whose reader has gone).
constexpr int FATALSIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,  SIGQUIT, SIGTRAP,
                                 SIGSYS,  SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};
// The stop signals, which end the program outright until catchstopsignals takes them.
constexpr int STOPSIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

void restoreterminal() {
  if (rawmode) {
    tcsetattr(0, TCSANOW, &saved);
    rawmode = false;
  }
}

void enterraw() {
  if (!terminal || rawmode) return;
  struct termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Ctrl-Z is a key like any other: a stopped program would leave the terminal raw.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  rawsettings = raw;
  if (tcsetattr(0, TCSANOW, &raw) == 0) rawmode = true;
}

// ontstp(sig): a stop from outside (SIGTSTP): the terminal goes back to its normal mode for the
// shell, then the program stops as it would have without the handler. oncont(sig): on being
// continued, whatever stopped it, a terminal that was raw is made raw again. After a stop from
// outside, ontstp itself makes it raw, once its handler is back in place: a raw terminal then
// means that a second stop is served like the first.
volatile sig_atomic_t instop = 0;

void ontstp(int) {
  int savederrno = errno;
  instop = 1;
  bool wasraw = rawmode;
  if (wasraw) tcsetattr(0, TCSANOW, &saved);
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // the program stops here until SIGCONT
  struct sigaction sa {};
  sa.sa_handler = ontstp;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &sa, nullptr);
  // The kernel drops the stop in an orphaned process group; raw again either way.
  if (wasraw && rawmode) tcsetattr(0, TCSANOW, &rawsettings);
  instop = 0;
  errno = savederrno;
}

void oncont(int) {
  int savederrno = errno;
  if (rawmode && !instop) tcsetattr(0, TCSANOW, &rawsettings);
  errno = savederrno;
}

// onfatal(sig): puts the terminal back, then lets the signal do what it would have done. The
// handler was installed with SA_RESETHAND, so the signal raised again takes its default action.
void onfatal(int sig) {
  if (rawmode) tcsetattr(0, TCSANOW, &saved);  // async-signal-safe
  raise(sig);
}

void onstop(int) {
  int savederrno = errno;
  stopflag = 1;
  if (stoppipe[1] >= 0) {
    char byte = 0;
    ssize_t n = ::write(stoppipe[1], &byte, 1);  // a full pipe is wake-up enough
    (void)n;
  }
  errno = savederrno;
}

// install(sig, handler, flags, onlyifdefault): sets a handler. A signal the program was started
// with ignored (nohup, a background job of a script) stays ignored; with onlyifdefault, so does
// one that already has a handler.
void install(int sig, void (*handler)(int), int flags, bool onlyifdefault) {
  struct sigaction sa {}, old {};
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  if (onlyifdefault && old.sa_handler != SIG_DFL) return;
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

// Bytes handed to standard output so far, for consoleoutput().
unsigned long long consolewritten = 0;

// After a stop signal, how long a console that takes nothing may hold up one write.
constexpr int STOPWRITEMS = 1000;
// The consoles (standard output and error) given up after a stop: they took nothing for
// STOPWRITEMS, and the rest of the run's output to them is lost.
bool givenup[3] = {false, false, false};

// put(fd, p, n): console output, counted for consoleoutput() when it goes to standard output. A
// console that cannot be written has nowhere to report it: the output is lost. A console that
// takes nothing (a pipe whose reader has stopped reading) holds the program up for as long as it
// does, until a stop signal comes; from then on it is written a pipe's atomic piece at a time, as
// it has room, and once it has taken nothing for STOPWRITEMS it is given up, so the run still ends
// as Q ends it, the table dumped.
void put(int fd, const char* p, size_t n) {
  if (fd == 1) {
    consolewritten += n;
    socketcopy(p, n);
  }
  while (n > 0 && !givenup[fd]) {
    size_t piece = n;
    if (stopflag) {
      struct pollfd pf = {fd, POLLOUT, 0};
      int ready = poll(&pf, 1, STOPWRITEMS);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) givenup[fd] = true;
      if (ready <= 0) return;
      if (piece > PIPE_BUF) piece = PIPE_BUF;
    }
    // A stop signal ends a write that waits (no SA_RESTART): EINTR, or a part written.
    ssize_t w = ::write(fd, p, piece);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// decodepending(flush): moves the keys in `pending` to the queue. A partial sequence is left
// for more bytes, unless flush is set: then a lone ESC is key 27 and any other part is dropped.
void decodepending(bool flush) {
  std::vector<int> got;
  size_t used = decodekeys(pending.data(), pending.size(), flush, got);
  for (int k : got) keys.push_back({k, false});
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
}

// readinput(waitms): waits up to waitms (-1: without limit) for standard input (while it can
// still give keys) and the console socket's clients, and takes what has come: the clients' keys go
// to the queue at once. Returns the number of bytes taken from standard input; 0 when none came
// (time-out, a signal, the end of input, which sets inputended, or only a client's news).
size_t readinput(int waitms) {
  std::vector<pollfd> fds;
  if (!inputended) fds.push_back({0, POLLIN, 0});
  size_t first = fds.size();
  socketwatch(fds);
  if (fds.empty()) return 0;
  int due = socketwaitms();
  if (due >= 0 && (waitms < 0 || due < waitms)) waitms = due;
  int ready;
  if (catching && waitms != 0) {
    // The stop signals are let in only inside ppoll, so one that comes just before the wait
    // still ends it instead of leaving it to the next key. A test that does not wait has no
    // such race, and the busy turns of the intake are spared the two mask changes.
    sigset_t block, old;
    sigemptyset(&block);
    for (int sig : STOPSIGNALS) sigaddset(&block, sig);
    sigprocmask(SIG_BLOCK, &block, &old);
    if (stopflag) {
      sigprocmask(SIG_SETMASK, &old, nullptr);
      return 0;
    }
    struct timespec ts = {waitms / 1000, static_cast<long>(waitms % 1000) * 1000000L};
    ready = ppoll(fds.data(), fds.size(), waitms < 0 ? nullptr : &ts, &old);
    sigprocmask(SIG_SETMASK, &old, nullptr);
  } else {
    ready = poll(fds.data(), fds.size(), waitms);
  }
  std::vector<int> clientkeys;
  socketserve(fds, first, clientkeys);  // on a time-out too: an escape sequence may be due
  for (int k : clientkeys) keys.push_back({k, true});
  if (ready <= 0 || first == 0 || fds[0].revents == 0) return 0;
  unsigned char buf[256];
  ssize_t n = ::read(0, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  if (n <= 0) {
    inputended = true;
    return 0;
  }
  size_t got = static_cast<size_t>(n);
  if (terminal) {
    pending.insert(pending.end(), buf, buf + got);
  } else {
    for (size_t i = 0; i < got; ++i) keys.push_back({buf[i], false});
  }
  return got;
}

// fill(waitms): tries to get at least one key into the queue, waiting up to waitms for input.
void fill(int waitms) {
  if (!keys.empty() || (inputended && !socketlistening())) return;
  if (readinput(waitms) == 0 && pending.empty()) return;
  decodepending(false);
  // The rest of a sequence follows at once; if it does not, the ESC was the ESC key.
  while (!pending.empty() && !inputended) {
    bool came = readinput(ESCAPEWAITMS) > 0;
    decodepending(!came);
  }
  if (inputended) decodepending(true);
}

// clientprompt(): true while a prompt opened by a client's key is to wait for a client's keys:
// while one is attached, and for ORPHANMS after the last has gone.
bool clientprompt() {
  if (!lastfromclient || !socketlistening()) return false;
  int64_t gone = socketgonems();
  return gone < ORPHANMS;
}

// promptwaitms(): how long the key wait of a prompt may last before getch looks again: until the
// grace of a prompt whose client has gone is over, and at most half the watchdog's time, so a
// prompt an operator takes a while over is no hang to the service manager; -1 without limit.
int promptwaitms() {
  if (!lastfromclient) return -1;
  int64_t ms = -1;
  int64_t gone = socketgonems();
  if (gone >= 0) ms = std::max<int64_t>(ORPHANMS - gone, 1);
  if (long dog = watchdogms(); dog > 0) ms = ms < 0 ? dog / 2 : std::min<int64_t>(ms, dog / 2);
  return static_cast<int>(ms);
}

// keepalive(): while a client's prompt waits, the service manager's watchdog gets its sign of life
// every half of its time.
void keepalive() {
  long dog = watchdogms();
  if (!lastfromclient || dog <= 0) return;
  int64_t now = elapsedms();
  if (now - lastkeepalive < dog / 2) return;
  lastkeepalive = now;
  notify("WATCHDOG=1");
}

}  // namespace

void consoleinit() {
  if (initialised) return;
  initialised = true;
  terminal = isatty(0) && tcgetattr(0, &saved) == 0;
  if (!terminal) return;
  std::atexit(restoreterminal);
  for (int sig : FATALSIGNALS) install(sig, onfatal, SA_RESETHAND, true);
  for (int sig : STOPSIGNALS) install(sig, onfatal, SA_RESETHAND, true);
  install(SIGTSTP, ontstp, SA_RESTART, true);
  install(SIGCONT, oncont, SA_RESTART, true);
  enterraw();
}

void consolesuspend() { restoreterminal(); }

void consoleresume() {
  if (initialised) enterraw();
}

bool kbhit(int waitms) {
  // Test keys never wait: a unit test has no use for the idle pause.
  if (testing) return testpos < testbuf.size();
  if (!keys.empty()) return true;
  if (inputended && !socketlistening()) {
    sleepms(waitms);
    return false;
  }
  fill(waitms > 0 ? waitms : 0);
  return !keys.empty();
}

int getch() {
  if (testing) {
    if (testpos >= testbuf.size()) return -1;
    return static_cast<unsigned char>(testbuf[testpos++]);
  }
  while (keys.empty()) {
    if (stopflag || (inputended && !clientprompt())) return -1;
    fill(promptwaitms());
    keepalive();
  }
  Key k = keys.front();
  keys.pop_front();
  lastfromclient = k.client;
  return k.value;
}

void cputs(const char* s) { put(1, s, std::strlen(s)); }

bool outputisterminal() { return isatty(1) != 0; }

unsigned long long consoleoutput() { return consolewritten; }

void cputs(const std::string& s) { put(1, s.data(), s.size()); }

void cprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = vformat(fmt, ap);
  va_end(ap);
  cputs(text);
}

void eputs(const std::string& s) { put(2, s.data(), s.size()); }

void tone(int, int ms) {
  put(1, "\a", 1);
  sleepms(ms);
}

void sleepms(int ms) {
  if (ms <= 0) return;
  struct timespec left = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // A stop signal cuts the pause short; any other one does not.
  while (nanosleep(&left, &left) != 0 && errno == EINTR && !stopflag) {
  }
}

unsigned long coreleft() {
  if (std::FILE* f = std::fopen("/proc/meminfo", "re")) {
    char line[128];
    unsigned long kb = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) {
      found = std::sscanf(line, "MemAvailable: %lu kB", &kb) == 1;
    }
    std::fclose(f);
    if (found) return kb * 1024UL;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long size = sysconf(_SC_PAGESIZE);
  if (pages < 0 || size < 0) return 0;
  return static_cast<unsigned long>(pages) * static_cast<unsigned long>(size);
}

void testkeys(const std::string& k) {
  testing = true;
  testbuf = k;
  testpos = 0;
  keys.clear();
  pending.clear();
}

std::string testkeysleft() { return testing ? testbuf.substr(testpos) : std::string(); }

void catchstopsignals() {
  // The pipe first, so the first signal already finds it; non-blocking, so a handler never waits,
  // and closed on exec, so no batch file holds it.
  if (stoppipe[0] < 0 && pipe2(stoppipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    stoppipe[0] = stoppipe[1] = -1;
  }
  // No SA_RESTART: a wait for a key or a pause must wake up and let the program see the flag.
  for (int sig : STOPSIGNALS) install(sig, onstop, 0, false);
  // A console whose reader has gone (a pipe to a pager or a log that ended) must not kill the
  // program and lose the table: its output is lost and the run goes on.
  install(SIGPIPE, SIG_IGN, 0, false);
  catching = true;
}

bool stoprequested() { return stopflag != 0; }

int stopwaitfd() { return stoppipe[0]; }

bool keyready() { return testing ? testpos < testbuf.size() : !keys.empty(); }

int keywaitfd() { return testing || inputended ? -1 : 0; }

}  // namespace platform
