// links_test.cpp: the two rules the layer keeps for every program: whose links it follows, and
// that a file without any write bit is read-only for every user.
//
// A symbolic link is followed only when its owner is root or the owner of its target; any other
// link is a file that cannot be opened. The tests plant links owned by a second user (sportstest,
// made when missing) beside root's files and the second user's own, and open each of them every
// way the layer opens a file, as root and as the second user. They run as root, and are skipped
// with a message where the second user cannot be had. The chains' own limits (a loop, a long
// chain, a long link text) hold for any user.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/command.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/child.h"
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
      {"chain.first", "root.root", true, false, "rootfile"},     // a stranger's link first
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

// The user running the program (the second user here, in a child) follows its own links and
// root's, also to a file not there yet, which the open makes; so does an append.
TEST_F(Links, AUsersOwnLinksToFilesNotThereYetAreFollowedAndTheFileMade) {
  t_.write("w/.keep", "");
  ASSERT_EQ(chown(t_.path("w").c_str(), user_.uid, user_.gid), 0);
  link("w/own.later", "later", true);
  link("w/own.log", "later.log", true);
  link("w/root.later", "rootlater", false);
  const std::string w = t_.path("w");
  EXPECT_EQ(testsupport::inchild([&] {
              CHILD_CHECK(setgroups(0, nullptr) == 0 && setresgid(user_.gid, user_.gid, user_.gid) == 0 &&
                          setresuid(user_.uid, user_.uid, user_.uid) == 0);
              InDir in(w);
              CHILD_CHECK(!linkrefused("own.later") && !linkrefused("root.later"));
              File f;
              CHILD_CHECK(f.open("own.later", File::Write, false) && f.puts("made") && f.close());
              CHILD_CHECK(f.open("root.later", File::Write, false) && f.puts("root's") && f.close());
              CHILD_CHECK(appendfile("own.log", "x", 1, false) == Appended::Written);
              closeappends();
              return 0;
            }),
            "");
  EXPECT_EQ(t_.read("w/later"), "made");
  EXPECT_EQ(t_.read("w/rootlater"), "root's");
  EXPECT_EQ(t_.read("w/later.log"), "x");
}

// A stranger's link to the stranger's own file is followed; the stranger swaps a directory on
// the way for a link to a directory of root's, again and again, while the program opens the link:
// what was looked at is what is opened, or nothing is, and root's file is never reached.
TEST_F(Links, APathSwappedBetweenTheLookAndTheOpenNeverReachesRootsFile) {
  t_.write("secret/x", "ROOTSECRET");
  ASSERT_EQ(chmod(t_.path("secret").c_str(), 0700), 0);
  file("d/x", "user", true);
  ASSERT_EQ(chown(t_.path("d").c_str(), user_.uid, user_.gid), 0);
  link("swap", "secret", true);
  link("lnk", "d/x", true);
  InDir in(t_.dir());
  if (renameat2(AT_FDCWD, "d", AT_FDCWD, "swap", RENAME_EXCHANGE) != 0 ||
      renameat2(AT_FDCWD, "d", AT_FDCWD, "swap", RENAME_EXCHANGE) != 0) {
    GTEST_SKIP() << "no RENAME_EXCHANGE on " << t_.dir();
  }
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    while (!done) renameat2(AT_FDCWD, "d", AT_FDCWD, "swap", RENAME_EXCHANGE);
  });
  int users = 0, secrets = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (int i = 0; i < 200000 && std::chrono::steady_clock::now() < until; ++i) {
    File f;
    if (!f.open("lnk", File::Read, false)) continue;
    char buf[16];
    std::string got(buf, f.read(buf, sizeof buf));
    users += got == "user";
    secrets += got == "ROOTSECRET";
  }
  done = true;
  swapper.join();
  EXPECT_EQ(secrets, 0);
  EXPECT_GT(users, 0);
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

// A chain of links that loops fails at once, for reading and writing; a chain of ten links and a
// link whose text is 300 bytes long lead to their file like any other.
TEST(LinkChains, ALoopFailsAtOnceALongChainOrTextIsFollowed) {
  Scratch t;
  InDir in(t.dir());
  ASSERT_EQ(symlink("loop.b", "loop.a"), 0);
  ASSERT_EQ(symlink("loop.a", "loop.b"), 0);
  EXPECT_EQ(testsupport::inchild([] {
              alarm(2);  // a loop followed for ever ends the child
              File f;
              CHILD_CHECK(!f.open("loop.a", File::Read, false));
              CHILD_CHECK(!f.open("loop.a", File::Write, false));
              CHILD_CHECK(appendfile("loop.b", "x", 1, false) == Appended::Unopened);
              CHILD_CHECK(linkrefused("loop.a"));
              return 0;
            }),
            "");

  t.write("target", "reached");
  for (int i = 0; i < 10; ++i) {
    std::string to = i == 9 ? "target" : "chain." + std::to_string(i + 1);
    ASSERT_EQ(symlink(to.c_str(), ("chain." + std::to_string(i)).c_str()), 0);
  }
  std::string longtext;
  while (longtext.size() < 300 - 6) longtext += "./";
  longtext += "target";
  ASSERT_EQ(longtext.size(), 300u);
  ASSERT_EQ(symlink(longtext.c_str(), "long"), 0);
  std::string expected = "reached";
  for (const char* name : {"chain.0", "long"}) {
    File f;
    ASSERT_TRUE(f.open(name, File::Read, false)) << name;
    char buf[16];
    EXPECT_EQ(std::string(buf, f.read(buf, sizeof buf)), expected) << name;
    f.close();
    EXPECT_TRUE(f.open(name, File::Append, false) && f.puts("+") && f.close()) << name;
    expected += "+";
  }
  EXPECT_EQ(t.read("target"), "reached++");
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

  // Any one write bit is enough: the layer adds nothing to what the kernel says then. Root, whom
  // the kernel lets write any file, writes one with only the group's or the others' write bit.
  std::vector<mode_t> writable = {0644};
  if (geteuid() == 0) writable.insert(writable.end(), {0460, 0406});
  for (mode_t mode : writable) {
    ASSERT_EQ(chmod("B_INJURY.Y01", mode), 0);
    EXPECT_TRUE(f.open("B_INJURY.Y01", File::Write, false)) << std::oct << mode;
    EXPECT_TRUE(f.close());
    EXPECT_EQ(appendfile("B_INJURY.Y01", "x", 1, false), Appended::Written) << std::oct << mode;
    closeappends();
  }

  mode_t old = umask(0222);
  bool made = f.open("B_NEWS.000", File::Write, false) && f.puts("new") && f.close();
  bool again = f.open("B_NEWS.000", File::Write, false);
  f.close();
  umask(old);
  EXPECT_TRUE(made);
  EXPECT_EQ(t.read("B_NEWS.000"), "new");
  EXPECT_FALSE(again);
}
