// files_test.cpp: tests of the DOS file services.
//
// Wildcard masks, the directory search and what it leaves out, names without case, the archive
// mark through a file's life, text and binary files byte for byte, and atomic replacement.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/scratch.h"

using namespace platform;
using testsupport::InDir;
using testsupport::Scratch;

namespace {

// search(dir, mask): the names a directory search of dir with mask finds.
std::set<std::string> search(const std::string& dir, const std::string& mask) {
  std::set<std::string> names;
  DirSearch s(dir, mask);
  FindEntry e;
  while (s.next(e)) names.insert(e.name);
  return names;
}

// Sets a file's modification time to `secs` seconds and `nanos` after the epoch.
void setmtime(const std::string& path, time_t secs, long nanos) {
  struct timespec times[2] = {{secs, nanos}, {secs, nanos}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// archivebit(path): true when the file counts as archive set; a failed look fails the test.
bool archivebit(const std::string& path) {
  unsigned a = 0;
  EXPECT_TRUE(fileattrib(path, a)) << path;
  return (a & FA_ARCH) != 0;
}

// True when the scratch file system keeps user extended attributes.
bool xattrsupported(const Scratch& t) {
  t.write("probe", "");
  return setxattr(t.path("probe").c_str(), "user.probe", "1", 1, 0) == 0;
}

}  // namespace

TEST(Wildmatch, Table) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "ABC", true},          {"*.*", "a.b.c", true},          {"*.*", "", true},
      {"*.TSN", "s001.tsn", true},   {"*.TSN", "S001.TSNX", false},   {"*.TSN", "TSN", false},
      {"B_INJURY.A??", "b_injury.a01", true}, {"B_INJURY.A??", "B_INJURY.A1", false},
      {"B_INJURY.A??", "B_INJURY.B01", false}, {"B_NEWS.*", "B_NEWS.001", true},
      {"B_NEWS.*", "B_NEWS", true},  {"B_NEWS.*", "B_NEWSX", false},  {"?", "a", true},
      {"?", "", false},              {"?", "ab", false},              {"*", "", true},
      {"", "", true},                {"", "a", false},                {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},    {"*a", "bbba", true},            {"WIZARD.ALL", "wizard.all", true},
      {"[ab]", "a", false},          {"[ab]", "[AB]", true},          {"a\\b", "A\\B", true},
      {"**x", "x", true},            {"*.*", ".hidden", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wildmatch(c.mask, c.name), c.match) << c.mask << " vs " << c.name;
  }
}

TEST(Wildmatch, ManyStarsStayFast) {
  std::string name(5000, 'a');
  std::string mask;
  for (int i = 0; i < 200; ++i) mask += "*a";
  mask += "*b";
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(wildmatch(mask, name));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(Splitpath, Table) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  } cases[] = {
      {"A.TSN", ".", "A.TSN"}, {"feed/A.TSN", "feed", "A.TSN"}, {"/A.TSN", "/", "A.TSN"},
      {"a/b/c", "a/b", "c"},   {"a//c", "a", "c"},              {"feed/", "feed", ""},
      {"", ".", ""},
  };
  for (const auto& c : cases) {
    std::string dir, name;
    splitpath(c.path, dir, name);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST(DirSearch, ReturnsOnlyRegularVisibleFilesMatchingWithoutCase) {
  Scratch t;
  t.write("A.TSN", "12345");
  t.write("b.tsn", "");
  t.write("C.TXT", "");
  t.write(".HID.TSN", "");
  t.write("D.TSN/inner.tsn", "");  // a directory
  ASSERT_EQ(mkfifo(t.path("F.TSN").c_str(), 0644), 0);
  ASSERT_EQ(symlink("A.TSN", t.path("L.TSN").c_str()), 0);       // to a regular file: taken
  ASSERT_EQ(symlink("nowhere", t.path("X.TSN").c_str()), 0);     // dangling: skipped
  ASSERT_EQ(symlink("D.TSN", t.path("DL.TSN").c_str()), 0);      // to a directory: skipped

  EXPECT_EQ(search(t.dir(), "*.tsn"), (std::set<std::string>{"A.TSN", "b.tsn", "L.TSN"}));
  EXPECT_EQ(search(t.dir(), "*.*").count("C.TXT"), 1u);
  EXPECT_TRUE(search(t.dir(), "*.BAT").empty());
  EXPECT_TRUE(search(t.path("missing"), "*.*").empty());

  {
    InDir in(t.dir());
    std::set<std::string> names;
    DirSearch s("D.TSN/*.TSN");  // the directory-and-mask form
    FindEntry e;
    while (s.next(e)) names.insert(e.name);
    EXPECT_EQ(names, std::set<std::string>{"inner.tsn"});
    EXPECT_EQ(search(".", "a.tsn"), std::set<std::string>{"A.TSN"});
  }
}

// A search for names alone finds exactly what a full search finds, links to files included, and
// tells nothing else.
TEST(DirSearch, NamesOnlyFindsWhatTheFullSearchFinds) {
  Scratch t;
  t.write("A.TSN", "12345");
  t.write("B.TSN", "");
  t.write("D.TSN/inner.tsn", "");
  ASSERT_EQ(mkfifo(t.path("F.TSN").c_str(), 0644), 0);
  ASSERT_EQ(symlink("A.TSN", t.path("L.TSN").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", t.path("X.TSN").c_str()), 0);
  std::set<std::string> names;
  DirSearch s(t.dir(), "*.tsn", DirSearch::NamesOnly);
  FindEntry e;
  while (s.next(e)) {
    names.insert(e.name);
    EXPECT_EQ(e.attrib, 0u) << e.name;
    EXPECT_EQ(e.size, 0) << e.name;
  }
  EXPECT_EQ(names, search(t.dir(), "*.tsn"));
  EXPECT_EQ(names, (std::set<std::string>{"A.TSN", "B.TSN", "L.TSN"}));
  EXPECT_EQ(s.links(), std::vector<std::string>{"X.TSN"});
}

TEST(DirSearch, ReportsSizeAndAttributeBits) {
  Scratch t;
  t.write("RO.DAT", "abc");
  t.write("RW.DAT", "");
  ASSERT_EQ(chmod(t.path("RO.DAT").c_str(), 0444), 0);
  DirSearch s(t.dir(), "*.DAT");
  FindEntry e;
  int seen = 0;
  while (s.next(e)) {
    ++seen;
    EXPECT_TRUE(e.attrib & FA_ARCH) << e.name;  // new files are not delivered yet
    EXPECT_FALSE(e.attrib & FA_HIDDEN);
    if (e.name == "RO.DAT") {
      EXPECT_TRUE(e.attrib & FA_RDONLY);
      EXPECT_EQ(e.size, 3);
    } else {
      EXPECT_FALSE(e.attrib & FA_RDONLY);
      EXPECT_EQ(e.size, 0);
    }
  }
  EXPECT_EQ(seen, 2);

  unsigned a = 0;
  t.write(".hidden", "");
  ASSERT_TRUE(fileattrib(t.path(".hidden"), a));
  EXPECT_TRUE(a & FA_HIDDEN);
  EXPECT_FALSE(fileattrib(t.path("missing"), a));
}

TEST(Resolvename, FindsNamesWithoutCase) {
  Scratch t;
  t.write("WIZARD.ALL", "odds");
  t.write("sub/Teams.Dat", "teams");
  t.write("x", "lower");
  t.write("X", "upper");
  InDir in(t.dir());

  EXPECT_EQ(resolvename("WIZARD.ALL"), "WIZARD.ALL");
  EXPECT_EQ(resolvename("wizard.all"), "WIZARD.ALL");
  EXPECT_EQ(resolvename("sub/TEAMS.DAT"), "sub/Teams.Dat");
  EXPECT_EQ(resolvename(t.dir() + "/sub/teams.dat"), t.dir() + "/sub/Teams.Dat");
  EXPECT_EQ(resolvename("x"), "x");  // the exact name wins
  EXPECT_EQ(resolvename("X"), "X");
  EXPECT_EQ(resolvename("new.out"), "new.out");
  EXPECT_EQ(resolvename("nodir/a.b"), "nodir/a.b");

  File f;
  ASSERT_TRUE(f.open("Wizard.All", File::Read, false));
  char buf[8] = {};
  EXPECT_EQ(f.read(buf, sizeof buf), 4u);
  EXPECT_EQ(std::string(buf), "odds");
  f.close();

  ASSERT_TRUE(f.open("wizard.all", File::Write, false));  // writes the existing file
  f.puts("new");
  ASSERT_TRUE(f.close());
  EXPECT_EQ(t.read("WIZARD.ALL"), "new");
  EXPECT_FALSE(t.exists("wizard.all"));

  EXPECT_TRUE(fileexists("wizard.all"));
  EXPECT_FALSE(fileexists("SUB/teams.dat"));  // only the last name goes without case
  EXPECT_TRUE(fileexists("sub/TEAMS.DAT"));
  EXPECT_TRUE(fileexists("sub"));
  EXPECT_FALSE(fileexists("new.out"));
  ASSERT_EQ(symlink("gone", t.path("dangling").c_str()), 0);
  EXPECT_FALSE(fileexists("dangling"));  // a link counts by what it points to

  EXPECT_TRUE(removefile("wizard.ALL"));
  EXPECT_FALSE(t.exists("WIZARD.ALL"));
  EXPECT_FALSE(removefile("wizard.all"));
  EXPECT_FALSE(fileexists("wizard.all"));
}

TEST(ArchiveMark, FollowsTheFilesLife) {
  Scratch t;
  if (!xattrsupported(t)) GTEST_SKIP() << "no user extended attributes on " << t.dir();
  std::string p = t.path("STORY.TXT");
  t.write("STORY.TXT", "first");
  EXPECT_TRUE(archivebit(p));  // a new file

  ASSERT_TRUE(setarchive(p, false));
  EXPECT_FALSE(archivebit(p));
  char mark[64] = {};
  ASSERT_GT(getxattr(p.c_str(), "user.archive.delivered", mark, sizeof mark - 1), 0);
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(std::string(mark), std::to_string(st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec) +
                                   " " + std::to_string(st.st_size));

  // Rewritten with a new size: set again.
  t.write("STORY.TXT", "second version");
  EXPECT_TRUE(archivebit(p));

  // Rewritten with the same size: only the modification time tells.
  ASSERT_TRUE(setarchive(p, false));
  EXPECT_FALSE(archivebit(p));
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  t.write("STORY.TXT", "SECOND VERSION");
  setmtime(p, st.st_mtim.tv_sec, (st.st_mtim.tv_nsec + 1) % 1000000000L);
  EXPECT_TRUE(archivebit(p));

  // Setting the bit removes the mark; setting it twice is no error.
  ASSERT_TRUE(setarchive(p, false));
  ASSERT_TRUE(setarchive(p, true));
  EXPECT_TRUE(archivebit(p));
  EXPECT_LT(getxattr(p.c_str(), "user.archive.delivered", mark, sizeof mark), 0);
  EXPECT_TRUE(setarchive(p, true));

  // A garbage mark counts as no mark.
  ASSERT_EQ(setxattr(p.c_str(), "user.archive.delivered", "junk", 4, 0), 0);
  EXPECT_TRUE(archivebit(p));

  EXPECT_FALSE(setarchive(t.path("missing"), false));
}

TEST(ArchiveMark, WorksOnReadOnlyFilesAndNamesWithoutCase) {
  Scratch t;
  if (!xattrsupported(t)) GTEST_SKIP() << "no user extended attributes on " << t.dir();
  t.write("PAGE.001", "x");
  ASSERT_EQ(chmod(t.path("PAGE.001").c_str(), 0444), 0);
  ASSERT_TRUE(setarchive(t.path("page.001"), false));
  unsigned a = 0;
  ASSERT_TRUE(fileattrib(t.path("Page.001"), a));
  EXPECT_EQ(a, FA_RDONLY);
  struct stat st;
  ASSERT_EQ(stat(t.path("PAGE.001").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);  // the mode is as it was

  DirSearch s(t.dir(), "*.001");
  FindEntry e;
  ASSERT_TRUE(s.next(e));
  EXPECT_EQ(e.attrib, FA_RDONLY);
}

TEST(File, TextModeTranslatesLineEnds) {
  Scratch t;
  std::string p = t.path("t.txt");
  File f;
  ASSERT_TRUE(f.open(p, File::Write, true));
  ASSERT_TRUE(f.puts("a\nb\r\nc\rd\n\n"));
  ASSERT_TRUE(f.printf("%s=%d\n", "n", 42));
  ASSERT_TRUE(f.close());
  EXPECT_EQ(t.read("t.txt"), "a\r\nb\r\r\nc\rd\r\n\r\nn=42\r\n");

  ASSERT_TRUE(f.open(p, File::Read, true));
  char buf[64] = {};
  size_t n = f.read(buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), "a\nb\r\nc\rd\n\nn=42\n");  // what was written comes back
  EXPECT_EQ(f.read(buf, sizeof buf), 0u);
  EXPECT_EQ(f.getc(), EOF);
  f.close();

  t.write("cr.txt", "x\r");  // a CR at the very end stays
  ASSERT_TRUE(f.open(t.path("cr.txt"), File::Read, true));
  EXPECT_EQ(f.getc(), 'x');
  EXPECT_EQ(f.getc(), '\r');
  EXPECT_EQ(f.getc(), EOF);
}

TEST(File, BinaryModeKeepsEveryByte) {
  Scratch t;
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  all += "\r\n\n\r";
  File f;
  ASSERT_TRUE(f.open(t.path("b.bin"), File::Write, false));
  ASSERT_TRUE(f.write(all.data(), all.size()));
  ASSERT_TRUE(f.close());
  EXPECT_EQ(t.read("b.bin"), all);

  ASSERT_TRUE(f.open(t.path("b.bin"), File::Read, false));
  std::string back(all.size() + 10, '\0');
  back.resize(f.read(back.data(), back.size()));
  EXPECT_EQ(back, all);

  ASSERT_TRUE(f.open(t.path("b.bin"), File::Append, false));
  ASSERT_TRUE(f.puts("\n"));
  ASSERT_TRUE(f.close());
  EXPECT_EQ(t.read("b.bin"), all + "\n");
}

// Large binary reads go straight to the file, small ones and line reads through a buffer; in any
// mix every byte comes once and in order.
TEST(File, ReadsOfEverySizeKeepTheirOrder) {
  Scratch t;
  std::string all;
  for (int i = 0; i < 5000; ++i) all += static_cast<char>('a' + i % 26 + (i % 97 == 0 ? -40 : 0));
  t.write("mix.bin", all);
  File f;
  ASSERT_TRUE(f.open(t.path("mix.bin"), File::Read, false));
  std::string back(2000, '\0');
  ASSERT_EQ(f.read(back.data(), 2000), 2000u);  // large: from the descriptor
  int c = f.getc();                              // then through the stream
  ASSERT_NE(c, EOF);
  back += static_cast<char>(c);
  std::string rest(4000, '\0');
  rest.resize(f.read(rest.data(), rest.size()));  // large again, after buffered ones
  EXPECT_EQ(back + rest, all);
  EXPECT_FALSE(f.failed());

  // A file read whole in one large piece, its end found with or without a second read.
  ASSERT_TRUE(f.open(t.path("mix.bin"), File::Read, false));
  f.beingwritten();
  std::string whole(8000, '\0');
  whole.resize(f.read(whole.data(), whole.size()));
  EXPECT_EQ(whole, all);
  EXPECT_EQ(f.read(whole.data(), 1), 0u);
  EXPECT_TRUE(f.close());
}

// A file taken while no one writes it is held so until it is closed: a writer that comes in the
// meantime waits for the close (or, opening without waiting, is told to come back).
TEST(File, AFileReadUnderLeaseCannotChangeUntilClosed) {
  Scratch t;
  t.write("S.TSN", "story");
  File f;
  ASSERT_TRUE(f.open(t.path("S.TSN"), File::Read, false));
  EXPECT_FALSE(f.beingwritten());
  int probe = ::open(t.path("S.TSN").c_str(), O_RDONLY);
  bool leases = probe >= 0 && fcntl(probe, F_GETLEASE) >= 0;
  if (probe >= 0) ::close(probe);
  if (!leases) GTEST_SKIP() << "no leases on " << t.dir();
  int writer = ::open(t.path("S.TSN").c_str(), O_WRONLY | O_NONBLOCK);
  int err = errno;
  if (writer >= 0) ::close(writer);
  EXPECT_LT(writer, 0);
  EXPECT_EQ(err, EWOULDBLOCK);
  char buf[2000];
  EXPECT_EQ(f.read(buf, sizeof buf), 5u);
  EXPECT_TRUE(f.close());
  writer = ::open(t.path("S.TSN").c_str(), O_WRONLY | O_NONBLOCK);
  EXPECT_GE(writer, 0) << std::strerror(errno);
  if (writer >= 0) ::close(writer);

  // Another process writing it: no lease, and the file is reported as being written.
  writer = ::open(t.path("S.TSN").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_TRUE(f.open(t.path("S.TSN"), File::Read, false));
  EXPECT_TRUE(f.beingwritten());
  ::close(writer);
}

TEST(File, GetsReadsLinesLikeFgets) {
  Scratch t;
  t.write("l.txt", "line1\r\nline2\rX\nabcdef\nlast");
  File f;
  ASSERT_TRUE(f.open(t.path("l.txt"), File::Read, true));
  char buf[16];
  std::vector<std::string> got;
  ASSERT_TRUE(f.gets(buf, sizeof buf));
  got.push_back(buf);
  ASSERT_TRUE(f.gets(buf, sizeof buf));
  got.push_back(buf);
  ASSERT_TRUE(f.gets(buf, 4));  // room for three bytes and the NUL
  got.push_back(buf);
  ASSERT_TRUE(f.gets(buf, sizeof buf));
  got.push_back(buf);
  ASSERT_TRUE(f.gets(buf, sizeof buf));
  got.push_back(buf);
  EXPECT_FALSE(f.gets(buf, sizeof buf));
  EXPECT_EQ(got, (std::vector<std::string>{"line1\n", "line2\rX\n", "abc", "def\n", "last"}));
  EXPECT_FALSE(f.gets(buf, 0));
}

TEST(File, ReportsFailures) {
  Scratch t;
  File f;
  EXPECT_FALSE(f.open(t.path("missing"), File::Read, true));
  EXPECT_FALSE(f.open(t.path("missing"), File::ReadWrite, false));
  EXPECT_FALSE(f.isopen());
  EXPECT_EQ(f.getc(), EOF);
  EXPECT_FALSE(f.write("x", 1));
  EXPECT_TRUE(f.close());

  // A directory is no file, though Linux would open it and then fail every read.
  t.write("DIR/inner", "");
  EXPECT_FALSE(f.open(t.path("DIR"), File::Read, false));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(f.open(t.path("dir"), File::Read, true));  // by a name without case too

  // A full disk shows at the latest when the file is closed; a write big enough to reach the
  // disk shows at once, in failed() too.
  if (access("/dev/full", W_OK) == 0) {
    ASSERT_TRUE(f.open("/dev/full", File::Write, true));
    f.puts("some text\n");
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.close());  // a second close is harmless
    ASSERT_TRUE(f.open("/dev/full", File::Write, false));
    EXPECT_FALSE(f.puts(std::string(100000, 'x')));
    EXPECT_TRUE(f.failed());
    EXPECT_FALSE(f.close());
  }

  // A read error ends the reading as the end of the file does; failed() tells them apart.
  t.write("end.txt", "ab\r\n");
  for (bool text : {false, true}) {
    ASSERT_TRUE(f.open(t.path("end.txt"), File::Read, text));
    char buf[16];
    while (f.gets(buf, sizeof buf)) {
    }
    EXPECT_EQ(f.getc(), EOF);
    EXPECT_FALSE(f.failed()) << "the plain end of a file, text " << text;
    f.close();
    if (access("/proc/self/mem", R_OK) != 0) continue;
    ASSERT_TRUE(f.open("/proc/self/mem", File::Read, text));  // offset 0 is never mapped
    EXPECT_EQ(f.read(buf, sizeof buf), 0u);
    EXPECT_EQ(f.getc(), EOF);
    EXPECT_TRUE(f.failed()) << "a read error, text " << text;
    f.close();
    EXPECT_FALSE(f.failed());
  }

  // A moved file keeps its stream; the one moved from is closed.
  t.write("m.txt", "m");
  File a;
  ASSERT_TRUE(a.open(t.path("m.txt"), File::Read, false));
  File b(std::move(a));
  EXPECT_FALSE(a.isopen());
  EXPECT_EQ(b.getc(), 'm');
  a = std::move(b);
  EXPECT_EQ(a.getc(), EOF);
}

TEST(File, OpeningNeverWaits) {
  // Each of these opens would wait without end if it were made the plain way; the alarm ends a
  // test that hangs.
  Scratch t;
  ASSERT_EQ(mkfifo(t.path("fifo").c_str(), 0600), 0);
  symlink(t.path("fifo").c_str(), t.path("LINK.TSN").c_str());
  alarm(10);
  File f;
  for (const char* name : {"fifo", "link.tsn"}) {
    for (File::Mode mode : {File::Read, File::ReadWrite, File::Write, File::Append}) {
      errno = 0;
      EXPECT_FALSE(f.open(t.path(name), mode, false)) << name << " mode " << mode;
      EXPECT_EQ(errno, ENXIO) << name << " mode " << mode;
    }
  }
  EXPECT_FALSE(f.open("/dev/zero", File::Read, false));  // would be read for ever
  EXPECT_EQ(errno, ENXIO);
  EXPECT_TRUE(f.open("/dev/null", File::Write, false));  // a device is written to as before
  EXPECT_TRUE(f.close());

  // A FIFO with a reader takes writes as far as its pipe has room.
  int reader = ::open(t.path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(f.open(t.path("fifo"), File::Write, false));
  EXPECT_TRUE(f.puts("abc"));
  EXPECT_TRUE(f.close());
  char buf[8];
  EXPECT_EQ(::read(reader, buf, sizeof buf), 3);

  // A reader slower than the writer gets all of it.
  std::string lot(1 << 20, 'x');
  size_t got = 0;
  std::thread slow([&] {
    usleep(200000);
    char chunk[4096];
    for (int idle = 0; got < lot.size() && idle < 2000; usleep(1000)) {
      ssize_t n;
      while ((n = ::read(reader, chunk, sizeof chunk)) > 0) got += static_cast<size_t>(n);
      ++idle;
    }
  });
  ASSERT_TRUE(f.open(t.path("fifo"), File::Write, false));
  EXPECT_TRUE(f.puts(lot));
  EXPECT_TRUE(f.close());
  slow.join();
  EXPECT_EQ(got, lot.size());

  // A reader that stops reading: once the pipe is full, a write would wait for it without end
  // (a log or page file that is a FIFO to a stalled reader). After a while it fails instead, as
  // on a full disk.
  for (File::Mode mode : {File::Write, File::Append}) {
    ASSERT_TRUE(f.open(t.path("fifo"), mode, true)) << mode;
    f.puts(lot);
    EXPECT_TRUE(f.failed()) << mode;
    EXPECT_FALSE(f.close()) << mode;
    while (::read(reader, buf, sizeof buf) > 0) {
    }
  }
  ::close(reader);
  alarm(0);
}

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

TEST(Directories, MakeAndTest) {
  Scratch t;
  EXPECT_TRUE(makedir(t.path("DONE")));
  EXPECT_FALSE(makedir(t.path("DONE")));
  EXPECT_TRUE(isdirectory(t.path("DONE")));
  t.write("f", "");
  EXPECT_FALSE(isdirectory(t.path("f")));
  EXPECT_FALSE(isdirectory(t.path("missing")));
}

TEST(Samefile, SeesOneFileUnderTwoNames) {
  Scratch t;
  t.write("A.TXT", "a");
  t.write("B.TXT", "a");
  ASSERT_EQ(link(t.path("A.TXT").c_str(), t.path("HARD.TXT").c_str()), 0);
  EXPECT_TRUE(samefile(t.path("A.TXT"), t.path("a.txt")));  // the name without case
  EXPECT_TRUE(samefile(t.path("A.TXT"), t.path("HARD.TXT")));
  EXPECT_TRUE(samefile(t.path("A.TXT"), t.dir() + "/./A.TXT"));
  EXPECT_FALSE(samefile(t.path("A.TXT"), t.path("B.TXT")));  // same bytes, another file
  EXPECT_FALSE(samefile(t.path("A.TXT"), t.path("MISSING")));
  // samepath also sees one file to be in two names that are not there yet.
  EXPECT_TRUE(samepath(t.path("A.TXT"), t.path("HARD.TXT")));
  EXPECT_TRUE(samepath(t.path("NEW"), t.dir() + "/./NEW"));
  EXPECT_FALSE(samepath(t.path("NEW"), t.path("new")));  // created as given, these are two
  EXPECT_FALSE(samepath(t.path("A.TXT"), t.path("MISSING")));
}

namespace {

// append(path, s, header): one appendfile call in binary mode; true when it was written.
bool append(const std::string& path, const std::string& s, const std::string* header = nullptr) {
  return appendfile(path, s.data(), s.size(), false, header) == Appended::Written;
}

}  // namespace

// A kept-open log follows its path: a file moved away, deleted, replaced or made read-only
// between two entries is treated as a fresh open would treat it.
TEST(Appendfile, FollowsThePathBetweenEntries) {
  Scratch t;
  InDir in(t.dir());
  const std::string header = "HEAD\n";
  bool existed = true;
  EXPECT_EQ(appendfile("LOG.LOG", "a\n", 2, true, &header, &existed), Appended::Written);
  EXPECT_FALSE(existed);
  EXPECT_TRUE(append("LOG.LOG", "b", &header));
  EXPECT_EQ(t.read("LOG.LOG"), "HEAD\r\na\r\nb");

  ASSERT_EQ(rename("LOG.LOG", "LOG.OLD"), 0);
  EXPECT_TRUE(append("LOG.LOG", "c"));
  EXPECT_EQ(t.read("LOG.OLD"), "HEAD\r\na\r\nb");
  EXPECT_EQ(t.read("LOG.LOG"), "c");

  t.write("LOG.NEW", "new:");
  ASSERT_EQ(rename("LOG.NEW", "LOG.LOG"), 0);
  EXPECT_TRUE(append("LOG.LOG", "d"));
  ASSERT_EQ(unlink("LOG.LOG"), 0);
  EXPECT_TRUE(append("LOG.LOG", "e"));
  EXPECT_EQ(t.read("LOG.LOG"), "e");
  t.write("log.log", "");  // nothing changes while the exact name is there
  EXPECT_TRUE(append("LOG.LOG", "f"));
  EXPECT_EQ(t.read("LOG.LOG"), "ef");

  ASSERT_EQ(mkdir("DIR.LOG", 0777), 0);
  EXPECT_EQ(appendfile("DIR.LOG", "x", 1, false), Appended::Unopened);
  if (geteuid() != 0) {
    ASSERT_EQ(chmod("LOG.LOG", 0444), 0);
    EXPECT_EQ(appendfile("LOG.LOG", "g", 1, false), Appended::Unopened);
  }
  ASSERT_EQ(symlink("/dev/full", "FULL.LOG"), 0);
  EXPECT_EQ(appendfile("FULL.LOG", "x", 1, false), Appended::Unwritten);
  closeappends();
  EXPECT_EQ(t.read("LOG.LOG"), "ef");
}
