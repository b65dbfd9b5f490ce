// console_test.cpp: tests of the DOS console.
//
// The key decoder against a table of terminal sequences; the test keys; keys from a pipe, the
// end of piped input and a stop signal waking a waiting getch, each in a child process of its own
// because they change the process's standard input and signal handlers; and console output
// byte for byte. The console's state lasts for the process, so no test changes it in this one.
#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/command.h"
#include "platform/keys.h"
#include "platform/signals.h"
#include "platform/sound.h"
#include "tests/support/capture.h"
#include "tests/support/child.h"
#include "tests/support/pty.h"
#include "tests/support/scratch.h"

using namespace platform;
using testsupport::Child;
using testsupport::inchild;

namespace {

// decodeall(bytes): the keys the console makes of bytes from a terminal that sent nothing more: a
// sequence still unfinished at the end counts as finished (a lone ESC is key 27).
std::vector<int> decodeall(const std::string& bytes) {
  std::vector<int> keys;
  size_t used = decodekeys(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                           true, keys);
  EXPECT_EQ(used, bytes.size()) << bytes;
  return keys;
}

// pipeinput(bytes, keepopen): makes standard input a pipe holding bytes; unless keepopen, its
// writing end is closed so the input ends after them. False when the pipe cannot be made.
bool pipeinput(const std::string& bytes, bool keepopen) {
  int p[2];
  if (pipe(p) != 0) return false;
  if (!bytes.empty() && write(p[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    return false;
  }
  if (!keepopen) close(p[1]);
  dup2(p[0], 0);
  close(p[0]);
  return true;
}

}  // namespace

TEST(Keys, DecoderTable) {
  struct Case {
    const char* bytes;
    std::vector<int> keys;
  } cases[] = {
      {"a", {'a'}},
      {"\r", {'\r'}},
      {"\x1b[A", {0, KEY_UP}},        {"\x1b[B", {0, KEY_DOWN}},     {"\x1b[C", {0, KEY_RIGHT}},
      {"\x1b[D", {0, KEY_LEFT}},      {"\x1b[H", {0, KEY_HOME}},     {"\x1b[F", {0, KEY_END}},
      {"\x1bOA", {0, KEY_UP}},        {"\x1bOH", {0, KEY_HOME}},     {"\x1bOF", {0, KEY_END}},
      {"\x1b[1A", {0, KEY_UP}},
      {"\x1bOP", {0, 59}},            {"\x1bOQ", {0, 60}},           {"\x1bOR", {0, 61}},
      {"\x1bOS", {0, 62}},
      {"\x1b[11~", {0, 59}},          {"\x1b[12~", {0, 60}},         {"\x1b[13~", {0, 61}},
      {"\x1b[14~", {0, 62}},          {"\x1b[15~", {0, 63}},         {"\x1b[17~", {0, 64}},
      {"\x1b[18~", {0, 65}},          {"\x1b[19~", {0, 66}},         {"\x1b[20~", {0, 67}},
      {"\x1b[21~", {0, 68}},
      {"\x1b[[A", {0, 59}},           {"\x1b[[E", {0, 63}},
      {"\x1b[1~", {0, KEY_HOME}},     {"\x1b[7~", {0, KEY_HOME}},    {"\x1b[2~", {0, KEY_INS}},
      {"\x1b[3~", {0, KEY_DEL}},      {"\x1b[4~", {0, KEY_END}},     {"\x1b[8~", {0, KEY_END}},
      {"\x1b[5~", {0, KEY_PGUP}},     {"\x1b[6~", {0, KEY_PGDN}},
      // Not keys the programs know: dropped whole.
      {"\x1b[23~", {}},               {"\x1b[24~", {}},              {"\x1b[16~", {}},
      {"\x1b[1;5A", {}},              {"\x1b[3;2~", {}},             {"\x1b[Z", {}},
      {"\x1b[G", {}},                 {"\x1b[[Z", {}},               {"\x1bOZ", {}},
      {"\x1b[?25h", {}},              {"\x1b[2A", {}},               {"\x1b[999999999999~", {}},
      // Mixed with plain keys; ESC followed by no sequence is the ESC key.
      {"a\x1b[Bb", {'a', 0, KEY_DOWN, 'b'}},
      {"\x1b[24~Q", {'Q'}},
      {"\x1b", {27}},
      {"\x1bx", {27, 'x'}},
      {"\x1b\x1b[A", {27, 0, KEY_UP}},
      {"\x1b[1\x01", {1}},  // a control byte cuts a sequence short and is a key itself
      // The terminal's Backspace (DEL) is the PC's Backspace; Ctrl-H stays what it is.
      {"\x7f", {8}},                  {"\b", {8}},                   {"a\x7f\x1b[A", {'a', 8, 0, KEY_UP}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeall(c.bytes), c.keys) << "bytes: " << (c.bytes + (c.bytes[0] == 27));
  }
}

TEST(Keys, NulFromTheTerminalIsNoKey) {
  EXPECT_EQ(decodeall(std::string("\0H", 2)), std::vector<int>{'H'});
  EXPECT_EQ(decodeall(std::string("a\0\x1b[A", 6)), (std::vector<int>{'a', 0, KEY_UP}));
}

TEST(Keys, UnfinishedSequencesAskForMore) {
  for (const char* s : {"\x1b", "\x1b[", "\x1b[1", "\x1b[15", "\x1b[1;", "\x1bO", "\x1b[["}) {
    KeyDecode k = decodekey(reinterpret_cast<const unsigned char*>(s), std::string(s).size());
    EXPECT_EQ(k.kind, KeyDecode::More) << (s + 1);
  }
  // One that never ends is cut off rather than waited for.
  std::string endless = "\x1b[" + std::string(40, '1');
  KeyDecode k = decodekey(reinterpret_cast<const unsigned char*>(endless.data()), endless.size());
  EXPECT_EQ(k.kind, KeyDecode::Drop);
  EXPECT_GT(k.used, 0u);
}

TEST(Console, TestKeysComeOneByteAKey) {
  EXPECT_EQ(inchild([] {
              // The test keys come first, whatever standard input holds.
              CHILD_CHECK(pipeinput("piped", false));
              testkeys(std::string("a\0\x48q", 4));
              CHILD_CHECK(kbhit());
              CHILD_CHECK(getch() == 'a' && getch() == 0);
              CHILD_CHECK(testkeysleft() == "\x48q");
              CHILD_CHECK(getch() == 0x48 && getch() == 'q');
              CHILD_CHECK(!kbhit(5) && getch() == -1);
              CHILD_CHECK(testkeysleft().empty());
              testkeys("\xff");
              CHILD_CHECK(getch() == 255);
              return 0;
            }),
            "");
}

TEST(Console, PipedInputIsBytesThenEnds) {
  EXPECT_EQ(inchild([] {
              CHILD_CHECK(pipeinput("x\x1b[A\r", false));
              consoleinit();
              CHILD_CHECK(kbhit());
              for (int want : {int{'x'}, 27, int{'['}, int{'A'}, int{'\r'}}) {
                CHILD_CHECK(getch() == want);
              }
              CHILD_CHECK(getch() == -1);
              // After the end, kbhit is a plain sleep.
              auto start = std::chrono::steady_clock::now();
              CHILD_CHECK(!kbhit(60));
              auto took = std::chrono::steady_clock::now() - start;
              CHILD_CHECK(took >= std::chrono::milliseconds(50));
              return 0;
            }),
            "");
}

TEST(Console, KbhitWaitsForALateKey) {
  EXPECT_EQ(inchild([] {
              int p[2];
              CHILD_CHECK(pipe(p) == 0);
              dup2(p[0], 0);
              close(p[0]);
              CHILD_CHECK(!kbhit(0));  // an open, silent input
              CHILD_CHECK(!kbhit(20));
              pid_t writer = fork();
              if (writer == 0) {
                usleep(50000);
                if (write(p[1], "K", 1) != 1) _exit(1);
                _exit(0);
              }
              CHILD_CHECK(kbhit(5000));
              CHILD_CHECK(getch() == 'K');
              waitpid(writer, nullptr, 0);
              return 0;
            }),
            "");
}

TEST(Console, StopSignalWakesAWaitingGetch) {
  EXPECT_EQ(inchild([] {
              CHILD_CHECK(pipeinput("", true));  // open and silent: getch would wait for ever
              catchstopsignals();
              CHILD_CHECK(!stoprequested());
              pid_t parent = getpid();
              pid_t killer = fork();
              if (killer == 0) {
                usleep(100000);
                kill(parent, SIGTERM);
                _exit(0);
              }
              int k = getch();
              waitpid(killer, nullptr, 0);
              CHILD_CHECK(k == -1);
              CHILD_CHECK(stoprequested());
              // A pause is cut short too, and later waits do not block.
              auto start = std::chrono::steady_clock::now();
              sleepms(10);
              CHILD_CHECK(getch() == -1);
              CHILD_CHECK(std::chrono::steady_clock::now() - start <= std::chrono::seconds(2));
              return 0;
            }),
            "");
}

// A pseudo-terminal for one test: the program's side becomes standard input of a child.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) name_ = ptsname(master_);
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return !name_.empty(); }
  // In the child: makes the terminal standard input; false when it cannot be opened.
  bool attach() const {
    int s = open(name_.c_str(), O_RDWR | O_NOCTTY);
    if (s < 0) return false;
    dup2(s, 0);
    close(s);
    return true;
  }
  void type(const std::string& keys) const {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // True when the terminal is in its normal mode (line editing and echo).
  bool normal() const { return testsupport::terminalnormal(master_); }
  // True when the terminal is in raw mode without echo.
  bool raw() const { return testsupport::terminalraw(master_); }

 private:
  int master_ = -1;
  std::string name_;
};

// rawnow(): true when standard input is a terminal in raw mode without echo.
bool rawnow() {
  struct termios t;
  return tcgetattr(0, &t) == 0 && !(t.c_lflag & ICANON) && !(t.c_lflag & ECHO);
}

TEST(Console, TerminalKeysInRawMode) {
  Pty pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals here";
  ASSERT_TRUE(pty.normal());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child ends through exit(), so the handler that puts the terminal back runs.
  Child child(
      [&] {
        close(ready[0]);
        CHILD_CHECK(pty.attach());
        consoleinit();
        CHILD_CHECK(rawnow());
        CHILD_CHECK(write(ready[1], "r", 1) == 1);
        for (int want : {int{'a'}, 0, KEY_UP, int{'b'}, int{'\r'}, 8, 27, 0, 59, 0, KEY_PGDN}) {
          CHILD_CHECK(getch() == want);
        }
        CHILD_CHECK(!kbhit(0));
        consolesuspend();
        CHILD_CHECK(!rawnow());
        consoleresume();
        CHILD_CHECK(rawnow());
        return 0;
      },
      true);
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1) << child.outcome();
  close(ready[0]);
  pty.type("a\x1b[Ab\x1b[24~\r\x7f\x1b");  // an unknown key, Backspace and a lone ESC
  usleep(200000);
  pty.type("\x1bOP\x1b[6~");
  EXPECT_EQ(child.outcome(), "");
  EXPECT_TRUE(pty.normal());
}

TEST(Console, TerminalIsRestoredOnAFatalSignal) {
  // SIGPIPE is what kills a program whose console output goes to a pipe nobody reads any more.
  for (int sig : {SIGABRT, SIGPIPE, SIGTERM}) {
    Pty pty;
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals here";
    Child child(
        [&] {
          signal(sig, SIG_DFL);  // whatever the test runner left
          CHILD_CHECK(pty.attach());
          consoleinit();
          CHILD_CHECK(rawnow());
          if (sig == SIGABRT) std::abort();
          raise(sig);
          return testsupport::childfailed(__FILE__, __LINE__, "the signal did not end the child");
        },
        true);
    EXPECT_EQ(child.wait(), 128 + sig) << strsignal(sig) << ": " << child.outcome();
    EXPECT_TRUE(pty.normal()) << strsignal(sig);
  }
}

// Stopped from outside, the program leaves the terminal to the shell in its normal mode, and takes
// it back raw when it is continued.
TEST(Console, TerminalIsNormalWhileStoppedAndRawAgainAfter) {
  Pty pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals here";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  testsupport::Child child(
      [&] {
        close(ready[0]);
        // A group of its own with its parent outside it: the kernel drops stop signals to an
        // orphaned group, as the test runner's may be.
        setpgid(0, 0);
        signal(SIGTSTP, SIG_DFL);
        pty.attach();
        consoleinit();
        CHILD_CHECK(write(ready[1], "r", 1) == 1);
        CHILD_CHECK(getch() == 'q');
        CHILD_CHECK(rawnow());
        return 0;
      },
      true);
  close(ready[1]);
  pid_t pid = child.pid();
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  ASSERT_TRUE(pty.raw());
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(kill(pid, SIGTSTP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(pty.normal()) << round;
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    for (int i = 0; i < 200 && !pty.raw(); ++i) usleep(5000);
    EXPECT_TRUE(pty.raw()) << round;
  }
  pty.type("q");
  EXPECT_EQ(child.wait(), 0) << child.outcome();
  EXPECT_TRUE(pty.normal());
}

// stuckconsole(room): makes standard output a pipe that no one reads, full but for about room
// bytes, kept open at its reading end (returned) so that writes wait rather than fail.
int stuckconsole(size_t room) {
  int p[2];
  if (pipe(p) != 0) return -1;
  fcntl(p[1], F_SETFL, O_NONBLOCK);
  char block[4096] = {};
  while (write(p[1], block, sizeof block) > 0) {
  }
  fcntl(p[1], F_SETFL, 0);
  for (size_t freed = 0; freed < room; freed += sizeof block) {
    if (read(p[0], block, sizeof block) != static_cast<ssize_t>(sizeof block)) return -1;
  }
  dup2(p[1], 1);
  close(p[1]);
  return p[0];
}

// secondssince(start): the seconds of the steady clock since start.
double secondssince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// After a stop signal a console that takes nothing holds the program up about a second, once:
// then it is given up, and every later write to it returns at once, so the run ends as Q ends it
// in about a second however much it still writes.
TEST(Console, AStuckConsoleIsGivenUpOnceAboutASecondAfterAStop) {
  EXPECT_EQ(inchild([] {
              alarm(6);
              CHILD_CHECK(stuckconsole(0) >= 0);
              catchstopsignals();
              raise(SIGTERM);
              CHILD_CHECK(stoprequested());
              auto start = std::chrono::steady_clock::now();
              cputs("Goodbye.\n\r");
              double first = secondssince(start);
              CHILD_CHECK(first >= 0.9 && first < 2.0);
              for (int i = 0; i < 4; ++i) cputs("more\n\r");
              CHILD_CHECK(secondssince(start) - first < 0.2);
              return 0;
            }),
            "");
}

// A write larger than the room the pipe has left goes in as far as it fits, and then waits no
// longer than a console that takes nothing: a blocking write of the whole would wait for good.
TEST(Console, AWriteLargerThanTheRoomLeftReturnsAfterAStop) {
  EXPECT_EQ(inchild([] {
              alarm(6);
              int reader = stuckconsole(8192);
              CHILD_CHECK(reader >= 0);
              catchstopsignals();
              raise(SIGTERM);
              auto start = std::chrono::steady_clock::now();
              cputs(std::string(100000, 'x'));
              double took = secondssince(start);
              CHILD_CHECK(took >= 0.9 && took < 2.0);
              // What had room went in.
              fcntl(reader, F_SETFL, O_NONBLOCK);
              char block[4096];
              size_t got = 0;
              for (ssize_t n; (n = read(reader, block, sizeof block)) > 0;) {
                got += static_cast<size_t>(n);
              }
              CHILD_CHECK(got >= 65536);
              return 0;
            }),
            "");
}

TEST(Console, OutputIsWrittenByteForByte) {
  std::string big(2000, 'x');
  std::string out = testsupport::capturestdout([&] {
    cputs("Goodbye.\n\r");
    cputs(std::string("a\0b", 3));
    cprintf("%s %d%%\r\n", "n", 7);
    cprintf("%s|", big.c_str());
    tone(440, 1);
  });
  EXPECT_EQ(out, std::string("Goodbye.\n\ra\0bn 7%\r\n", 19) + big + "|\a");
}

// journalfile(path): makes standard output and error the file at path, created empty, and
// JOURNAL_STREAM name it, as the service manager names its journal stream; false when it cannot.
bool journalfile(const std::string& path, bool named = true) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  // Not named: the variable names another inode of the same device.
  std::string stream =
      std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino + (named ? 0 : 1));
  setenv("JOURNAL_STREAM", stream.c_str(), 1);
  dup2(fd, 1);
  dup2(fd, 2);
  close(fd);
  outputchanged();
  return true;
}

// Into the journal the console goes out as text lines: no carriage returns, a line ended by CR
// (the status line) as a line of its own at once, the blank lines a terminal shows, no bell, no
// control bytes; and an error line, whichever part of it was written as an error, with the error
// priority. Pieces of lines are gathered, and a start written before another program runs is
// continued, not repeated.
TEST(Console, IntoTheJournalTheConsoleIsTextLines) {
  std::fflush(nullptr);  // a child ended through exit() would write what stdio holds of ours
  testsupport::Scratch t;
  const std::string path = t.path("journal");
  std::string got;
  auto now = [&] { return testsupport::slurp(path); };
  struct Step {
    const char* what;
    std::string bytes;
    bool error;
    std::string journal;  // what the journal holds after the step
  } steps[] = {
      {"banner", "SPORTS Pager Service (c) 2026 Pager Co.\n\r", false,
       "SPORTS Pager Service (c) 2026 Pager Co.\n"},
      {"status line", "+ - Quit ? - 10:30:00\r", false,
       "SPORTS Pager Service (c) 2026 Pager Co.\n+ - Quit ? - 10:30:00\n"},
      {"after the status line", "\n\rStarting a new day!\n\r", false,
       "SPORTS Pager Service (c) 2026 Pager Co.\n+ - Quit ? - 10:30:00\nStarting a new day!\n"},
      {"blank lines", "\n\r\n\rGAME 001/002\n\r", false,
       "SPORTS Pager Service (c) 2026 Pager Co.\n+ - Quit ? - 10:30:00\nStarting a new day!\n"
       "\n\nGAME 001/002\n"},
  };
  EXPECT_EQ(inchild([&] {
              CHILD_CHECK(journalfile(path));
              for (const Step& s : steps) {
                if (s.error) {
                  errorputs(s.bytes);
                } else {
                  cputs(s.bytes);
                }
                if (now() != s.journal) return testsupport::childfailed(__FILE__, __LINE__, s.what);
              }
              return 0;
            }),
            "");

  // Lines in pieces, errors in them, and what does not belong in a text line.
  EXPECT_EQ(inchild([&] {
              CHILD_CHECK(journalfile(path));
              cputs("opening  feed/S1.TSN....reading...");
              CHILD_CHECK(now() == "");  // held until it ends
              cputs("closing...deleting...done.\r\n");
              cprintf("opening wizard %s...", "WIZARD.ALL");
              errorputs("error opening wizard file.\r\n");
              errorprintf("Bad interval:%s (seconds from 1 to 32767)\n\r", "x");
              errorputs("Try SPORTS /? for options\n\r");
              tone(440, 1);
              cputs("\a\a\n\ra\x1b[2J\tb\x7f\xe9\n\r");
              eputs("Could not open TEAMS.DAT for team info.\n\r");
              CHILD_CHECK(now() ==
                          "opening  feed/S1.TSN....reading...closing...deleting...done.\n"
                          "<3>opening wizard WIZARD.ALL...error opening wizard file.\n"
                          "<3>Bad interval:x (seconds from 1 to 32767)\n"
                          "<3>Try SPORTS /? for options\n"
                          "\n"
                          "a\\x1B[2J\tb\\x7F\\xE9\n"
                          "<3>Could not open TEAMS.DAT for team info.\n");
              return 0;
            }),
            "");

  // A start of a line goes out before another program runs; the rest continues it.
  t.write("ECHO.BAT", "echo from the batch file\n");
  Child ending(
      [&] {
        CHILD_CHECK(journalfile(path));
        errorputs("*BAD COOKIE 3:");
        flushconsole();
        CHILD_CHECK(now() == "<3>*BAD COOKIE 3:");
        cputs("before process*\r\n");
        cputs("Dumping ");
        flushconsole();
        flushconsole();
        cputs("FUTUREGAMES.\r\n");
        // A batch file's lines come where they come on a terminal.
        testsupport::InDir in(t.dir());
        cputs("Getting wizard file...");
        runcommand("ECHO.BAT");
        cputs("done.\r\n");
        cputs("Goodbye.");
        return 0;  // through exit(): what is held goes out
      },
      true);
  EXPECT_EQ(ending.outcome(), "");
  EXPECT_EQ(testsupport::slurp(path),
            "<3>*BAD COOKIE 3:before process*\nDumping FUTUREGAMES.\n"
            "Getting wizard file...from the batch file\ndone.\nGoodbye.");
}

// Anywhere else (a file, a pipe, a terminal; a stream other than the one JOURNAL_STREAM names)
// the console's bytes stay exactly as they are, errors included.
TEST(Console, OutsideTheJournalTheBytesStayAsTheyAre) {
  testsupport::Scratch t;
  const std::string path = t.path("out");
  const std::string bytes = "SPORTS\n\r+ - Quit 10:30:00\r\n\rGAME\x1b\a\r\n";
  for (bool named : {false, true}) {
    EXPECT_EQ(inchild([&] {
                CHILD_CHECK(journalfile(path, false));
                if (!named) unsetenv("JOURNAL_STREAM");
                outputchanged();
                cputs(bytes);
                errorputs("error opening wizard file.\r\n");
                eputs("Could not open TEAMS.DAT for team info.\n\r");
                return 0;
              }),
              "");
    EXPECT_EQ(testsupport::slurp(path), bytes + "error opening wizard file.\r\n" +
                                            "Could not open TEAMS.DAT for team info.\n\r");
  }
}
