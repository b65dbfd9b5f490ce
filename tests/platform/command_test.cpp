// command_test.cpp: tests of the DOS command interpreter.
//
// DEL masks made of hostile text delete only matching files of the current directory and run
// nothing; batch files run with their words as separate arguments, in the current directory,
// with /dev/null as standard input whatever the program's own input is.
#include "platform/command.h"

#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "tests/support/child.h"
#include "tests/support/scratch.h"

using namespace platform;
using testsupport::InDir;
using testsupport::Scratch;

namespace {

// The files every DEL case starts from. The test works in outer/work; outer holds a file that
// no DEL run in work may touch.
void makedelfixture(const Scratch& t) {
  for (const char* n : {"work/a.TXT", "work/b.txt", "work/keep.dat", "work/.hid.TXT",
                        "work/sub/s.TXT", "work/ro.TXT", "o.TXT", "work/x"}) {
    t.write(n, "data");
  }
  ASSERT_EQ(chmod(t.path("work/ro.TXT").c_str(), 0444), 0);
  ASSERT_EQ(symlink("../o.TXT", t.path("work/link.TXT").c_str()), 0);
}

// remaining(t): every name left in the fixture's three directories, with its path.
std::set<std::string> remaining(const Scratch& t) {
  std::set<std::string> names;
  for (const auto& n : t.list(".")) names.insert(n);
  for (const auto& n : t.list("work")) names.insert("work/" + n);
  for (const auto& n : t.list("work/sub")) names.insert("work/sub/" + n);
  return names;
}

}  // namespace

TEST(Delfiles, MasksDeleteOnlyMatchingFilesOfTheCurrentDirectory) {
  const std::set<std::string> all = {"o.TXT",        "work",        "work/.hid.TXT", "work/a.TXT",
                                     "work/b.txt",   "work/keep.dat", "work/link.TXT", "work/ro.TXT",
                                     "work/sub",     "work/sub/s.TXT", "work/x"};
  auto without = [&](std::set<std::string> gone) {
    std::set<std::string> s = all;
    for (const auto& g : gone) s.erase(g);
    return s;
  };
  const std::set<std::string> txt = {"work/a.TXT", "work/b.txt", "work/link.TXT"};
  struct Case {
    std::string mask;
    std::set<std::string> left;
  } cases[] = {
      {"*.TXT", without(txt)},  // the read-only file, the hidden one and the subdirectory stay
      {"*.txt", without(txt)},
      {"A.TXT", without({"work/a.TXT"})},
      {"sub/*.TXT", without(txt)},
      {"..\\*.TXT", without(txt)},
      {"../*", without({"work/a.TXT", "work/b.txt", "work/keep.dat", "work/link.TXT", "work/x"})},
      {"/tmp/../*.dat", without({"work/keep.dat"})},
      {"*.TXT;rm -rf x", all},
      {"*.TXT; touch pwned", all},
      {"$(touch pwned)*", all},
      {"`touch pwned`", all},
      {"'a'", all},
      {"\"a.TXT\"", all},
      {"a.TXT && touch pwned", all},
      {"a.TXT|touch pwned", all},
      {"", all},
      {"   ", all},
  };
  for (const auto& c : cases) {
    Scratch t;
    makedelfixture(t);
    InDir in(t.path("work"));
    runcommand("DEL " + c.mask);
    EXPECT_EQ(remaining(t), c.left) << "DEL " << c.mask;
    EXPECT_EQ(t.read("o.TXT"), "data") << "DEL " << c.mask;
  }
}

TEST(Delfiles, CountsWhatItDeletes) {
  Scratch t;
  t.write("B_INJURY.A01", "");
  t.write("B_INJURY.A02", "");
  t.write("B_INJURY.B01", "");
  InDir in(t.dir());
  EXPECT_EQ(delfiles("B_INJURY.A??"), 2);
  EXPECT_EQ(delfiles("B_INJURY.A??"), 0);
  EXPECT_EQ(runcommand("del b_injury.*"), 0);
  EXPECT_TRUE(t.list().empty());
}

class RunCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script reports its name, arguments, directory and standard input.
    t_.write("NEWDAY.BAT",
             "printf '%s\\n' \"$0\" \"$#\" \"$@\" > args.txt\n"
             "pwd -P > pwd.txt\n"
             "readlink /proc/$$/fd/0 > fd0.txt\n"
             "cat > stdin.txt\n"
             "exit 3\n");
  }
  Scratch t_;
};

TEST_F(RunCommand, RunsABatchFileWithItsWords) {
  InDir in(t_.dir());
  struct Case {
    const char* line;
    const char* args;
  } cases[] = {
      {"NEWDAY.BAT 20260304", "NEWDAY.BAT\n1\n20260304\n"},
      {"newday.bat  20260304   two", "NEWDAY.BAT\n2\n20260304\ntwo\n"},
      {"c:\\command.com /cNEWDAY.BAT", "NEWDAY.BAT\n0\n"},
      {"C:\\COMMAND.COM /C newday.BAT REFRESH", "NEWDAY.BAT\n1\nREFRESH\n"},
      {"NEWDAY.BAT $(touch pwned) ;rm `x` '*'", "NEWDAY.BAT\n5\n$(touch\npwned)\n;rm\n`x`\n'*'\n"},
  };
  for (const auto& c : cases) {
    std::remove("args.txt");
    EXPECT_EQ(runcommand(c.line), 3) << c.line;
    EXPECT_EQ(t_.read("args.txt"), c.args) << c.line;
  }
  EXPECT_FALSE(t_.exists("pwned"));
  char real[4096];
  ASSERT_NE(realpath(t_.dir().c_str(), real), nullptr);
  EXPECT_EQ(t_.read("pwd.txt"), std::string(real) + "\n");
}

TEST_F(RunCommand, BatchFileGetsDevNullAsInput) {
  InDir in(t_.dir());
  // Keys waiting on the program's own input must stay there.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], "QQQ", 3), 3);
  close(p[1]);
  int saved = dup(0);
  dup2(p[0], 0);
  close(p[0]);
  int rc = runcommand("NEWDAY.BAT 20260304");
  char buf[8] = {};
  ssize_t n = read(0, buf, sizeof buf);
  dup2(saved, 0);
  close(saved);
  EXPECT_EQ(rc, 3);
  EXPECT_EQ(t_.read("fd0.txt"), "/dev/null\n");
  EXPECT_EQ(t_.read("stdin.txt"), "");
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "QQQ");
}

// The program ignores SIGPIPE (its console may lose its reader) and SIGXFSZ (a file size limit is
// a full disk to it); its batch files and their tools start with both at their defaults.
TEST_F(RunCommand, BatchFileGetsTheSignalsTheProgramIgnoresAtTheirDefaults) {
  InDir in(t_.dir());
  t_.write("BEEP.BAT", "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > ignored.txt\n");
  struct sigaction ign {}, oldpipe {}, oldxfsz {};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ign, &oldpipe);
  sigaction(SIGXFSZ, &ign, &oldxfsz);
  runcommand("BEEP.BAT");
  sigaction(SIGPIPE, &oldpipe, nullptr);
  sigaction(SIGXFSZ, &oldxfsz, nullptr);
  unsigned long long mask = std::strtoull(t_.read("ignored.txt").c_str(), nullptr, 16);
  EXPECT_EQ(mask & (1ULL << (SIGPIPE - 1)), 0u) << t_.read("ignored.txt");
  EXPECT_EQ(mask & (1ULL << (SIGXFSZ - 1)), 0u) << t_.read("ignored.txt");
}

TEST_F(RunCommand, MissingBatchFileIsNoError) {
  InDir in(t_.dir());
  EXPECT_NE(runcommand("WIZARD.BAT"), 0);
  EXPECT_NE(runcommand("c:\\command.com /cBEEP.BAT REFRESH"), 0);
  EXPECT_EQ(runcommand(""), 0);
  EXPECT_EQ(runcommand("c:\\command.com /c"), 0);
  EXPECT_EQ(runcommand("c:\\command.com /x"), -1);
  EXPECT_FALSE(t_.exists("args.txt"));
}

namespace {

// shellrun(shell, input): runs "c:\command.com" with $SHELL set to shell and `input` as the
// program's standard input; returns the result and puts $SHELL and the input back.
int shellrun(const std::string& shell, const std::string& input) {
  const char* old = std::getenv("SHELL");
  std::string saved = old ? old : "";
  setenv("SHELL", shell.c_str(), 1);
  int p[2];
  if (pipe(p) != 0) return -2;
  if (write(p[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return -2;
  close(p[1]);
  int in0 = dup(0);
  dup2(p[0], 0);
  close(p[0]);
  int rc = runcommand("c:\\command.com");
  dup2(in0, 0);
  close(in0);
  if (old) setenv("SHELL", saved.c_str(), 1);
  else unsetenv("SHELL");
  return rc;
}

}  // namespace

TEST_F(RunCommand, BareInterpreterRunsTheShellOnTheProgramsInput) {
  InDir in(t_.dir());
  t_.write("shell.sh", "#!/bin/sh\ncat > shellin.txt\necho \"$#\" > shellargs.txt\n");
  ASSERT_EQ(chmod(t_.path("shell.sh").c_str(), 0755), 0);
  // Unlike a batch file, the operator's shell reads the program's own input.
  EXPECT_EQ(shellrun(t_.path("shell.sh"), "exit\n"), 0);
  EXPECT_EQ(t_.read("shellin.txt"), "exit\n");
  EXPECT_EQ(t_.read("shellargs.txt"), "0\n");
}

TEST_F(RunCommand, AShellThatCannotStartFallsBackToBinSh) {
  InDir in(t_.dir());
  EXPECT_EQ(shellrun(t_.path("no-such-shell"), "echo fell back > fallback.txt\nexit 4\n"), 4);
  EXPECT_EQ(t_.read("fallback.txt"), "fell back\n");
}

// A batch file runs in a process group of its own, in the background of the program's terminal.
// There the kernel stops a process that writes to the terminal (when it is set to "tostop"),
// changes its settings or reads from it; stopped, the batch file would hold the program up for
// good. It must run to its end instead, its terminal reads failing.
TEST_F(RunCommand, BatchFileInTheBackgroundOfTheTerminalIsNeverStopped) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    if (master >= 0) close(master);
    GTEST_SKIP() << "no pseudo-terminals here";
  }
  std::string slave = ptsname(master);
  t_.write("TTY.BAT",
           "echo written\n"
           "stty -echo\n"
           "read x < /dev/tty\n"
           "echo ended > ended.txt\n");
  std::string dir = t_.dir();
  // The child leads a session of its own with the terminal as its controlling one, as a login
  // shell's job would; the batch file's group is then a background group of that terminal.
  std::string outcome = testsupport::inchild([&] {
    CHILD_CHECK(setsid() > 0);
    int s = open(slave.c_str(), O_RDWR);
    CHILD_CHECK(s >= 0);
    dup2(s, 0);
    dup2(s, 1);
    close(s);
    struct termios t;
    CHILD_CHECK(tcgetattr(0, &t) == 0);
    t.c_lflag |= TOSTOP;
    CHILD_CHECK(tcsetattr(0, TCSANOW, &t) == 0);
    CHILD_CHECK(chdir(dir.c_str()) == 0);
    runcommand("c:\\command.com /cTTY.BAT");
    return 0;
  });
  EXPECT_EQ(outcome, "");
  EXPECT_EQ(t_.read("ended.txt"), "ended\n");
  close(master);
}
