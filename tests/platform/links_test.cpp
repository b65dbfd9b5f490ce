// links_test.cpp: the two rules the layer keeps for every program: whose links it follows, and
// that a file without any write bit is read-only for every user.
//
// A symbolic link is followed only when its owner is root or the owner of its target; any other
// link is a file that cannot be opened. The tests plant links owned by a second user (sportstest,
// made when missing) beside root's files and the second user's own, and open each of them every
// way the layer opens a file. They run as root, and are skipped with a message where the second
// user cannot be had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/scratch.h"
#include "tests/support/users.h"

using namespace platform;
using testsupport::InDir;
using testsupport::Scratch;

namespace {

// A scratch directory in which the second user owns some files and links: the test's own files
// belong to root.
class Links : public testing::Test {
 protected:
  void SetUp() override {
    user_ = testsupport::seconduser();
    if (!user_.ok) GTEST_SKIP() << user_.why;
    if (geteuid() != 0) GTEST_SKIP() << "needs root to own files on both sides of a link";
    ASSERT_EQ(chmod(t_.dir().c_str(), 0755), 0);
  }

  // file(name, bytes, stranger): a file, owned by the second user when stranger.
  void file(const std::string& name, const std::string& bytes, bool stranger) {
    t_.write(name, bytes);
    if (stranger) {
      ASSERT_EQ(lchown(t_.path(name).c_str(), user_.uid, user_.gid), 0);
    }
  }
  // link(name, target, stranger): a symbolic link, owned by the second user when stranger.
  void link(const std::string& name, const std::string& target, bool stranger) {
    ASSERT_EQ(symlink(target.c_str(), t_.path(name).c_str()), 0);
    if (stranger) {
      ASSERT_EQ(lchown(t_.path(name).c_str(), user_.uid, user_.gid), 0);
    }
  }

  testsupport::SecondUser user_;
  Scratch t_;
};

}  // namespace

// Every way of opening a file keeps the rule: reading, writing, appending (kept open or not),
// through a chain of links, to a target that is not there yet; and a refused link leaves its
// target exactly as it was.
TEST_F(Links, FollowedOnlyWhenOwnedByRootOrByTheTargetsOwner) {
  struct Case {
    const char* name;     // the link
    const char* target;   // what it points to ("" for the scratch path of "rootfile")
    bool stranger;        // owned by the second user
    bool follow;          // the rule lets it be followed
    const char* reached;  // the file it reaches
  };
  const Case cases[] = {
      {"stranger.root", "rootfile", true, false, "rootfile"},
      {"stranger.abs", "", true, false, "rootfile"},
      {"stranger.own", "userfile", true, true, "userfile"},
      {"root.user", "userfile", false, true, "userfile"},
      {"root.root", "rootfile", false, true, "rootfile"},
      {"chain.bad", "stranger.root", false, false, "rootfile"},  // a stranger's link on the way
      {"chain.good", "root.user", true, true, "userfile"},
  };
  file("rootfile", "secret", false);
  file("userfile", "user", true);
  for (const Case& c : cases) link(c.name, *c.target ? c.target : t_.path("rootfile"), c.stranger);
  InDir in(t_.dir());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = t_.read(c.reached);
    EXPECT_EQ(linkrefused(c.name), !c.follow);
    File f;
    EXPECT_EQ(f.open(c.name, File::Read, false), c.follow);
    if (!c.follow) {
      EXPECT_EQ(errno, EACCES);
    }
    f.close();
    EXPECT_EQ(f.open(c.name, File::Append, false), c.follow);
    if (c.follow) {
      EXPECT_TRUE(f.puts("+"));
    }
    f.close();
    Appended a = appendfile(c.name, "+", 1, false);
    EXPECT_EQ(a, c.follow ? Appended::Written : Appended::Unopened);
    closeappends();
    EXPECT_EQ(t_.read(c.reached), c.follow ? before + "++" : before);
    // Opened for writing, a refused link's target is not even truncated.
    EXPECT_EQ(f.open(c.name, File::Write, false), c.follow);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(t_.read(c.reached), c.follow ? "" : before);
    file(c.reached, before, std::string(c.reached) == "userfile");
  }
  EXPECT_EQ(t_.read("rootfile"), "secret");
  EXPECT_FALSE(linkrefused("rootfile"));  // no link at all
  EXPECT_FALSE(linkrefused("missing"));
}

// A link to a file still to come (a story whose text arrives later, a log rotated away): root's
// link, or the user's own, creates it when written; a stranger's creates nothing.
TEST_F(Links, LinksToFilesNotThereYet) {
  link("root.later", "later", false);
  link("stranger.later", "planted", true);
  InDir in(t_.dir());
  File f;
  EXPECT_FALSE(f.open("root.later", File::Read, false));
  EXPECT_EQ(errno, ENOENT);
  ASSERT_TRUE(f.open("root.later", File::Write, false));
  EXPECT_TRUE(f.puts("made"));
  EXPECT_TRUE(f.close());
  EXPECT_EQ(t_.read("later"), "made");

  EXPECT_TRUE(linkrefused("stranger.later"));
  EXPECT_FALSE(f.open("stranger.later", File::Write, false));
  EXPECT_EQ(appendfile("stranger.later", "x", 1, false), Appended::Unopened);
  closeappends();
  EXPECT_FALSE(t_.exists("planted"));
}

// A batch file that is a stranger's link to root's script is not run: it counts as missing.
TEST_F(Links, BatchFileThroughAStrangersLinkIsNotRun) {
  file("root.sh", "echo ran >> RAN.LOG\n", false);
  link("WIZARD.BAT", "root.sh", true);
  link("BEEP.BAT", "root.sh", false);
  InDir in(t_.dir());
  EXPECT_EQ(runcommand("c:\\command.com /cWIZARD.BAT"), 127);
  EXPECT_FALSE(t_.exists("RAN.LOG"));
  EXPECT_EQ(runcommand("c:\\command.com /cBEEP.BAT"), 0);
  EXPECT_EQ(t_.read("RAN.LOG"), "ran\n");
}

// A file without any write bit is read-only for everyone, root included: no way of writing opens
// it, and it keeps its bytes. A file this very open creates is written whatever the umask makes
// of its mode; opened again, it is read-only like any other.
TEST(ReadOnly, NoWriteBitMeansNoWriterWhoeverRuns) {
  Scratch t;
  InDir in(t.dir());
  t.write("B_INJURY.Y01", "keep");
  ASSERT_EQ(chmod("B_INJURY.Y01", 0444), 0);
  File f;
  for (File::Mode mode : {File::Write, File::Append, File::ReadWrite}) {
    EXPECT_FALSE(f.open("b_injury.y01", mode, false)) << mode;
    EXPECT_EQ(errno, EACCES) << mode;
  }
  EXPECT_EQ(appendfile("B_INJURY.Y01", "x", 1, false), Appended::Unopened);
  closeappends();
  ASSERT_TRUE(f.open("B_INJURY.Y01", File::Read, false));
  f.close();
  EXPECT_EQ(t.read("B_INJURY.Y01"), "keep");

  // Any one write bit is enough: the layer adds nothing to what the kernel says then.
  ASSERT_EQ(chmod("B_INJURY.Y01", 0644), 0);
  ASSERT_TRUE(f.open("B_INJURY.Y01", File::Write, false));
  EXPECT_TRUE(f.close());

  mode_t old = umask(0222);
  bool made = f.open("B_NEWS.000", File::Write, false) && f.puts("new") && f.close();
  bool again = f.open("B_NEWS.000", File::Write, false);
  f.close();
  umask(old);
  EXPECT_TRUE(made);
  EXPECT_EQ(t.read("B_NEWS.000"), "new");
  EXPECT_FALSE(again);
}
