// links_test.cpp: whole runs of `sports` in a site directory shared with another user, and with
// page files that no one may write.
//
// The feed directory is the site directory here, as it often is at a site, and the feed receiver
// another user (sportstest, made when missing): the links it plants among the stories, the pages
// and the logs lead to root's files, which must come out of the run untouched. The site's own
// links (root's) go on working. Page files without any write bit are kept, root or not, and so is
// every other file without one that a program writes or replaces whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sports/core/game.h"
#include "tests/support/games.h"
#include "tests/support/harness.h"
#include "tests/support/users.h"

namespace {

const std::string CLOCK = "2026-12-31 10:30:00";  // no beep window with /V3600, no new day

// A site whose feed is the site directory, with a game in play between its two teams and a
// story for it that writes the play-by-play and the story log.
struct SharedSite : e2e::Site {
  SharedSite() {
    sports::game g = testsupport::makegame("AA", testsupport::mkdate(12, 31, 2026), 101, 1, 2);
    g.remain = -1;
    g.status = 13;
    s.write("debug.dat", testsupport::dumpbytes({g}));
    s.write("S001.TSN",
            "BC-AAE;SCORE +NYY:BOS*00200113\rNYY at BOS\r"
            "PITCHING: NYY - J. HAL (4-2) VS. BOS - T. OKA (3-3)\r \r"
            "   NYY has runners on first and third with two out.\r \r");
  }
  // link(name, target, owner): a symbolic link in the site, owned by owner (root when 0).
  void link(const std::string& name, const std::string& target, uid_t owner, gid_t group) {
    ASSERT_EQ(symlink(target.c_str(), s.path(name).c_str()), 0) << name;
    ASSERT_EQ(lchown(s.path(name).c_str(), owner, group), 0) << name;
  }
  // run(): the stories taken, one beep, Q.
  e2e::Result run() {
    e2e::Result r = e2e::Site::run({"/P.", "/V3600"}, {{200, "BQ", "S001.TSN....reading"}}, CLOCK);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_FALSE(r.timedout);
    return r;
  }
};

// A stranger's link in the site: a story to root's secret, the ticker page, the play-by-play and
// the story log to root's files. None is followed: the story is left where it is and named once
// in ERRORS.LOG as a story that cannot be opened, the page and the logs have their error lines,
// and root's files keep every byte. The real story is taken all the same.
TEST(Links, AStrangersLinksInTheSiteAreNotFollowed) {
  testsupport::SecondUser user = testsupport::seconduser();
  if (!user.ok) GTEST_SKIP() << user.why;
  SharedSite site;
  ASSERT_EQ(chmod(site.s.dir().c_str(), 0755), 0);
  const char* const targets[] = {"shadow", "box", "pbp", "log"};
  for (const char* t : targets) {
    site.s.write(std::string("root/") + t, std::string("root's ") + t + "\n");
    ASSERT_EQ(chmod(site.s.path(std::string("root/") + t).c_str(), 0600), 0);
  }
  site.link("S000.TSN", site.s.path("root/shadow"), user.uid, user.gid);
  site.link("BOX00.OUT", "root/box", user.uid, user.gid);
  site.link("B_PBP.OUT", "root/pbp", user.uid, user.gid);
  site.link("LOG.LOG", "root/log", user.uid, user.gid);

  e2e::Result r = site.run();
  for (const char* t : targets) {
    EXPECT_EQ(site.s.read(std::string("root/") + t), std::string("root's ") + t + "\n") << t;
  }
  EXPECT_TRUE(site.s.exists("S000.TSN"));
  EXPECT_FALSE(site.s.exists("S001.TSN"));
  EXPECT_EQ(r.out.find("S000.TSN....reading"), std::string::npos);
  EXPECT_EQ(site.s.read("ERRORS.LOG"),
            "12/31 10:30 - Could not open ./S000.TSN! Left for a later turn.\r\n"
            "12/31 10:30 - Couldn't open log file.\r\n"
            "12/31 10:30 - Could not open PPFILE!\r\n"
            "12/31 10:30 - Could not open PPFILE!\r\n"
            "12/31 10:30 - Couldn't open BOX file:BOX00.OUT\r\n");
}

// The site's own links, root's: a story link, and the play-by-play and the story log kept under
// a log directory, there before the first entry or not. Each is followed as before.
TEST(Links, TheSitesOwnLinksAreFollowed) {
  SharedSite site;
  site.s.write("var/log/sports/B_PBP.OUT", "");
  site.s.write("incoming/S000.TSN", "BC-AZH;BRIEFS\rA brief.\r");
  site.link("S000.TSN", "incoming/S000.TSN", 0, 0);
  site.link("B_PBP.OUT", "var/log/sports/B_PBP.OUT", 0, 0);
  site.link("LOG.LOG", site.s.path("var/log/sports/LOG.LOG"), 0, 0);

  site.run();
  EXPECT_EQ(site.s.read("ERRORS.LOG"), "");
  EXPECT_FALSE(site.s.exists("S000.TSN"));
  std::string log = site.s.read("var/log/sports/LOG.LOG");
  EXPECT_NE(log.find("BC-AZH;BRIEFS"), std::string::npos) << log;
  EXPECT_NE(log.find("BC-AAE;SCORE"), std::string::npos) << log;
  EXPECT_NE(site.s.read("var/log/sports/B_PBP.OUT").find("NYY has runners"), std::string::npos);
}

// Page files without any write bit, as root: the news brief of the story and the ticker of the
// beep are not written over; each is named in ERRORS.LOG as a page that cannot be opened, and
// keeps its bytes. DEL spares the read-only brief, as it always did.
TEST(ReadOnlyPages, KeptWhoeverRunsTheProgram) {
  SharedSite site;
  site.s.write("S000.TSN", "BC-AZH;BRIEFS\r=== As of 2:15 PM ===\r===\rA brief of " +
                               std::string(200, 'n') + ".\r \r");
  for (const char* page : {"B_NEWS.000", "BOX00.OUT"}) {
    site.s.write(page, std::string("old ") + page + "\n");
    ASSERT_EQ(chmod(site.s.path(page).c_str(), 0444), 0);
  }
  site.run();
  for (const char* page : {"B_NEWS.000", "BOX00.OUT"}) {
    EXPECT_EQ(site.s.read(page), std::string("old ") + page + "\n") << page;
  }
  EXPECT_EQ(site.s.read("ERRORS.LOG"),
            "12/31 10:30 - Could not open B_NEWS.000.\r\n"
            "12/31 10:30 - Couldn't open BOX file:BOX00.OUT\r\n");
}

// Files without any write bit that the programs replace whole are kept alike, whoever runs them:
// the dump, the preview, the packet, ARCHPICK's copy and ROWCYCLE's destination and track file.
// Each program says it as it says any file it cannot write, with its exit code for that.
TEST(ReadOnlyFiles, FilesReplacedWholeAreKeptToo) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string file;  // made read-only
    int code;
    std::string message;  // on the console, or in ERRORS.LOG for sports
  };
  const Case cases[] = {
      {"sports", {"/V3600"}, "debug.dat", 3, " - Couldn't write dump file debug.dat.\r\n"},
      {"PAGEVIEW", {"."}, "PREVIEW.HTM", 3, "Can't write PREVIEW.HTM\r\n"},
      {"PAGEPACK", {"A.TXT", "P.PKT", "HDR"}, "P.PKT", 3, "Could not open outfile : P.PKT\r\n"},
      {"ARCHPICK", {"A.TXT", "SENT"}, "SENT", 3, "Could not copy A.TXT to SENT\n\r"},
      {"ROWCYCLE", {"TRACK", "A.TXT", "DEST"}, "DEST", 2, "Could not create dest file!\r\n"},
      {"ROWCYCLE", {"TRACK", "A.TXT", "DEST"}, "TRACK", 2, "Could not update track file!\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.file);
    e2e::Site site;
    site.s.write("A.TXT", "a line\r\n");
    site.s.write("BOX01.OUT", "BOX\n");
    site.s.write(c.file, "kept");
    ASSERT_EQ(chmod(site.s.path(c.file).c_str(), 0444), 0);
    e2e::Result r = c.program == "sports" ? site.run(c.args, {{0, "Q"}}, CLOCK)
                                          : e2e::runin(site.s, c.program, c.args);
    EXPECT_EQ(r.code, c.code) << r.out;
    std::string said = c.program == "sports" ? site.s.read("ERRORS.LOG") : r.out;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_EQ(site.s.read(c.file), "kept");
    for (const std::string& name : site.s.list()) EXPECT_NE(name[0], '.') << name << " was left";
  }
}

}  // namespace
