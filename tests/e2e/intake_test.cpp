// intake_test.cpp: whole runs of `sports` whose feed directory changes under it.
//
// The feed path comes to name another directory, the directory cannot be read for a while, or it
// is not there at the start. Each run takes its first story, then the test changes the feed
// directory from the harness's tick while the program runs, drops the next stories (written
// under a hidden name and renamed, as a receiver should), and quits once the last is taken. The
// clock runs from 14 May 2026, 10:30:00: no beep window with /V3600, no new day.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/text.h"
#include "tests/support/users.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::contains;

const std::string CLOCK = "@2026-05-14 10:30:00";

// taken(name): the console line of a story taken from feed/.
std::string taken(const std::string& name) {
  return "opening  feed/" + name + "....reading...closing...deleting...done.\r\n";
}

// drop(site, path, text): a story written under a hidden name and renamed into place.
void drop(const e2e::Site& site, const std::string& path, const std::string& text) {
  fs::path to = site.s.path(path);
  fs::path part = to.parent_path() / ("." + to.filename().string());
  testsupport::spit(part, text);
  fs::rename(part, to);
}

// ms(since): the milliseconds from since to now.
long ms(Clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// The feed path comes to name another directory while the one the program watches stays as it
// was: nothing happens in the watched directory, so only a look at what the path names finds the
// change. A watch that has heard nothing looks every five seconds: the story dropped into the new
// directory is taken within about that time, and those left in the old one are not.
TEST(FeedPath, ComesToNameAnotherDirectory) {
  struct Case {
    const char* what;
    std::string feed;                                 // the /P path
    std::function<void(const e2e::Site&)> prepare;   // the feed before the run, S1.TSN in it
    std::function<void(const e2e::Site&)> change;    // what makes the path name another one
    std::string left;                                 // a story left in the old directory
  };
  const Case cases[] = {
      {"a link swapped", "feed",
       [](const e2e::Site& site) {
         fs::create_directories(site.s.path("b"));
         site.s.write("a/S1.TSN", "story one\r");
         fs::create_directory_symlink("a", site.s.path("feed"));
       },
       [](const e2e::Site& site) {
         fs::create_directory_symlink("b", site.s.path("feed.new"));
         fs::rename(site.s.path("feed.new"), site.s.path("feed"));
         drop(site, "a/S3.TSN", "story left behind\r");
       },
       "a/S3.TSN"},
      {"the parent moved and made again", "spool/feed",
       [](const e2e::Site& site) { site.s.write("spool/feed/S1.TSN", "story one\r"); },
       [](const e2e::Site& site) {
         fs::rename(site.s.path("spool"), site.s.path("spool.old"));
         fs::create_directories(site.s.path("spool/feed"));
         drop(site, "spool.old/feed/S3.TSN", "story left behind\r");
       },
       "spool.old/feed/S3.TSN"},
  };
  for (const Case& c : cases) {
    e2e::Site site;
    c.prepare(site);
    const std::string first =
        "opening  " + c.feed + "/S1.TSN....reading...closing...deleting...done.\r\n";
    const std::string second = "opening  " + c.feed + "/S2.TSN....reading";
    bool changed = false;
    Clock::time_point at;
    long after = -1;
    e2e::Options o;
    o.timeoutms = 30000;
    o.tick = [&](const std::string& out) {
      if (!changed && contains(out, first)) {
        c.change(site);
        drop(site, c.feed + "/S2.TSN", "story two\r");
        at = Clock::now();
        changed = true;
      }
      if (changed && after < 0 && contains(out, second)) after = ms(at);
      return false;
    };
    e2e::Result r = site.run({"/P" + c.feed, "/V3600"}, {{200, "Q", second}}, CLOCK, o);
    EXPECT_EQ(r.code, 0) << c.what << r.out << r.err;
    EXPECT_FALSE(r.timedout) << c.what;
    EXPECT_GE(after, 0) << c.what;
    EXPECT_LT(after, 7000) << c.what;
    EXPECT_TRUE(site.s.exists(c.left)) << c.what;
    EXPECT_EQ(site.s.read("ERRORS.LOG"), "") << c.what;
  }
}

// Stories that arrive while the feed directory cannot be read, as the user the program runs as:
// the kernel tells of each, but none can be looked at. Once the directory can be read again they
// are taken, in name order and before a story that came after them with a later name, as a fresh
// search would pick them; nothing is logged for the time the directory was shut.
TEST(FeedDirectory, StoriesThatCameWhileItCouldNotBeReadAreTakenOnceItCan) {
  testsupport::SecondUser user = testsupport::seconduser();
  if (!user.ok) GTEST_SKIP() << user.why;
  e2e::Site site;
  site.s.write("feed/S1.TSN", "story one\r");
  ASSERT_EQ(chmod(site.s.dir().c_str(), 0755), 0);
  ASSERT_EQ(chown(site.s.dir().c_str(), user.uid, user.gid), 0);
  for (const auto& e : fs::recursive_directory_iterator(site.s.dir())) {
    ASSERT_EQ(lchown(e.path().c_str(), user.uid, user.gid), 0) << e.path();
  }
  const std::string feed = site.s.path("feed");
  int stage = 0;
  Clock::time_point shut;
  e2e::Options o;
  o.uid = user.uid;
  o.gid = user.gid;
  o.timeoutms = 30000;
  o.tick = [&](const std::string& out) {
    if (stage == 0 && contains(out, taken("S1.TSN"))) {
      EXPECT_EQ(chmod(feed.c_str(), 0), 0);
      drop(site, "feed/S3.TSN", "story three\r");
      drop(site, "feed/S2.TSN", "story two\r");
      shut = Clock::now();
      stage = 1;
    } else if (stage == 1 && ms(shut) >= 1500) {  // some turns while it cannot be read
      EXPECT_EQ(chmod(feed.c_str(), 0755), 0);
      drop(site, "feed/S9.TSN", "story nine\r");
      stage = 2;
    }
    return false;
  };
  e2e::Result r = site.run({"/Pfeed", "/V3600"}, {{200, "Q", "feed/S9.TSN....reading"}}, CLOCK, o);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_FALSE(r.timedout);
  size_t s2 = r.out.find(taken("S2.TSN")), s3 = r.out.find(taken("S3.TSN")),
         s9 = r.out.find(taken("S9.TSN"));
  ASSERT_NE(s2, std::string::npos) << r.out;
  ASSERT_NE(s3, std::string::npos) << r.out;
  ASSERT_NE(s9, std::string::npos) << r.out;
  EXPECT_LT(s2, s3);
  EXPECT_LT(s3, s9);
  EXPECT_EQ(site.s.list("feed"), std::vector<std::string>{"DONE"});
  EXPECT_EQ(site.s.read("ERRORS.LOG"), "");
}

// A feed directory that is not there at the start: the console and ERRORS.LOG say so, nothing is
// made, and the stories are taken once the directory has been made.
TEST(FeedDirectory, AMissingOneIsSaidAndTakenOnceItIsMade) {
  e2e::Site site;
  const std::string missing =
      "No feed directory feed! Its stories are taken once it is there.";
  bool made = false;
  e2e::Options o;
  o.tick = [&](const std::string& out) {
    // Made once the run is under way: the status line of a turn follows the message.
    size_t said = out.find(missing);
    if (!made && said != std::string::npos && contains(out.substr(said), "Quit")) {
      fs::create_directories(site.s.path("feed"));
      drop(site, "feed/S1.TSN", "story one\r");
      made = true;
    }
    return false;
  };
  e2e::Result r = site.run({"/Pfeed", "/V3600"}, {{200, "Q", "feed/S1.TSN....reading"}}, CLOCK, o);
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_FALSE(r.timedout);
  EXPECT_TRUE(contains(r.out, "creating PROCESSED directory...\n\rCreating feed/DONE....\r\n" +
                                  missing + "\r\n"))
      << r.out;
  EXPECT_TRUE(contains(r.out, taken("S1.TSN"))) << r.out;
  EXPECT_EQ(site.s.read("ERRORS.LOG"), "05/14 10:30 - " + missing + "\r\n");
  EXPECT_EQ(site.s.list("feed"), std::vector<std::string>{}) << "DONE comes with the next start";
}

}  // namespace
