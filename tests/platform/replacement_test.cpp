// replacement_test.cpp: tests of the atomic replacement of a file and of the discard of a cut one.
//
// A file replaced whole (replacefile, Replacement) is there whole or as it was, with its
// permissions, and nothing left beside it. The layer's rules of every open hold for it: a link is
// never replaced itself but leads to the new contents, what is no regular file is written into as
// it stands (the program's own pipe, socket or terminal behind /dev/stdout among them), and a
// file without any write bit is kept. discardfile removes only what leads to a regular file.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/scratch.h"

using namespace platform;
using testsupport::InDir;
using testsupport::Scratch;

namespace {

// linktext(path): the text of the symbolic link at path; "" when it is none.
std::string linktext(const std::string& path) {
  char buf[4096];
  ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  return n < 0 ? "" : std::string(buf, static_cast<size_t>(n));
}

// modeof(path): the permission bits of the file at path, links followed.
mode_t modeof(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

}  // namespace

TEST(Replacefile, ReplacesWholeAndLeavesNothingBehind) {
  Scratch t;
  t.write("DEBUG.DAT", "old contents");
  ASSERT_EQ(chmod(t.path("DEBUG.DAT").c_str(), 0640), 0);
  std::string data(100000, 'n');
  ASSERT_TRUE(replacefile(t.path("debug.dat"), data.data(), data.size()));  // name without case
  EXPECT_EQ(t.read("DEBUG.DAT"), data);
  EXPECT_EQ(t.list(), std::vector<std::string>{"DEBUG.DAT"});
  struct stat st;
  ASSERT_EQ(stat(t.path("DEBUG.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  ASSERT_TRUE(replacefile(t.path("NEW.DAT"), "", 0));
  EXPECT_TRUE(t.exists("NEW.DAT"));
  EXPECT_EQ(t.read("NEW.DAT"), "");
}

TEST(Replacefile, FailureKeepsTheOldFile) {
  Scratch t;
  t.write("BUSY/inside", "keep");  // a directory stands where the file would go
  EXPECT_FALSE(replacefile(t.path("BUSY"), "data", 4));
  EXPECT_EQ(t.read("BUSY/inside"), "keep");
  EXPECT_EQ(t.list(), std::vector<std::string>{"BUSY"});  // no temporary file left

  EXPECT_FALSE(replacefile(t.path("nodir/X.DAT"), "data", 4));
  EXPECT_FALSE(t.exists("nodir"));
}

TEST(Replacefile, LeftoversOfAnInterruptedReplaceAreRemoved) {
  Scratch t;
  for (const char* name : {".debug.dat.Ab3xZ9", ".DEBUG.DAT.000000", "debug.dat", ".debug.dat.toolong",
                           ".debug.dat.short", ".other.dat.Ab3xZ9", ".debug.dat.Ab3xZ9x"}) {
    t.write(name, "x");
  }
  t.write(".debug.dat.dir123/inner", "");  // not a file: left alone
  EXPECT_EQ(removeleftovers(t.path("debug.dat")), 2);
  EXPECT_EQ(t.list(), (std::vector<std::string>{".debug.dat.Ab3xZ9x", ".debug.dat.dir123",
                                                ".debug.dat.short", ".debug.dat.toolong",
                                                ".other.dat.Ab3xZ9", "debug.dat"}));
  EXPECT_EQ(removeleftovers(t.path("missing/debug.dat")), 0);
}

// A mask takes the leftovers of a whole series of pages, and nothing else.
TEST(Replacefile, LeftoversOfASeriesGoByItsMask) {
  Scratch t;
  for (const char* name : {".B_NEWS.000.Ab3xZ9", ".b_news.012.000000", "B_NEWS.000",
                           ".B_NEWS.000.toolong", ".B_INJURY.Y01.Ab3xZ9", ".B_NEWSX.Ab3xZ9"}) {
    t.write(name, "x");
  }
  EXPECT_EQ(removeleftovers(t.path("B_NEWS.*")), 2);
  EXPECT_EQ(t.list(), (std::vector<std::string>{".B_INJURY.Y01.Ab3xZ9", ".B_NEWS.000.toolong",
                                                ".B_NEWSX.Ab3xZ9", "B_NEWS.000"}));
}

// A new file takes the permissions a newly created file gets: 0666 less the umask.
TEST(Replacefile, ANewFileTakesTheUmask) {
  Scratch t;
  const mode_t old = umask(022);
  bool made = replacefile(t.path("A.DAT"), "a", 1);
  umask(077);
  bool other = replacefile(t.path("B.DAT"), "b", 1);
  umask(old);
  ASSERT_TRUE(made);
  ASSERT_TRUE(other);
  EXPECT_EQ(modeof(t.path("A.DAT")), 0644u);
  EXPECT_EQ(modeof(t.path("B.DAT")), 0600u);
}

// A name that is a link (the user's own, here) keeps being that link: the file at the end of its
// chain gets the new contents, made there when it is not there yet, with its own permissions and
// no temporary file left in either directory; a link to a device writes into the device. A
// replacement abandoned leaves the target as it was.
TEST(Replacement, ALinkIsNeverReplacedItself) {
  Scratch t;
  t.write("real/debug.dat", "old");
  ASSERT_EQ(chmod(t.path("real/debug.dat").c_str(), 0640), 0);
  const std::vector<std::pair<std::string, std::string>> links = {
      {"DEBUG.DAT", "real/debug.dat"}, {"CHAIN.DAT", "DEBUG.DAT"},
      {"NEW.DAT", "real/new.dat"},     {"NULL.DAT", "/dev/null"}};
  for (const auto& [name, target] : links) {
    ASSERT_EQ(symlink(target.c_str(), t.path(name).c_str()), 0);
  }
  InDir in(t.dir());

  ASSERT_TRUE(replacefile("debug.dat", "first", 5));  // by a name without case, too
  EXPECT_EQ(t.read("real/debug.dat"), "first");
  ASSERT_TRUE(replacefile("CHAIN.DAT", "second", 6));
  EXPECT_EQ(t.read("real/debug.dat"), "second");
  EXPECT_EQ(modeof(t.path("real/debug.dat")), 0640u);
  ASSERT_TRUE(replacefile("NEW.DAT", "made", 4));
  EXPECT_EQ(t.read("real/new.dat"), "made");
  ASSERT_TRUE(replacefile("NULL.DAT", "gone", 4));

  Replacement r;
  ASSERT_TRUE(r.begin("DEBUG.DAT"));
  EXPECT_TRUE(r.write("abandoned", 9));
  r.abandon();
  EXPECT_EQ(t.read("real/debug.dat"), "second");

  for (const auto& [name, target] : links) EXPECT_EQ(linktext(t.path(name)), target) << name;
  EXPECT_EQ(t.list(), (std::vector<std::string>{"CHAIN.DAT", "DEBUG.DAT", "NEW.DAT", "NULL.DAT",
                                                "real"}));
  EXPECT_EQ(t.list("real"), (std::vector<std::string>{"debug.dat", "new.dat"}));
}

// A file without any write bit is not replaced, whoever runs the program, nor through a link;
// any one write bit, the group's or the others' alone, makes a file that is replaced.
TEST(Replacement, AFileWithoutAnyWriteBitIsKept) {
  Scratch t;
  InDir in(t.dir());
  t.write("PREVIEW.HTM", "kept");
  ASSERT_EQ(chmod("PREVIEW.HTM", 0444), 0);
  ASSERT_EQ(symlink("PREVIEW.HTM", "VIEW.LNK"), 0);
  for (const char* name : {"PREVIEW.HTM", "preview.htm", "VIEW.LNK"}) {
    errno = 0;
    EXPECT_FALSE(replacefile(name, "new", 3)) << name;
    EXPECT_EQ(errno, EACCES) << name;
    Replacement r;
    EXPECT_FALSE(r.begin(name)) << name;
  }
  EXPECT_EQ(t.read("PREVIEW.HTM"), "kept");
  EXPECT_EQ(t.list(), (std::vector<std::string>{"PREVIEW.HTM", "VIEW.LNK"}));

  for (mode_t mode : {0460, 0406}) {
    ASSERT_EQ(chmod("PREVIEW.HTM", mode), 0);
    EXPECT_TRUE(replacefile("PREVIEW.HTM", "new", 3)) << std::oct << mode;
    EXPECT_EQ(t.read("PREVIEW.HTM"), "new") << std::oct << mode;
    EXPECT_EQ(modeof("PREVIEW.HTM"), mode);
  }
}

// The program's own pipe, socket and terminal as its standard output: a link to /proc/self/fd/1
// (as /dev/stdout is, but in the scratch directory: a test run as root that failed here would
// otherwise replace the machine's /dev/stdout with a file), /dev/fd/1 and /proc/self/fd/1 are
// written into, the bytes come out at the other end, and the link is still the link it was. A
// link to /proc/self/fd/1 while standard output is a regular file leads to that file, which is
// replaced; the link stays. Each case runs in a child, whose standard output it takes.
TEST(Replacement, TheProgramsOwnDescriptorsAreWrittenInto) {
  Scratch t;
  const std::string stdoutlink = t.path("stdout");
  ASSERT_EQ(symlink("/proc/self/fd/1", stdoutlink.c_str()), 0);
  const std::string names[] = {stdoutlink, "/dev/fd/1", "/proc/self/fd/1"};

  // writesthrough(other): with standard output one end of something whose other end is the
  // descriptor other, every name takes bytes that come out at other.
  auto writesthrough = [&](int other) {
    CHILD_CHECK(fcntl(other, F_SETFL, O_NONBLOCK) == 0);  // what was written is there already
    for (const std::string& name : names) {
      const std::string data = "to " + name;
      CHILD_CHECK(replacefile(name, data.data(), data.size()));
      char buf[64];
      ssize_t n = read(other, buf, sizeof buf);
      CHILD_CHECK(n == static_cast<ssize_t>(data.size()) && data.compare(0, n, buf, n) == 0);
      File f;
      CHILD_CHECK(f.open(name, File::Write, false) && f.puts("x") && f.close());
      CHILD_CHECK(read(other, buf, sizeof buf) == 1 && buf[0] == 'x');
    }
    CHILD_CHECK(linktext(stdoutlink) == "/proc/self/fd/1");
    return 0;
  };
  EXPECT_EQ(testsupport::inchild([&] {
              int p[2];
              CHILD_CHECK(pipe(p) == 0 && dup2(p[1], 1) == 1);
              return writesthrough(p[0]);
            }),
            "")
      << "a pipe";
  EXPECT_EQ(testsupport::inchild([&] {
              int sv[2];
              CHILD_CHECK(socketpair(AF_UNIX, SOCK_STREAM, 0, sv) == 0 && dup2(sv[1], 1) == 1);
              return writesthrough(sv[0]);
            }),
            "")
      << "a socket";
  EXPECT_EQ(testsupport::inchild([&] {
              int master = posix_openpt(O_RDWR | O_NOCTTY);
              CHILD_CHECK(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
              int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
              CHILD_CHECK(slave >= 0 && dup2(slave, 1) == 1);
              return writesthrough(master);
            }),
            "")
      << "a terminal";

  EXPECT_EQ(testsupport::inchild([&] {
              int out = open(t.path("out.txt").c_str(), O_WRONLY | O_CREAT, 0644);
              CHILD_CHECK(out >= 0 && dup2(out, 1) == 1);
              CHILD_CHECK(symlink("/proc/self/fd/1", t.path("lk").c_str()) == 0);
              CHILD_CHECK(replacefile(t.path("lk"), "preview", 7));
              CHILD_CHECK(linktext(t.path("lk")) == "/proc/self/fd/1");
              return 0;
            }),
            "")
      << "a regular file";
  EXPECT_EQ(t.read("out.txt"), "preview");
  EXPECT_EQ(t.list(), (std::vector<std::string>{"lk", "out.txt", "stdout"}));
}

// A page cut short is removed only where its name leads to a regular file: the file itself, or a
// link to one, which goes while its target stays. A link to a device, a FIFO and a name that is
// not there are left as they stand.
TEST(Discardfile, RemovesOnlyWhatLeadsToARegularFile) {
  Scratch t;
  InDir in(t.dir());
  t.write("BOX01.OUT", "cut");
  t.write("real/BOX02.OUT", "cut target");
  ASSERT_EQ(symlink("real/BOX02.OUT", "BOX02.OUT"), 0);
  ASSERT_EQ(symlink("/dev/null", "BOX03.OUT"), 0);
  ASSERT_EQ(mkfifo("BOX04.OUT", 0644), 0);

  EXPECT_TRUE(discardfile("box01.out"));  // by a name without case, too
  EXPECT_TRUE(discardfile("BOX02.OUT"));
  EXPECT_FALSE(discardfile("BOX03.OUT"));
  EXPECT_FALSE(discardfile("BOX04.OUT"));
  EXPECT_FALSE(discardfile("BOX05.OUT"));
  EXPECT_EQ(t.list(), (std::vector<std::string>{"BOX03.OUT", "BOX04.OUT", "real"}));
  EXPECT_EQ(t.read("real/BOX02.OUT"), "cut target");
  EXPECT_EQ(linktext("BOX03.OUT"), "/dev/null");
}
