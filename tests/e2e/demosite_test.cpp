// demosite_test.cpp: the demo site of examples/site, run whole, so it never drifts from the formats.
//
// The site is copied into a scratch directory the way scripts/demo lays it out: every file but the
// stories, and the stories in feed/. Its odds fetch must write rows that the odds reader accepts,
// and a run of `sports` must take every story, turn them into pages and end cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "sports/core/game.h"
#include "sports/odds/wizard.h"
#include "tests/support/harness.h"
#include "tests/support/games.h"
#include "tests/support/text.h"

namespace {

namespace fs = std::filesystem;

const std::string SITE = std::string(TEST_SOURCE_DIR) + "/examples/site";
const std::string CLOCK = "@2026-05-14 10:30:00";  // no beep window with /V3600, no new day

// The sample stories, sorted by name: the order of their arrival.
std::vector<fs::path> stories() {
  std::vector<fs::path> names;
  for (const auto& e : fs::directory_iterator(SITE + "/stories")) {
    if (e.path().extension() == ".TSN") names.push_back(e.path());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Lays the demo site out in s: its files at the top, its stories in feed/.
void copysite(const e2e::Scratch& s) { e2e::copydemosite(s, e2e::Stories::INFEED); }

using testsupport::splitlines;

// sitepath(): the PATH of the site's batch files: the build's own tools first, so that the tools
// of an installed package never stand in for them.
std::vector<std::pair<std::string, std::string>> sitepath() {
  const char* path = std::getenv("PATH");
  return {{"PATH", std::string(TEST_BIN_DIR) + ":" + (path ? path : "/usr/bin:/bin")}};
}

// wizardbat(s): one run of the site's WIZARD.BAT in s under the test clock.
e2e::Result wizardbat(const e2e::Scratch& s) {
  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"WIZARD.BAT"};
  r.dir = s.dir();
  r.faketime = CLOCK;
  r.env = sitepath();
  return e2e::run(r);
}

// The team file keeps its columns and the stories keep the wire's shape: one CR per line end, no
// line feeds, at most the 1999 bytes that the intake reads, a slug that begins "BC-".
// runsports(s, args, keys): sports run in the laid-out site s with those switches and keys, on the
// clock of these runs.
e2e::Result runsports(const e2e::Scratch& s, std::vector<std::string> args,
                      std::vector<e2e::Keys> keys) {
  e2e::Run r;
  r.program = "sports";
  r.args = std::move(args);
  r.dir = s.dir();
  r.input = std::move(keys);
  r.faketime = CLOCK;
  r.env = sitepath();
  return e2e::run(r);
}

TEST(DemoSite, FilesKeepTheirFormats) {
  e2e::Scratch s;
  copysite(s);
  std::vector<std::string> codes;
  for (const std::string& line : splitlines(s.read("TEAMS.DAT"))) {
    ASSERT_GE(line.size(), 20u) << line;
    EXPECT_EQ(line[0], ' ') << line;
    EXPECT_TRUE(sports::matchtemplate(line.substr(1, 3).c_str(), "AAA")) << line;
    EXPECT_LT(line.size(), 79u) << line;
    codes.push_back(line.substr(1, 3));
  }
  EXPECT_GE(codes.size(), 24u);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << "a code repeats";

  ASSERT_GE(stories().size(), 10u);
  for (const fs::path& p : stories()) {
    std::string story = s.read("feed/" + p.filename().string());
    EXPECT_LE(story.size(), 1999u) << p;
    EXPECT_EQ(story.find('\n'), std::string::npos) << p;
    EXPECT_EQ(story.rfind("BC-", 0), 0u) << p;
    EXPECT_NE(story.find('\r'), std::string::npos) << p;
  }
}

// WIZARD.BAT fills today's and tomorrow's dates into every row of the sample, and every row it
// writes matches the row template of the odds reader.
TEST(DemoSite, WizardBatWritesRowsOfTheTemplate) {
  e2e::Scratch s;
  copysite(s);
  e2e::Result r = wizardbat(s);
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> rows = splitlines(s.read("WIZARD.ALL"));
  ASSERT_EQ(rows.size(), splitlines(s.read("ODDS.SAMPLE")).size());
  ASSERT_FALSE(rows.empty());
  int today = 0, tomorrow = 0;
  for (const std::string& row : rows) {
    EXPECT_TRUE(sports::matchtemplate(row.c_str(), sports::ROWTEMPLATE)) << row;
    today += row.rfind("051426", 0) == 0;
    tomorrow += row.rfind("051526", 0) == 0;
  }
  EXPECT_GT(today, 0);
  EXPECT_GT(tomorrow, 0);
  EXPECT_EQ(today + tomorrow, static_cast<int>(rows.size()));
}

// A run on the demo site: the odds are read first (W), so the score stories meet their games; every
// story is taken, no odds row is refused, and the run ends cleanly on Q.
TEST(DemoSite, SportsTakesEveryStory) {
  e2e::Scratch s;
  copysite(s);
  ASSERT_EQ(wizardbat(s).code, 0);
  e2e::Result res = runsports(s, {"/Pfeed", "/V3600"}, {{0, "W"}, {3000, "Q"}});
  EXPECT_FALSE(res.timedout);
  EXPECT_EQ(res.code, 0) << res.err;
  EXPECT_EQ(s.list("feed"), std::vector<std::string>{"DONE"});
  std::string errors = s.read("ERRORS.LOG");
  for (const char* refusal : {"Bad wizardrow", "Bad sport type", "Bad date", "Bad time",
                              "Missing ':' in remaining time", "Too many games"}) {
    EXPECT_EQ(errors.find(refusal), std::string::npos) << refusal << "\n" << errors;
  }
  // The injury reports, the briefs and the weather stories leave their pages: one for each
  // league's report, one for each brief of the last briefs story, one for each sport's weather.
  std::vector<std::string> storypages;
  for (const std::string& name : s.list()) {
    for (const char* kind : {"B_INJURY.", "B_NEWS.", "B_WEATH."}) {
      if (name.rfind(kind, 0) == 0) storypages.push_back(name);
    }
  }
  EXPECT_EQ(storypages, (std::vector<std::string>{"B_INJURY.C01", "B_INJURY.Y01", "B_INJURY.Z01",
                                                  "B_NEWS.000", "B_NEWS.001", "B_NEWS.002",
                                                  "B_NEWS.003", "B_WEATH.A01", "B_WEATH.B01"}));
}

// The first beep fetches the sample odds and reads them: every row makes or completes a game of
// today or tomorrow with both teams known, and the browse keys show them.
TEST(DemoSite, TheFirstBeepMakesTheDaysGames) {
  e2e::Scratch s;
  copysite(s);
  e2e::Result res = runsports(s, {"/V3600"}, {{0, "B"}, {2500, "+"}, {300, "Q"}});
  EXPECT_EQ(res.code, 0) << res.err;
  EXPECT_NE(res.out.find("reading wizard...done.\r\n"), std::string::npos) << res.out;
  EXPECT_EQ(s.read("ERRORS.LOG"), "");
  std::vector<sports::game> table = testsupport::readdump(s.read("debug.dat"));
  const size_t games = splitlines(s.read("ODDS.SAMPLE")).size() / 2;
  ASSERT_EQ(table.size(), games);
  for (const sports::game& g : table) {
    EXPECT_NE(g.visitteam, 0) << "seq " << g.seq;
    EXPECT_NE(g.hometeam, 0) << "seq " << g.seq;
  }
  char browse[32];
  std::snprintf(browse, sizeof browse, "GAME 001/%03zu", games);
  EXPECT_NE(res.out.find(browse), std::string::npos) << res.out;
}

// The score stories of the sports that a story may add make their games, which the browse keys
// then show: Arena, CFL and WNBA, each with the scores of its last story.
TEST(DemoSite, ScoreStoriesMakeTheirGames) {
  e2e::Scratch s;
  copysite(s);
  e2e::Result res = runsports(s, {"/Pfeed", "/V3600"}, {{2500, "++"}, {300, "Q"}});
  EXPECT_EQ(res.code, 0) << res.err;
  for (const char* sport : {"AJ", "BU", "AI"}) {
    EXPECT_NE(res.out.find(std::string("Added sport=") + sport + "\r\n"), std::string::npos)
        << sport;
  }
  // The Arena game, made by its score story, as the browse keys show it.
  EXPECT_NE(res.out.find("\rSPORT AI    DATE  5/14/2026"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find("\rSCORE      -   041                   044\n"), std::string::npos);
  EXPECT_NE(res.out.find("\rSTATUS   4    REMAIN 171 "), std::string::npos);
  EXPECT_NE(s.read("LOG.LOG").find("BC-AJF;CFL-FINAL +TML:PRH*02403199\r"), std::string::npos);
}

// The first beep writes the lists of the odds card's games, in the order of the schedule; with
// no news yet and no game in play there is no ticker page and no board. The batch files run the
// build's tools, whatever tools are installed.
TEST(DemoSite, TheFirstBeepWritesTheListsOfItsGames) {
  e2e::Scratch s;
  copysite(s);
  e2e::Result res = runsports(s, {"/V3600"}, {{0, "B"}, {300, "Q"}});
  ASSERT_EQ(res.code, 0) << res.err;
  std::vector<std::string> headings;
  for (const std::string& name : s.list()) {
    if (name.rfind("BOX", 0) != 0 && name.rfind("B_", 0) != 0) continue;
    std::vector<std::string> lines = splitlines(s.read(name));
    headings.push_back(name + " " + (lines.size() > 1 ? lines[0] + "|" + lines[1] : ""));
  }
  // Before 11:00 the finals lists would come after the NHL, but the card has no final game.
  EXPECT_EQ(headings, (std::vector<std::string>{
                          "BOX01.OUT NFL PRO FOOTBALL|CRIS-Open Curr",
                          "BOX02.OUT COLLEGE FOOTBALL|CRIS-Open Cur Pinn",
                          "BOX03.OUT   NBA BASKETBALL|CRIS-Open Curr",
                          "BOX04.OUT  COLL BASKETBALL|CRIS-Open Curr",
                          "BOX05.OUT NATIONAL LEAGUE|Today's Open CRIS",
                          "BOX06.OUT AMERICAN LEAGUE|Today's Open CRIS",
                          "BOX07.OUT    N.H.L. HOCKEY|CRIS-Open Current",
                          "BOX08.OUT NATIONAL LEAGUE|Future Games-Stardst",
                          "BOX09.OUT AMERICAN LEAGUE|Future Games-Stardst",
                          "B_ANNC.OUT ",
                      }));
  // The beep falls on the half hour, so BEEP.BAT's TICKGATE 15 lets ROWCYCLE put the first
  // announcement on its page.
  EXPECT_EQ(s.read("B_ANNC.OUT"), splitlines(s.read("ANNOUNCE.TXT"))[0]);
}

// Stories and odds in, pages out: after the odds card and every story, a beep shows the news of
// the score stories on the ticker and the games in play on the score board.
TEST(DemoSite, ScoreStoriesReachTheTickerAndTheBoard) {
  e2e::Scratch s;
  copysite(s);
  ASSERT_EQ(wizardbat(s).code, 0);
  e2e::Result res = runsports(s, {"/Pfeed", "/V3600"}, {{0, "W"}, {3000, "B"}, {300, "Q"}});
  ASSERT_EQ(res.code, 0) << res.err;
  ASSERT_EQ(s.list("feed"), std::vector<std::string>{"DONE"});
  // The ticker: the games with news, by sport code, each first line in that order.
  std::string ticker = s.read("BOX00.OUT");
  const std::string heading =
      "TICKER 10:30 AM\n    ------------\n(c)2026 PagerCo\nInfo 555-0100\n";
  EXPECT_EQ(ticker.rfind(heading, 0), 0u) << ticker;
  size_t at = 0;
  for (const char* entry : {"\n903-Fenw0 ", "\n905  -Nort ", "\n901-Rave4 ", "\n101Q3Dunm 14 ",
                            "\n051-Fros 2 ", "\n701H2NVal 58 ", "\n301HTAshf 21 ",
                            "\n000 -Timb 24\n"}) {
    size_t found = ticker.find(entry, at);
    EXPECT_NE(found, std::string::npos) << entry << "\n" << ticker;
    if (found != std::string::npos) at = found;
  }
  // The score board: the games in play and those just ended, by sport in table order.
  std::string board = s.read("B_SCORE.OUT");
  EXPECT_EQ(board.rfind("*SCORE BOARD*\n*NFL\nQ3 Dunm14 Kest10 12m\n", 0), 0u) << board;
  EXPECT_NE(board.find("*MLB\n FN?Rave 4 Marl 3\n T1?Fenw 0 Ston 0\nVoskuijlen STARTS\n"),
            std::string::npos)
      << board;
  EXPECT_NE(s.read("B_FINALS.000").find("*FINALS*\n*NBA\n501-Silv104 Gran 98\n"),
            std::string::npos);
}

}  // namespace
