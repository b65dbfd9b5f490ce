// dirwatch_test.cpp: tests of the directory watch.
//
// What a poll reports must be what a new search would find: the names of the mask that came or
// went, whether each can be found now, and "search afresh" whenever the watch lost track.
#include "platform/dirwatch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "tests/support/scratch.h"

using platform::DirChange;
using platform::DirWatch;
using testsupport::Scratch;

namespace {

namespace fs = std::filesystem;

// news(w): one poll as a map of name to found; "(search)" maps to true when the poll said to
// search afresh.
std::map<std::string, bool> news(DirWatch& w) {
  std::vector<DirChange> changes;
  std::map<std::string, bool> out;
  if (!w.poll(changes)) out["(search)"] = true;
  for (const DirChange& c : changes) {
    EXPECT_EQ(out.count(c.name), 0u) << "one change per name and poll: " << c.name;
    out[c.name] = c.found;
  }
  return out;
}

using News = std::map<std::string, bool>;

}  // namespace

TEST(DirWatch, ReportsWhatASearchWouldFindNow) {
  Scratch t;
  DirWatch w(t.dir(), "*.TSN");
  EXPECT_EQ(news(w), News{});

  t.write("A.TSN", "a");
  t.write("b.tsn", "b");
  t.write("C.TXT", "not of the mask");
  t.write(".H.TSN", "hidden");
  fs::create_directory(t.path("D.TSN"));
  ASSERT_EQ(mkfifo(t.path("F.TSN").c_str(), 0644), 0);
  fs::create_symlink("A.TSN", t.path("L.TSN"));
  fs::create_symlink("D.TSN", t.path("M.TSN"));
  EXPECT_EQ(news(w), (News{{"A.TSN", true}, {"b.tsn", true}, {"D.TSN", false}, {"F.TSN", false},
                           {"L.TSN", true}, {"M.TSN", false}}));

  fs::remove(t.path("A.TSN"));  // the link L.TSN now dangles, but no entry of it changed
  fs::rename(t.path("b.tsn"), t.path("E.TSN"));
  EXPECT_EQ(news(w), (News{{"A.TSN", false}, {"b.tsn", false}, {"E.TSN", true}}));

  t.write("G.TSN", "came and went between two polls");
  fs::remove(t.path("G.TSN"));
  t.write("K.TSN", "went and came back");
  fs::remove(t.path("K.TSN"));
  t.write("K.TSN", "again");
  EXPECT_EQ(news(w), (News{{"G.TSN", false}, {"K.TSN", true}}));
  EXPECT_EQ(news(w), News{});
}

TEST(DirWatch, ADirectoryReplacedOrMissingMeansSearchAfresh) {
  Scratch t;
  fs::create_directory(t.path("feed"));
  DirWatch w(t.path("feed"), "*");
  fs::rename(t.path("feed"), t.path("old"));
  fs::create_directory(t.path("feed"));
  EXPECT_EQ(news(w), (News{{"(search)", true}}));
  t.write("old/A", "in the moved directory");
  t.write("feed/B", "in the new one");
  EXPECT_EQ(news(w), (News{{"B", true}}));

  fs::remove_all(t.path("feed"));
  EXPECT_EQ(news(w), (News{{"(search)", true}}));
  EXPECT_EQ(news(w), (News{{"(search)", true}})) << "nothing to watch: search every time";
  fs::create_directory(t.path("feed"));
  EXPECT_EQ(news(w), (News{{"(search)", true}}));  // watched from here on
  t.write("feed/C", "c");
  EXPECT_EQ(news(w), (News{{"C", true}}));
}

// The path comes to name another directory while the watched one stays as it was: a link to the
// feed swapped, the feed's parent moved and made again. Nothing happens in the watched directory;
// the look at the path that a caller asks for (or that a quiet watch makes by itself) finds the
// other directory, moves the watch to it and asks for a search.
TEST(DirWatch, APathThatNamesAnotherDirectoryMeansSearchAfresh) {
  Scratch t;
  fs::create_directories(t.path("a"));
  fs::create_directories(t.path("b"));
  fs::create_directory_symlink("a", t.path("feed"));
  DirWatch w(t.path("feed"), "*");
  EXPECT_GT(w.untillook(), DirWatch::QUIETMS - 1000);
  EXPECT_LE(w.untillook(), DirWatch::QUIETMS);
  t.write("a/A", "a");
  EXPECT_EQ(news(w), (News{{"A", true}}));
  fs::create_directory_symlink("b", t.path("feed.new"));
  fs::rename(t.path("feed.new"), t.path("feed"));
  t.write("b/B", "b");
  EXPECT_EQ(news(w), News{}) << "no look yet: the kernel says nothing";
  w.lookagain();
  EXPECT_EQ(w.untillook(), 0);
  EXPECT_EQ(news(w), (News{{"(search)", true}}));
  t.write("a/A2", "in the old directory");
  t.write("b/B2", "in the new one");
  EXPECT_EQ(news(w), (News{{"B2", true}}));
  w.lookagain();
  EXPECT_EQ(news(w), News{}) << "the same directory: no search";

  // The parent moved and made again.
  fs::create_directories(t.path("site/feed"));
  DirWatch p(t.path("site/feed"), "*");
  fs::rename(t.path("site"), t.path("site.old"));
  fs::create_directories(t.path("site/feed"));
  t.write("site/feed/C", "c");
  p.lookagain();
  EXPECT_EQ(news(p), (News{{"(search)", true}}));
  t.write("site/feed/D", "d");
  EXPECT_EQ(news(p), (News{{"D", true}}));

  // A path that names nothing: no watch, a search every time, and no look to wait for.
  fs::remove_all(t.path("site"));
  p.lookagain();
  EXPECT_EQ(news(p), (News{{"(search)", true}}));
  EXPECT_EQ(p.untillook(), -1);
}

TEST(DirWatch, TheRootIsTheEmptyPath) {
  DirWatch w("", "*.NO-SUCH-NAME-EVER");
  EXPECT_EQ(news(w), News{});
}

// More news than the kernel queues is lost news: the caller is told to search.
TEST(DirWatch, AnOverflowingQueueMeansSearchAfresh) {
  Scratch t;
  DirWatch w(t.dir(), "*");
  long limit = 16384;
  if (FILE* f = std::fopen("/proc/sys/fs/inotify/max_queued_events", "r")) {
    if (std::fscanf(f, "%ld", &limit) != 1) limit = 16384;
    std::fclose(f);
  }
  if (limit > 100000) GTEST_SKIP() << "the kernel queues too much news to overflow here";
  for (long i = 0; i <= limit; ++i) {
    int fd = open(t.path("F" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  EXPECT_EQ(news(w), (News{{"(search)", true}}));
  t.write("after", "x");
  EXPECT_EQ(news(w), (News{{"after", true}}));
}
