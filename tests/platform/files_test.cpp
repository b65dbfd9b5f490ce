// files_test.cpp: tests of File, the appends and the atomic replacement.
//
// Text and binary files byte for byte, reads of every size, the lease, failures (read and write
// errors and short counts made by the fault seam), opening that never waits, atomic replacement
// and the kept-open appends.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/faults.h"
#include "tests/support/scratch.h"

using namespace platform;
using testsupport::InDir;
using testsupport::Scratch;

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

// getsbygetc(f, buf, n): the line reading as getc defines it, a byte at a time.
bool getsbygetc(File& f, char* buf, size_t n) {
  if (n == 0) return false;
  size_t got = 0;
  while (got + 1 < n) {
    int c = f.getc();
    if (c == EOF) break;
    buf[got++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[got] = '\0';
  return got > 0;
}

// gets takes a line from the stream's buffer in pieces; whatever the file holds (CRs and LFs in
// every order, NULs, lines across the ends of the stream's buffer and longer than the line) and
// however gets, getc and small reads take turns, each call leaves the same bytes and the same
// answer as a line read byte by byte through getc.
TEST(File, GetsGivesWhatGetcGives) {
  Scratch t;
  std::mt19937 rng(23);
  const char pieces[] = {'\r', '\n', '\r', 'a', 'b', '\0', ' ', '\n'};
  for (int file = 0; file < 6; ++file) {
    std::string all;
    size_t size = 3000 + rng() % 12000;
    while (all.size() < size) {
      if (rng() % 4 == 0) all.append(rng() % 300, 'x');  // long lines too
      all += pieces[rng() % sizeof pieces];
    }
    if (file == 0) all.replace(File::BUFFERSIZE - 1, 2, "\r\n");  // across the first buffer's end
    t.write("g.txt", all);
    for (bool text : {true, false}) {
      SCOPED_TRACE(testing::Message() << "file " << file << (text ? " text" : " binary"));
      File fast, slow;
      ASSERT_TRUE(fast.open(t.path("g.txt"), File::Read, text));
      ASSERT_TRUE(slow.open(t.path("g.txt"), File::Read, text));
      const size_t sizes[] = {1, 2, 3, 7, 64, 200, 5000};
      bool ended = false;
      for (int call = 0; call < 200000 && !ended; ++call) {
        unsigned what = rng() % 10;
        if (what == 0) {
          ASSERT_EQ(fast.getc(), slow.getc()) << call;
        } else if (what == 1) {
          char a[5], b[5];
          size_t n = fast.read(a, sizeof a);
          ASSERT_EQ(n, slow.read(b, sizeof b)) << call;
          ASSERT_EQ(std::string(a, n), std::string(b, n)) << call;
        } else {
          size_t n = sizes[rng() % std::size(sizes)];
          std::string a(n, '\x55'), b(n, '\x55');
          bool ra = fast.gets(a.data(), n);
          ASSERT_EQ(ra, getsbygetc(slow, b.data(), n)) << call;
          ASSERT_EQ(a, b) << call;
          ended = !ra && n > 1;
        }
      }
      EXPECT_TRUE(ended);
      EXPECT_FALSE(fast.gets(nullptr, 0));
      EXPECT_FALSE(fast.failed());
    }
  }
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

// The ways a caller reads a file, each to the end or the first error.
enum class Reader { Getc, Gets, SmallReads, LargeReads };

// readwith(f, how): what the reader gets from f.
std::string readwith(File& f, Reader how) {
  std::string got;
  char buf[File::RAWREAD * 2];
  switch (how) {
    case Reader::Getc:
      for (int c; (c = f.getc()) != EOF;) got += static_cast<char>(c);
      break;
    case Reader::Gets:
      while (f.gets(buf, 100)) got += buf;
      break;
    case Reader::SmallReads:
    case Reader::LargeReads: {
      // Less than was asked is the end of the file, as the story intake takes it.
      const size_t ask = how == Reader::SmallReads ? 100 : File::RAWREAD;
      for (size_t n = ask; n == ask;) {
        n = f.read(buf, ask);
        got.append(buf, n);
      }
      break;
    }
  }
  return got;
}

class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    clearfaults();
    for (int i = 0; i < 3000; ++i) disk += "line " + std::to_string(i) + "\r\n";  // 30 KB
    dir.write("f.txt", disk);
  }
  void TearDown() override { clearfaults(); }
  Scratch dir;
  std::string disk;
};

// A read that fails in the middle of a file ends the reading, whichever call met it, and says so:
// failed() and failure() tell it from the end of the file, nothing more comes after it, and the
// close reports it. What came before the error is the file's start, as it reads without one.
TEST_F(FileFaults, AReadFailingMidFileIsAnErrorNotTheEnd) {
  for (bool text : {false, true}) {
    for (Reader how : {Reader::Getc, Reader::Gets, Reader::SmallReads, Reader::LargeReads}) {
      SCOPED_TRACE(testing::Message() << "text " << text << " reader " << static_cast<int>(how));
      File f;
      ASSERT_TRUE(f.open(dir.path("f.txt"), File::Read, text));
      std::string whole = readwith(f, how);
      EXPECT_FALSE(f.failed());
      ASSERT_TRUE(f.close());
      EXPECT_EQ(whole.size(), text ? disk.size() - 3000 : disk.size());

      ASSERT_TRUE(f.open(dir.path("f.txt"), File::Read, text));
      armfault(FaultOp::Read, 2, EIO);
      std::string got = readwith(f, how);
      EXPECT_FALSE(faultpending(FaultOp::Read));
      EXPECT_TRUE(f.failed());
      EXPECT_EQ(f.failure(), EIO);
      EXPECT_GT(got.size(), 0u);
      EXPECT_LT(got.size(), whole.size());
      EXPECT_EQ(got, whole.substr(0, got.size()));
      char buf[8];
      EXPECT_EQ(f.getc(), EOF);  // the rest of the file is there, but no longer read
      EXPECT_EQ(f.read(buf, sizeof buf), 0u);
      EXPECT_FALSE(f.gets(buf, sizeof buf));
      errno = 0;
      EXPECT_FALSE(f.close());
      EXPECT_EQ(errno, EIO);
      EXPECT_FALSE(f.failed());

      // A read that fails at once leaves nothing read, and is no empty file either.
      ASSERT_TRUE(f.open(dir.path("f.txt"), File::Read, text));
      armfault(FaultOp::Read, 1, EIO);
      EXPECT_EQ(readwith(f, how), "");
      EXPECT_TRUE(f.failed());
      f.close();

      // A read that comes back short is no error: the rest comes with the next.
      ASSERT_TRUE(f.open(dir.path("f.txt"), File::Read, text));
      armshort(FaultOp::Read, 1);
      EXPECT_EQ(readwith(f, how), whole);
      EXPECT_FALSE(faultpending(FaultOp::Read));
      EXPECT_FALSE(f.failed());
      EXPECT_TRUE(f.close());
      clearfaults();
    }
  }
}

// A write that fails in the middle of a file makes that write and every later one say false,
// and the close too, with the error; the file holds a start of what was written, never bytes out
// of order. A write that comes back short is carried on and loses nothing.
TEST_F(FileFaults, AWriteFailingMidFileIsReported) {
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "line " + std::to_string(i) + "\n";
  for (bool text : {false, true}) {
    const std::string expected = text ? disk : lines;
    for (size_t piece : {size_t{7}, File::BUFFERSIZE * 2}) {
      SCOPED_TRACE(testing::Message() << "text " << text << " pieces of " << piece);
      auto writeall = [&](File& f) {
        bool ok = true;
        for (size_t at = 0; at < lines.size(); at += piece) {
          ok = f.write(lines.data() + at, std::min(piece, lines.size() - at)) && ok;
        }
        return ok;
      };
      File f;
      ASSERT_TRUE(f.open(dir.path("w.txt"), File::Write, text));
      armfault(FaultOp::Write, 2, ENOSPC);
      EXPECT_FALSE(writeall(f));
      EXPECT_TRUE(f.failed());
      EXPECT_EQ(f.failure(), ENOSPC);
      errno = 0;
      EXPECT_FALSE(f.close());
      EXPECT_EQ(errno, ENOSPC);
      std::string on = dir.read("w.txt");
      EXPECT_LT(on.size(), expected.size());
      EXPECT_EQ(on, expected.substr(0, on.size()));

      ASSERT_TRUE(f.open(dir.path("w.txt"), File::Write, text));
      armshort(FaultOp::Write, 2);
      EXPECT_TRUE(writeall(f));
      EXPECT_TRUE(f.close());
      EXPECT_FALSE(faultpending(FaultOp::Write));
      EXPECT_EQ(dir.read("w.txt"), expected);
    }
  }
  // A write that fails when the close sends the last bytes shows in the close alone.
  File f;
  ASSERT_TRUE(f.open(dir.path("w.txt"), File::Append, true));
  EXPECT_TRUE(f.puts("tail\n"));
  armfault(FaultOp::Write, 1, EIO);
  EXPECT_FALSE(f.close());
  EXPECT_EQ(errno, EIO);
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

// The rest of an entry written in pieces goes where its first piece went, though the log was
// renamed (rotated) in between; the next entry starts the new file. With nothing held (none
// written yet, or closed since) the rest looks at the path as an entry does.
TEST(Appendfile, TheRestOfAnEntryGoesWhereItsStartWent) {
  Scratch t;
  InDir in(t.dir());
  EXPECT_EQ(appendmore("FLAT.LOG", "a\n", 2, true), Appended::Written);
  EXPECT_TRUE(append("FLAT.LOG", "[b"));
  ASSERT_EQ(rename("FLAT.LOG", "FLAT.LOG.1"), 0);
  EXPECT_EQ(appendmore("FLAT.LOG", "c]\n", 3, true), Appended::Written);
  EXPECT_TRUE(append("FLAT.LOG", "[d"));
  EXPECT_EQ(appendmore("FLAT.LOG", "]", 1, false), Appended::Written);
  EXPECT_EQ(t.read("FLAT.LOG.1"), "a\r\n[bc]\r\n");
  EXPECT_EQ(t.read("FLAT.LOG"), "[d]");

  closeappends();
  ASSERT_EQ(rename("FLAT.LOG", "FLAT.LOG.2"), 0);
  EXPECT_EQ(appendmore("FLAT.LOG", "e", 1, false), Appended::Written);
  EXPECT_EQ(t.read("FLAT.LOG"), "e");
  EXPECT_EQ(t.read("FLAT.LOG.2"), "[d]");
  ASSERT_EQ(symlink("/dev/full", "FULL.LOG"), 0);
  EXPECT_EQ(appendmore("FULL.LOG", "x", 1, false), Appended::Unwritten);
  closeappends();
}

