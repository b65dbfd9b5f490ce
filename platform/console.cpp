// console.cpp: the DOS console.
//
// Keys come from one of three places: the test keys of a unit test, a terminal in raw mode, or
// any other standard input (a pipe, a file, /dev/null), where each byte is one key. Whatever the
// source, keys are decoded into a small queue first, so kbhit() says true only when getch() has a
// key to give at once; a terminal's escape sequences are decoded with decodekey(), and a lone ESC
// becomes key 27 when nothing follows it within ESCAPEWAITMS. The raw mode keeps the terminal's
// output processing, so what the programs write looks as it did on the PC screen, and keeps the
// interrupt key, so Ctrl-C stops the program as a stop signal does.
//
// Output goes to standard output (and error) byte for byte, except into the service manager's
// journal, which stores a line holding a carriage return as binary data: there each line of the
// console goes out as a text line of its own, without carriage returns, error lines with the
// priority prefix the journal reads from a stream. All the console knows is kept in one record,
// `console`; the signal handlers read only its two flags of type sig_atomic_t and the terminal's
// saved settings.
#include "platform/console.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/signals.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr int ESCAPEWAITMS = 50;
// After a stop signal, how long a console that takes nothing may hold up one write.
constexpr int STOPWRITEMS = 1000;
// The journal's priority prefix of an error line, and the longest piece of a line held back for
// it: a longer line goes out in pieces (the journal joins them up to its own line limit).
const char* const ERRORPREFIX = "<3>";
constexpr size_t JOURNALPIECE = 4096;

// A console output (standard output or error) that is the journal: the line being written,
// held until it ends so that it goes out whole, as one line, with the error prefix when any part
// of it was an error.
struct JournalLine {
  std::string text;      // the line's text not yet written
  bool started = false;  // a start of the line went out already (see flushconsole)
  bool error = false;    // part of the line was written as an error
  bool ended = false;    // a CR ended the line last: an LF right after it ends nothing more
};

// The console: the keyboard, the test keys that stand in for it, and the output.
struct Console {
  // The keyboard.
  bool initialised = false;
  bool terminal = false;                  // standard input is a terminal
  volatile sig_atomic_t rawmode = false;  // the terminal is in raw mode now (read by handlers)
  volatile sig_atomic_t instop = 0;       // a stop from outside is being served (see ontstp)
  struct termios saved {};                // its settings before consoleinit
  struct termios rawsettings {};          // its settings in raw mode
  bool inputended = false;                // standard input has no more bytes
  std::deque<int> keys;                   // decoded keys ready for getch
  std::vector<unsigned char> pending;     // terminal bytes not yet decoded (a partial sequence)

  // The test keys.
  bool testing = false;
  std::string testbuf;
  size_t testpos = 0;

  // The output.
  unsigned long long written = 0;  // bytes handed to standard output, for consoleoutput()
  // The consoles (standard output and error) given up after a stop: they took nothing for
  // STOPWRITEMS, and the rest of the run's output to them is lost.
  bool givenup[3] = {false, false, false};
  bool lookedat = false;  // whether the two are the journal has been looked at
  bool journal[3] = {false, false, false};
  JournalLine lines[3];
};
Console console;

// restoreterminal(): the terminal back in the mode it had before consoleinit. Async-signal-safe:
// the fatal signals' hook.
void restoreterminal() {
  if (console.rawmode) {
    tcsetattr(0, TCSANOW, &console.saved);
    console.rawmode = false;
  }
}

void enterraw() {
  if (!console.terminal || console.rawmode) return;
  struct termios raw = console.saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Ctrl-Z is a key like any other: a stopped program would leave the terminal raw.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  console.rawsettings = raw;
  if (tcsetattr(0, TCSANOW, &raw) == 0) console.rawmode = true;
}

// ontstp(sig): a stop from outside (SIGTSTP): the terminal goes back to its normal mode for the
// shell, then the program stops as it would have without the handler. oncont(sig): on being
// continued, whatever stopped it, a terminal that was raw is made raw again. After a stop from
// outside, ontstp itself makes it raw, once its handler is back in place: a raw terminal then
// means that a second stop is served like the first.
void ontstp(int) {
  int savederrno = errno;
  console.instop = 1;
  bool wasraw = console.rawmode;
  if (wasraw) tcsetattr(0, TCSANOW, &console.saved);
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
  if (wasraw && console.rawmode) tcsetattr(0, TCSANOW, &console.rawsettings);
  console.instop = 0;
  errno = savederrno;
}

void oncont(int) {
  int savederrno = errno;
  if (console.rawmode && !console.instop) tcsetattr(0, TCSANOW, &console.rawsettings);
  errno = savederrno;
}

// jobcontrol(sig, handler): the handler for SIGTSTP or SIGCONT, unless the program was started
// with the signal ignored or handled.
void jobcontrol(int sig, void (*handler)(int)) {
  struct sigaction sa {}, old {};
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

// send(fd, p, n): writes console output as it stands. A console that cannot be written has
// nowhere to report it: the output is lost. A console that
// takes nothing (a pipe whose reader has stopped reading) holds the program up for as long as it
// does, until a stop signal comes; from then on it is written a pipe's atomic piece at a time, as
// it has room, and once it has taken nothing for STOPWRITEMS it is given up, so the run still ends
// as Q ends it, the table dumped.
void send(int fd, const char* p, size_t n) {
  while (n > 0 && !console.givenup[fd]) {
    size_t piece = n;
    if (stoprequested()) {
      struct pollfd pf = {fd, POLLOUT, 0};
      int ready = poll(&pf, 1, STOPWRITEMS);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) console.givenup[fd] = true;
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

// isjournal(fd, stream): true when fd is the stream that JOURNAL_STREAM ("DEVICE:INODE", the two
// numbers in decimal) names: the service manager connected it to the journal.
bool isjournal(int fd, const char* stream) {
  unsigned long long dev = 0, ino = 0;
  char colon = 0, extra = 0;
  if (stream == nullptr || std::sscanf(stream, "%llu%c%llu%c", &dev, &colon, &ino, &extra) != 3 ||
      colon != ':') {
    return false;
  }
  struct stat st;
  return fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_dev) == dev &&
         static_cast<unsigned long long>(st.st_ino) == ino;
}

// lookatoutput(): finds out, once, whether standard output and error are the journal; a program
// that writes to the journal has what it still holds of a line written at its exit.
void lookatoutput() {
  if (console.lookedat) return;
  console.lookedat = true;
  const char* stream = std::getenv("JOURNAL_STREAM");
  console.journal[1] = isjournal(1, stream);
  console.journal[2] = isjournal(2, stream);
  static bool atexitset = false;
  if ((console.journal[1] || console.journal[2]) && !atexitset) {
    atexitset = true;
    std::atexit(flushconsole);
  }
}

// endline(fd): the journal line being written goes out, ended.
void endline(int fd) {
  JournalLine& l = console.lines[fd];
  std::string out;
  if (l.error && !l.started) out = ERRORPREFIX;
  out += l.text;
  out += '\n';
  send(fd, out.data(), out.size());
  l.text.clear();
  l.started = l.error = false;
}

// tojournal(fd, p, n, error): console output into the journal, a line at a time. A line ends at
// a CR or an LF, whichever comes first, and the other one of a CR LF or LF CR pair after it ends
// nothing more; a CR at the start of a line (the status line's) is dropped, and an LF there is an
// empty line. The bell is dropped, and any other byte that is not printable ASCII or a tab is
// written as "\xNN", so the journal keeps every line as text. With error, the lines this output
// is part of are error lines.
void tojournal(int fd, const char* p, size_t n, bool error) {
  JournalLine& l = console.lines[fd];
  for (const char* end = p + n; p < end; ++p) {
    char c = *p;
    if (c == '\r' || c == '\n') {
      if (!l.text.empty() || l.started) {
        endline(fd);
        l.ended = c == '\r';
      } else if (c == '\n') {
        if (!l.ended) send(fd, "\n", 1);
        l.ended = false;
      }
      continue;
    }
    if (c == '\a') continue;
    if (error) l.error = true;
    if (asciiprint(c) || c == '\t') {
      l.text += c;
    } else {
      l.text += escapename(std::string(1, c));
    }
    if (l.text.size() >= JOURNALPIECE) {
      // A line this long goes out in pieces rather than held without bound.
      flushconsole();
    }
  }
}

// put(fd, p, n, error): console output, counted for consoleoutput() when it goes to standard
// output; into the journal a line at a time, elsewhere as it stands. error: the output reports an
// error (everything on standard error does).
void put(int fd, const char* p, size_t n, bool error) {
  if (fd == 1) console.written += n;
  lookatoutput();
  if (console.journal[fd]) {
    tojournal(fd, p, n, error || fd == 2);
  } else {
    send(fd, p, n);
  }
}

// decodepending(flush): moves the keys in `pending` to the queue. A partial sequence is left
// for more bytes, unless flush is set: then a lone ESC is key 27 and any other part is dropped.
void decodepending(bool flush) {
  std::vector<int> got;
  size_t used = decodekeys(console.pending.data(), console.pending.size(), flush, got);
  console.keys.insert(console.keys.end(), got.begin(), got.end());
  console.pending.erase(console.pending.begin(),
                        console.pending.begin() + static_cast<std::ptrdiff_t>(used));
}

// readinput(waitms): waits up to waitms (-1: without limit) for standard input and takes what
// has come. Returns the number of bytes taken; 0 when none came (time-out, a signal, or the end
// of input, which sets inputended).
size_t readinput(int waitms) {
  struct pollfd fd = {0, POLLIN, 0};
  int ready;
  if (waitms != 0) {
    // The stop signals are let in only inside ppoll, so one that comes just before the wait
    // still ends it instead of leaving it to the next key. A test that does not wait has no
    // such race, and the busy turns of the intake are spared the two mask changes.
    sigset_t old;
    blockstopsignals(old);
    if (stoprequested()) {
      sigprocmask(SIG_SETMASK, &old, nullptr);
      return 0;
    }
    struct timespec ts = {waitms / 1000, static_cast<long>(waitms % 1000) * 1000000L};
    ready = ppoll(&fd, 1, waitms < 0 ? nullptr : &ts, &old);
    sigprocmask(SIG_SETMASK, &old, nullptr);
  } else {
    ready = poll(&fd, 1, 0);
  }
  if (ready <= 0) return 0;
  unsigned char buf[256];
  ssize_t n = ::read(0, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  if (n <= 0) {
    console.inputended = true;
    return 0;
  }
  size_t got = static_cast<size_t>(n);
  if (console.terminal) {
    console.pending.insert(console.pending.end(), buf, buf + got);
  } else {
    console.keys.insert(console.keys.end(), buf, buf + got);
  }
  return got;
}

// fill(waitms): tries to get at least one key into the queue, waiting up to waitms for input.
void fill(int waitms) {
  if (!console.keys.empty() || console.inputended) return;
  if (readinput(waitms) == 0 && console.pending.empty()) return;
  decodepending(false);
  // The rest of a sequence follows at once; if it does not, the ESC was the ESC key.
  while (!console.pending.empty() && !console.inputended) {
    bool came = readinput(ESCAPEWAITMS) > 0;
    decodepending(!came);
  }
  if (console.inputended) decodepending(true);
}

}  // namespace

void openstandardfds() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one closed, the ones below it being open already.
    int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (got < 0) got = ::open("/", O_RDONLY | O_DIRECTORY);
    if (got > fd) {
      dup2(got, fd);
      ::close(got);
    }
  }
}

void consoleinit() {
  if (console.initialised) return;
  console.initialised = true;
  console.terminal = isatty(0) && tcgetattr(0, &console.saved) == 0;
  if (!console.terminal) return;
  std::atexit(restoreterminal);
  catchfatalsignals(restoreterminal);
  jobcontrol(SIGTSTP, ontstp);
  jobcontrol(SIGCONT, oncont);
  enterraw();
}

void consolesuspend() { restoreterminal(); }

void consoleresume() {
  if (console.initialised) enterraw();
}

bool kbhit(int waitms) {
  // Test keys never wait: a unit test has no use for the idle pause.
  if (console.testing) return console.testpos < console.testbuf.size();
  if (!console.keys.empty()) return true;
  if (console.inputended) {
    sleepms(waitms);
    return false;
  }
  fill(waitms > 0 ? waitms : 0);
  return !console.keys.empty();
}

int getch() {
  if (console.testing) {
    if (console.testpos >= console.testbuf.size()) return -1;
    return static_cast<unsigned char>(console.testbuf[console.testpos++]);
  }
  while (console.keys.empty()) {
    if (console.inputended || stoprequested()) return -1;
    fill(-1);
  }
  int k = console.keys.front();
  console.keys.pop_front();
  return k;
}

void cputs(const char* s) { put(1, s, std::strlen(s), false); }

void cputs(const std::string& s) { put(1, s.data(), s.size(), false); }

void cprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = vformat(fmt, ap);
  va_end(ap);
  cputs(text);
}

void errorputs(const std::string& s) { put(1, s.data(), s.size(), true); }

void errorprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = vformat(fmt, ap);
  va_end(ap);
  errorputs(text);
}

void eputs(const std::string& s) { put(2, s.data(), s.size(), true); }

void flushconsole() {
  for (int fd = 1; fd <= 2; ++fd) {
    JournalLine& l = console.lines[fd];
    if (!console.journal[fd] || l.text.empty()) continue;
    std::string out;
    if (l.error && !l.started) out = ERRORPREFIX;
    out += l.text;
    send(fd, out.data(), out.size());
    l.text.clear();
    l.started = true;
  }
}

void outputchanged() {
  flushconsole();
  console.lookedat = false;
  for (int fd = 1; fd <= 2; ++fd) {
    console.journal[fd] = false;
    console.lines[fd] = JournalLine{};
  }
}

bool outputisterminal() { return isatty(1) != 0; }

unsigned long long consoleoutput() { return console.written; }

void testkeys(const std::string& k) {
  console.testing = true;
  console.testbuf = k;
  console.testpos = 0;
  console.keys.clear();
  console.pending.clear();
}

std::string testkeysleft() {
  return console.testing ? console.testbuf.substr(console.testpos) : std::string();
}

bool keyready() {
  return console.testing ? console.testpos < console.testbuf.size() : !console.keys.empty();
}

int keywaitfd() { return console.testing || console.inputended ? -1 : 0; }

}  // namespace platform
