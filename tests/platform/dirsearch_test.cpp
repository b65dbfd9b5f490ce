// dirsearch_test.cpp: tests of the directory search and the archive mark.
//
// Wildcard masks, the directory search and what it leaves out, and the archive mark through a
// file's life.
#include "platform/dirsearch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>

#include "platform/files.h"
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
