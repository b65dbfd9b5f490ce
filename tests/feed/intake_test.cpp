// intake_test.cpp: taking story files from the feed directory.
//
// Each test runs in a fresh scratch directory with the feed in its subdirectory "feed" and a story
// buffer of its own. The dispatcher only reads the story buffer, so what a call took is read back
// from it. Tests of files that cannot be opened or deleted need a user without root's right to
// read and delete anything: run as root, they hand the scratch directory to the user nobody and
// take that user's identity until they end.
#include "sports/feed/intake.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/faults.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"
#include "tests/support/capture.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;

using testsupport::capturestdout;
using testsupport::slurp;
using testsupport::spit;

constexpr uid_t NOBODY = 65534;
constexpr char UNTOUCHED = '#';

class IntakeTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory("feed");
    sports::intakereset();
    sports::missederror = 0;
    std::memset(buffer_, UNTOUCHED, sizeof buffer_);
    sports::inbuffer = buffer_;
  }

  void TearDown() override {
    platform::clearfaults();
    sports::intakereset();
    sports::inbuffer = nullptr;
    sports::missederror = 0;
    if (dropped_) {
      EXPECT_EQ(seteuid(0), 0);
      EXPECT_EQ(setegid(0), 0);
    }
  }

  // unprivileged(): true when the test now runs as a user whom permissions stop. As root, hands
  // the scratch directory to nobody and becomes nobody; false if that cannot be done.
  bool unprivileged() {
    if (geteuid() != 0) return true;
    std::error_code ec;
    if (lchown(scratch_.dir().c_str(), NOBODY, NOBODY) != 0) return false;
    for (auto it = fs::recursive_directory_iterator(scratch_.dir(), ec);
         !ec && it != fs::end(it); it.increment(ec)) {
      if (lchown(it->path().c_str(), NOBODY, NOBODY) != 0) return false;
    }
    if (setegid(NOBODY) != 0) return false;
    if (seteuid(NOBODY) != 0) {
      EXPECT_EQ(setegid(0), 0);
      return false;
    }
    dropped_ = true;
    return true;
  }

  static void put(const std::string& name, const std::string& bytes) {
    spit("feed/" + name, bytes);
  }
  static bool here(const std::string& name) {
    struct stat st;
    return lstat(("feed/" + name).c_str(), &st) == 0;
  }
  static size_t lines(const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
      ++n;
    }
    return n;
  }

  // take(): one turn of intake; the story it took, or "(none)".
  std::string take() {
    if (!sports::readmore("feed")) return "(none)";
    return std::string(buffer_);
  }

  // The scratch directory goes after TearDown has taken back root's identity.
  testsupport::Scratch scratch_;
  testsupport::InDir in_{scratch_.dir()};
  bool dropped_ = false;
  char buffer_[sports::INBUFFERSIZE];
};

TEST_F(IntakeTest, OneStoryPerCallInNameOrderEachDeleted) {
  put("B.TSN", "older");
  put("a.tsn", "newer");  // DOS showed it as A.TSN, before B.TSN
  put("C.TSN", "third");

  EXPECT_EQ(capturestdout([&] { EXPECT_EQ(take(), "newer"); }),
            "opening  feed/a.tsn....reading...closing...deleting...done.\r\n");
  EXPECT_FALSE(here("a.tsn"));
  EXPECT_TRUE(here("B.TSN"));

  EXPECT_EQ(take(), "older");
  EXPECT_FALSE(here("B.TSN"));
  EXPECT_EQ(take(), "third");
  EXPECT_FALSE(here("C.TSN"));

  EXPECT_EQ(capturestdout([&] { EXPECT_EQ(take(), "(none)"); }), "");
  EXPECT_EQ(std::string(buffer_), "third");  // no story leaves the buffer as it was
  EXPECT_FALSE(fs::exists("ERRORS.LOG"));
}

TEST_F(IntakeTest, LaterArrivalsTakeTheirPlaceInNameOrder) {
  put("B.TSN", "B");
  put("C.TSN", "C");
  put("D.TSN", "D");
  EXPECT_EQ(take(), "B");

  put("A.TSN", "A");  // came late with the lowest name: it is next
  EXPECT_EQ(take(), "A");

  put(".part", "B5");  // a receiver that writes under a hidden name and renames when done
  EXPECT_EQ(take(), "C") << "a hidden file is no story";
  fs::rename("feed/.part", "feed/B5.TSN");
  fs::remove("feed/D.TSN");  // taken away by someone else
  put("E.TSN", "E");
  EXPECT_EQ(take(), "B5");
  EXPECT_EQ(take(), "E");
  EXPECT_EQ(take(), "(none)");

  put("B.TSN", "B again");  // a name already taken once is a new story
  EXPECT_EQ(take(), "B again");
}

// A model of the directory beside the real one: at every call the story taken is the least name
// present at that moment, while files come and go between calls.
TEST_F(IntakeTest, ManyFilesFollowTheModelThroughArrivalsAndRemovals) {
  std::mt19937 rng(1997);
  std::set<std::string> model;
  std::vector<std::string> names;
  for (int i = 0; i < 400; ++i) names.push_back("S" + std::to_string(1000 + i) + ".TSN");
  std::shuffle(names.begin(), names.end(), rng);
  for (const std::string& n : names) {
    put(n, n);
    model.insert(n);
  }
  int step = 0;
  while (!model.empty()) {
    if (step % 7 == 3) {  // a lower or higher name comes in
      std::string n = (step % 2 ? "R" : "T") + std::to_string(step) + ".TSN";
      put(n, n);
      model.insert(n);
    }
    if (step % 11 == 5 && model.size() > 2) {  // someone else removes one
      auto victim = std::next(model.begin(), static_cast<long>(rng() % model.size()));
      fs::remove("feed/" + *victim);
      model.erase(victim);
    }
    ASSERT_EQ(take(), *model.begin()) << "step " << step;
    model.erase(model.begin());
    ++step;
  }
  EXPECT_EQ(take(), "(none)");
  EXPECT_TRUE(fs::is_empty("feed"));
}

TEST_F(IntakeTest, StoriesAreCutTo1999Bytes) {
  struct Case {
    size_t size, kept;
  } cases[] = {{0, 0}, {1, 1}, {1999, 1999}, {2000, 1999}, {5000, 1999}};
  for (const Case& c : cases) {
    std::string bytes;
    for (size_t i = 0; i < c.size; ++i) bytes += static_cast<char>('A' + i % 26);
    put("S.TSN", bytes);
    std::memset(buffer_, UNTOUCHED, sizeof buffer_);
    ASSERT_TRUE(sports::readmore("feed")) << c.size;
    EXPECT_EQ(std::string(buffer_, c.kept), bytes.substr(0, c.kept)) << c.size;
    EXPECT_EQ(buffer_[c.kept], '\0') << c.size;
    EXPECT_EQ(buffer_[2000], UNTOUCHED) << c.size;  // the spare byte is never written
    EXPECT_FALSE(here("S.TSN")) << c.size;
  }
}

TEST_F(IntakeTest, AnyBytesAreTakenAsTheyStand) {
  std::mt19937 rng(42);
  std::string bytes(5000, '\0');
  for (char& b : bytes) b = static_cast<char>(rng() % 256);
  bytes[7] = '\0';
  bytes[8] = '\r';
  bytes[9] = '\n';
  bytes[1998] = '\0';
  put("RAW.TSN", bytes);
  ASSERT_TRUE(sports::readmore("feed"));
  EXPECT_EQ(std::memcmp(buffer_, bytes.data(), 1999), 0);
  EXPECT_EQ(buffer_[1999], '\0');
  EXPECT_FALSE(here("RAW.TSN"));
}

// Opening a FIFO waits for a writer: should the intake ever open one, the alarm ends the test
// run instead of letting it hang.
TEST_F(IntakeTest, WhatIsNoStoryIsLeftAlone) {
  alarm(30);
  fs::create_directory("feed/X.TSN");
  put(".H.TSN", "hidden");
  put("A.TXT", "not a story");
  ASSERT_EQ(mkfifo("feed/F.TSN", 0644), 0);  // opening it would wait for a writer
  fs::create_directory_symlink("X.TSN", "feed/L.TSN");
  fs::create_symlink("nowhere", "feed/N.TSN");
  fs::create_directory("feed/DONE");

  EXPECT_EQ(take(), "(none)");
  for (const char* n : {"X.TSN", ".H.TSN", "A.TXT", "F.TSN", "L.TSN", "N.TSN", "DONE"}) {
    EXPECT_TRUE(here(n)) << n;
  }
  EXPECT_EQ(buffer_[0], UNTOUCHED);
  alarm(0);
}

TEST_F(IntakeTest, AFileReplacedByANonStoryAfterItWasSeenIsNotTaken) {
  alarm(30);
  put("A.TSN", "A");
  put("B.TSN", "B");
  put("C.TSN", "C");
  EXPECT_EQ(take(), "A");  // B and C are known now
  fs::remove("feed/B.TSN");
  fs::create_directory("feed/B.TSN");
  fs::remove("feed/C.TSN");
  ASSERT_EQ(mkfifo("feed/C.TSN", 0644), 0);
  EXPECT_EQ(take(), "(none)");
  put("D.TSN", "D");
  EXPECT_EQ(take(), "D");
  EXPECT_TRUE(fs::is_directory("feed/B.TSN"));
  EXPECT_TRUE(here("C.TSN"));

  // A link seen as a story whose target turns into a FIFO later, unknown to the watch: it is
  // refused at the open without waiting for a writer, and the files behind it are taken.
  spit("target", "E");
  fs::create_symlink("../target", "feed/E.TSN");
  put("F.TSN", "F");
  put("G.TSN", "G");
  EXPECT_EQ(take(), "E");
  spit("fifo", "F0");
  fs::create_symlink("../fifo", "feed/F0.TSN");
  put("F1.TSN", "F1");
  EXPECT_EQ(take(), "F");
  fs::remove("fifo");
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  EXPECT_EQ(take(), "F1");
  EXPECT_EQ(take(), "G");
  EXPECT_TRUE(here("F0.TSN"));
  alarm(0);
}

// A name can hold any byte but "/" and NUL: those that are not printable are shown escaped, so a
// name can forge no line of ERRORS.LOG and send nothing to the operator's terminal.
TEST_F(IntakeTest, NamesAreShownWithTheirUnprintableBytesEscaped) {
  const std::string forged = "A\r\n12-31 10:30 - Startup\x1b[2J.TSN";
  const std::string shown = "A\\x0D\\x0A12-31 10:30 - Startup\\x1B[2J.TSN";
  put(forged, "A");
  EXPECT_EQ(capturestdout([&] { EXPECT_EQ(take(), "A"); }),
            "opening  feed/" + shown + "....reading...closing...deleting...done.\r\n");

  // One that cannot be opened: a link whose file became a FIFO after the link was seen.
  spit("target", "B");
  fs::create_symlink("../target", "feed/" + forged);
  put("0.TSN", "0");
  put("C.TSN", "C");
  EXPECT_EQ(take(), "0");  // the link is known now
  fs::remove("target");
  ASSERT_EQ(mkfifo("target", 0644), 0);
  EXPECT_EQ(take(), "C");
  std::string log = slurp("ERRORS.LOG");
  EXPECT_EQ(lines(log), 1u) << log;
  EXPECT_NE(log.find(" - Could not open feed/" + shown + "! Left for a later turn.\r\n"),
            std::string::npos)
      << log;
}

// A link whose target is no file yet is taken once its target has become one, though nothing in
// the feed directory changed: at the latest a second later.
TEST_F(IntakeTest, ALinkIsTakenOnceItsTargetIsAFile) {
  fs::create_symlink("../later", "feed/AT.TSN");  // there at the first search
  EXPECT_EQ(take(), "(none)");
  fs::create_symlink("../later2", "feed/BT.TSN");  // comes while the directory is watched
  put("C.TSN", "C");
  EXPECT_EQ(take(), "C");
  spit("later", "A");
  spit("later2", "B");
  std::vector<std::string> got;
  for (int i = 0; i < 300 && got.size() < 2; ++i) {
    std::string story = take();
    if (story != "(none)") got.push_back(story);
    usleep(10000);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"A", "B"}));

  // A link taken once and made again to a target that goes and comes back.
  fs::create_symlink("../later", "feed/DT.TSN");
  put("0.TSN", "0");
  EXPECT_EQ(take(), "0");
  fs::remove("later");
  EXPECT_EQ(take(), "(none)");
  spit("later", "D");
  std::string story = "(none)";
  for (int i = 0; i < 300 && story == "(none)"; ++i) {
    story = take();
    usleep(10000);
  }
  EXPECT_EQ(story, "D");
}

// A story still open for writing is half written: it waits until the receiver has closed it, and
// the files behind it are taken meanwhile.
TEST_F(IntakeTest, AStoryStillBeingWrittenWaitsForItsEnd) {
  int fd = open("feed/A.TSN", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "first half, ", 12), 12);
  put("B.TSN", "B");
  EXPECT_EQ(take(), "B");
  EXPECT_EQ(take(), "(none)");
  EXPECT_TRUE(here("A.TSN"));
  ASSERT_EQ(write(fd, "second half", 11), 11);
  ASSERT_EQ(close(fd), 0);
  EXPECT_EQ(take(), "first half, second half");
  EXPECT_FALSE(here("A.TSN"));
}

TEST_F(IntakeTest, AFeedDirectoryMovedAndMadeAnewIsFollowed) {
  put("A.TSN", "A");
  put("B.TSN", "B");
  EXPECT_EQ(take(), "A");
  fs::rename("feed", "feed.old");
  fs::create_directory("feed");
  EXPECT_EQ(take(), "(none)");
  put("C.TSN", "C");
  EXPECT_EQ(take(), "C");
  EXPECT_TRUE(fs::exists("feed.old/B.TSN"));

  fs::remove_all("feed");
  EXPECT_EQ(take(), "(none)");  // no feed directory at all
  fs::create_directory("feed");
  put("D.TSN", "D");
  EXPECT_EQ(take(), "D");
}

// The feed path comes to name another directory while the watched one stays as it was: a link to
// it swapped, or its parent moved and made again. At the next beep (or once the watch has been
// quiet for a while) the intake moves to the directory the path names, and takes its stories in
// name order, the ones it found there before any that came later.
TEST_F(IntakeTest, AFeedPathThatComesToNameAnotherDirectoryIsFollowed) {
  fs::create_directories("a");
  fs::create_directories("b");
  fs::create_directory_symlink("a", "link");
  spit("a/A.TSN", "A");
  spit("a/A2.TSN", "A2");
  auto takefrom = [this](const char* path) {
    return sports::readmore(path) ? std::string(buffer_) : std::string("(none)");
  };
  EXPECT_EQ(takefrom("link"), "A");
  fs::create_directory_symlink("b", "link.new");
  fs::rename("link.new", "link");
  spit("b/B2.TSN", "B2");
  spit("b/B1.TSN", "B1");
  sports::checkfeedpath();
  EXPECT_EQ(takefrom("link"), "B1");
  spit("b/B0.TSN", "B0");  // news of the new directory
  EXPECT_EQ(takefrom("link"), "B0");
  EXPECT_EQ(takefrom("link"), "B2");
  EXPECT_EQ(takefrom("link"), "(none)");
  EXPECT_TRUE(fs::exists("a/A2.TSN"));

  // The parent moved and made again, a story waiting in the new feed directory already.
  sports::intakereset();
  fs::create_directories("site/feed");
  spit("site/feed/C.TSN", "C");
  spit("site/feed/D.TSN", "D");
  EXPECT_EQ(takefrom("site/feed"), "C");
  fs::rename("site", "site.old");
  fs::create_directories("site/feed");
  spit("site/feed/E.TSN", "E");
  sports::checkfeedpath();
  EXPECT_EQ(takefrom("site/feed"), "E");
  EXPECT_EQ(takefrom("site/feed"), "(none)");
  EXPECT_TRUE(fs::exists("site.old/feed/D.TSN"));
}

TEST_F(IntakeTest, AFileThatCannotBeOpenedDoesNotHoldUpTheOthers) {
  if (!unprivileged()) GTEST_SKIP() << "cannot give up root's right to read any file";
  put("A.TSN", "A");
  put("B.TSN", "B");
  put("C.TSN", "C");
  ASSERT_EQ(chmod("feed/A.TSN", 0), 0);

  EXPECT_EQ(capturestdout([&] { EXPECT_EQ(take(), "B"); }),
            "opening  feed/B.TSN....reading...closing...deleting...done.\r\n");
  EXPECT_EQ(take(), "C");
  EXPECT_EQ(take(), "(none)");
  EXPECT_EQ(take(), "(none)");
  EXPECT_TRUE(here("A.TSN"));
  std::string log = slurp("ERRORS.LOG");
  EXPECT_EQ(lines(log), 1u) << log;  // said once, however often it is tried
  EXPECT_NE(log.find(" - Could not open feed/A.TSN! Left for a later turn.\r\n"), std::string::npos)
      << log;

  ASSERT_EQ(chmod("feed/A.TSN", 0644), 0);  // the receiver let go of it
  EXPECT_EQ(take(), "A");
  EXPECT_FALSE(here("A.TSN"));
}

// A story whose read fails (an I/O error) is not whole: it is not deleted as if taken, but left for
// a later turn, said once in ERRORS.LOG and on the console, and the files behind it are taken
// meanwhile. Failing again, it says nothing more; once it reads, it is taken as any story is.
TEST_F(IntakeTest, AStoryWhoseReadFailsIsLeftForALaterTurn) {
  put("A.TSN", "A whole");
  put("B.TSN", "B");
  put("C.TSN", "C");
  platform::armfault(platform::FaultOp::Read, 1, EIO);
  EXPECT_EQ(capturestdout([&] { EXPECT_EQ(take(), "B"); }),
            "opening  feed/A.TSN....reading...failed...closing...left for a later turn.\r\n"
            "opening  feed/B.TSN....reading...closing...deleting...done.\r\n");
  EXPECT_TRUE(here("A.TSN"));
  EXPECT_FALSE(here("B.TSN"));

  platform::armfault(platform::FaultOp::Read, 1, EIO);
  EXPECT_EQ(capturestdout([&] { EXPECT_EQ(take(), "C"); }),
            "opening  feed/C.TSN....reading...closing...deleting...done.\r\n");
  EXPECT_TRUE(here("A.TSN"));
  std::string log = slurp("ERRORS.LOG");
  EXPECT_EQ(lines(log), 1u) << log;
  EXPECT_NE(log.find(" - Could not read feed/A.TSN! Left for a later turn.\r\n"), std::string::npos)
      << log;

  EXPECT_EQ(capturestdout([&] { EXPECT_EQ(take(), "A whole"); }),
            "opening  feed/A.TSN....reading...closing...deleting...done.\r\n");
  EXPECT_FALSE(here("A.TSN"));
  EXPECT_EQ(take(), "(none)");

  // Taken once, a new file of the name that fails is a new failure, said anew.
  put("A.TSN", "A again");
  platform::armfault(platform::FaultOp::Read, 1, EIO);
  EXPECT_EQ(take(), "(none)");
  EXPECT_TRUE(here("A.TSN"));
  EXPECT_EQ(lines(slurp("ERRORS.LOG")), 2u);
  EXPECT_EQ(take(), "A again");
}

// While the feed directory cannot be read, stories still come (its receiver may be root), and the
// watch tells of them, but none can be looked at, nor can a story seen before. None of them is
// gone: once the directory can be read, they are taken in name order with those that came after,
// exactly as a fresh search would pick them, and nothing is logged for the time it was shut.
TEST_F(IntakeTest, StoriesThatCameWhileTheDirectoryCouldNotBeReadAreTakenInOrder) {
  if (!unprivileged()) GTEST_SKIP() << "cannot give up root's right to read any directory";
  put("B.TSN", "B");
  put("Z.TSN", "Z");
  EXPECT_EQ(take(), "B");  // Z is known now
  ASSERT_EQ(chmod("feed", 0), 0);
  ASSERT_EQ(seteuid(0), 0);  // the receiver
  put("C.TSN", "C");
  put("A.TSN", "A");
  ASSERT_EQ(seteuid(NOBODY), 0);
  EXPECT_EQ(take(), "(none)");
  EXPECT_EQ(take(), "(none)");
  int fd = -1;
  EXPECT_EQ(sports::intakewait(fd), 1000) << "looked at again within a second";
  ASSERT_EQ(chmod("feed", 0755), 0);
  put("Y.TSN", "Y");
  EXPECT_EQ(take(), "A");
  EXPECT_EQ(take(), "C");
  EXPECT_EQ(take(), "Y");
  EXPECT_EQ(take(), "Z");
  EXPECT_EQ(take(), "(none)");
  EXPECT_FALSE(fs::exists("ERRORS.LOG"));
}

TEST_F(IntakeTest, AFileThatCannotBeDeletedIsProcessedOnce) {
  if (!unprivileged()) GTEST_SKIP() << "cannot give up root's right to delete any file";
  put("A.TSN", "A");
  put("B.TSN", "B");
  ASSERT_EQ(chmod("feed", 0555), 0);

  EXPECT_EQ(capturestdout([&] { EXPECT_EQ(take(), "A"); }),
            "opening  feed/A.TSN....reading...closing...deleting...done.\r\n");
  EXPECT_EQ(take(), "B");
  EXPECT_EQ(take(), "(none)");
  EXPECT_EQ(take(), "(none)");
  EXPECT_TRUE(here("A.TSN"));
  EXPECT_TRUE(here("B.TSN"));
  std::string log = slurp("ERRORS.LOG");
  EXPECT_EQ(lines(log), 2u) << log;
  EXPECT_NE(log.find(" - Could not delete feed/A.TSN! Set aside until restart.\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" - Could not delete feed/B.TSN! Set aside until restart.\r\n"),
            std::string::npos)
      << log;

  ASSERT_EQ(chmod("feed", 0755), 0);
  EXPECT_EQ(take(), "(none)") << "set aside for the rest of the run";
  // The directory moved away and back: the watch loses track, and the full search that follows
  // still passes the set-aside files over.
  fs::rename("feed", "feed.away");
  fs::rename("feed.away", "feed");
  EXPECT_EQ(take(), "(none)") << "set aside through a full search";

  // Once the set-aside file is gone, a file of that name is a new story.
  ASSERT_TRUE(fs::remove("feed/A.TSN"));
  EXPECT_EQ(take(), "(none)");
  put("A.TSN", "A anew");
  EXPECT_EQ(take(), "A anew");
  EXPECT_FALSE(here("A.TSN"));
  EXPECT_EQ(take(), "(none)") << "B is still set aside";

  sports::intakereset();  // a new run
  EXPECT_EQ(take(), "B");
  EXPECT_EQ(lines(slurp("ERRORS.LOG")), 2u);
}

TEST_F(IntakeTest, ProcessedDirectoryIsMadeOnce) {
  std::string out = capturestdout([] {
    EXPECT_TRUE(sports::createProcessedDir("feed"));
    EXPECT_FALSE(sports::createProcessedDir("feed"));  // there already: no error
  });
  EXPECT_EQ(out,
            "Creating feed/DONE....\r\nCreating feed/DONE....\r\n");
  EXPECT_TRUE(fs::is_directory("feed/DONE"));
  EXPECT_TRUE(fs::is_empty("feed/DONE"));

  EXPECT_FALSE(fs::exists("ERRORS.LOG"));

  // A feed directory that is not there is said, on the console and in ERRORS.LOG, and not made.
  EXPECT_EQ(capturestdout([] { EXPECT_FALSE(sports::createProcessedDir("nosuchdir")); }),
            "Creating nosuchdir/DONE....\r\n"
            "No feed directory nosuchdir! Its stories are taken once it is there.\r\n");
  EXPECT_FALSE(fs::exists("nosuchdir"));
  std::string log = slurp("ERRORS.LOG");
  EXPECT_EQ(lines(log), 1u) << log;
  EXPECT_NE(log.find(" - No feed directory nosuchdir! Its stories are taken once it is there.\r\n"),
            std::string::npos)
      << log;
}

TEST_F(IntakeTest, NothingIsTakenWithoutAStoryBuffer) {
  put("A.TSN", "A");
  sports::inbuffer = nullptr;
  EXPECT_FALSE(sports::readmore("feed"));
  EXPECT_TRUE(here("A.TSN"));
  char small[1] = {UNTOUCHED};
  EXPECT_EQ(sports::findOldestFile("feed", small, 0), 0);
  EXPECT_TRUE(here("A.TSN"));
  EXPECT_EQ(sports::findOldestFile("feed", small, 1), 1);  // room for the NUL only
  EXPECT_EQ(small[0], '\0');
  EXPECT_FALSE(here("A.TSN"));
}

// What the main loop's wait learns after a turn without a story: the watch to wait on, which a
// story's arrival and a writer's close make readable, and how soon the intake must look again by
// itself (while only news can bring a story, when the quiet watch looks at what the feed path
// names, five seconds after it last heard news; within a second while a story is left for later,
// a link points to no file yet, or the directory cannot be watched).
TEST_F(IntakeTest, TheLoopsWaitKnowsWhenToLookAgain) {
  auto readable = [](int fd) {
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
  };
  auto quiet = [](int64_t ms) { return ms > 4000 && ms <= 5000; };
  int fd = -2;
  EXPECT_EQ(take(), "(none)");
  EXPECT_PRED1(quiet, sports::intakewait(fd));
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(readable(fd));
  put("A.TSN", "A");
  EXPECT_TRUE(readable(fd));
  EXPECT_EQ(take(), "A");

  int writer = open("feed/B.TSN", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(take(), "(none)");
  EXPECT_EQ(sports::intakewait(fd), 1000);
  EXPECT_FALSE(readable(fd));
  ASSERT_EQ(write(writer, "B", 1), 1);
  ASSERT_EQ(close(writer), 0);
  EXPECT_TRUE(readable(fd));
  EXPECT_EQ(take(), "B");
  EXPECT_EQ(take(), "(none)");
  EXPECT_PRED1(quiet, sports::intakewait(fd));
  sports::checkfeedpath();  // a beep: the next turn looks at once
  EXPECT_EQ(sports::intakewait(fd), 0);
  EXPECT_EQ(take(), "(none)");
  EXPECT_PRED1(quiet, sports::intakewait(fd));

  fs::create_symlink("../later", "feed/C.TSN");
  EXPECT_EQ(take(), "(none)");
  int64_t ms = sports::intakewait(fd);
  EXPECT_GE(ms, 0);
  EXPECT_LE(ms, 1000);

  sports::intakereset();
  EXPECT_FALSE(sports::readmore("nosuchdir"));
  EXPECT_EQ(sports::intakewait(fd), 1000);
  EXPECT_EQ(fd, -1);
}

}  // namespace
