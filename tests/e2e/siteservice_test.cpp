// siteservice_test.cpp: sites run as locked-down services: the units, several sites on one
// machine, and the logs rotated under load.
//
// The units of examples/systemd are rated and checked by the service manager's own analyser
// (skipped where it is not installed). Three copies of the demo site run their mornings at once,
// each in its own directory, and each must end with only its own pages, packets and logs. And
// the site's logrotate file, run by the real logrotate every 50 ms while `sports` takes 5,000
// baseball stories as fast as it can, must neither lose, repeat nor split an entry of LOG.LOG or
// a story's trace in Flat.log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/games.h"
#include "tests/support/harness.h"
#include "tests/support/programs.h"
#include "tests/support/scratch.h"
#include "tests/support/text.h"

namespace {

namespace fs = std::filesystem;
using testsupport::contains;
using testsupport::count;

const std::string UNITS = std::string(TEST_SOURCE_DIR) + "/examples/systemd";
const std::string ROTATION = std::string(TEST_SOURCE_DIR) + "/examples/logrotate/sports";

// replaced(text, from, to): text with every occurrence of from turned into to.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The units.

const char* const UNITFILES[] = {"sports.service", "sports@.service"};

// Both units rate 2.0 or lower: what a site does not need is taken away.
TEST(Units, ExposureIsTwoOrLower) {
  std::string analyze = testsupport::onpath("systemd-analyze");
  if (analyze.empty()) GTEST_SKIP() << "systemd-analyze is not installed: the units are not rated";
  for (const char* unit : UNITFILES) {
    SCOPED_TRACE(unit);
    e2e::Scratch s;
    e2e::Result r = e2e::runin(s, analyze, {"security", "--offline=yes", UNITS + "/" + unit});
    std::smatch m;
    std::regex overall("Overall exposure level for [^:]*: ([0-9]+\\.[0-9]+)");
    ASSERT_TRUE(std::regex_search(r.out, m, overall)) << r.out << r.err;
    EXPECT_LE(std::stod(m[1]), 2.0) << r.out;
  }
}

// The analyser has nothing to say about either unit. It checks that the program to be started is
// there, so each is verified as a copy that starts this build's `sports` instead of the installed
// /usr/bin/sports, with the template under a name of its own kind.
TEST(Units, VerifyReportsNothing) {
  std::string analyze = testsupport::onpath("systemd-analyze");
  if (analyze.empty()) {
    GTEST_SKIP() << "systemd-analyze is not installed: the units are not verified";
  }
  for (const char* unit : UNITFILES) {
    SCOPED_TRACE(unit);
    std::string text = testsupport::slurp(UNITS + "/" + unit);
    ASSERT_EQ(count(text, "\nExecStart=/usr/bin/sports "), 1)
        << "the unit starts no /usr/bin/sports";
    e2e::Scratch s;
    s.write(unit, replaced(text, "\nExecStart=/usr/bin/sports ",
                           "\nExecStart=" + e2e::bin("sports") + " "));
    // verify asks man for the page that Documentation= names: the build's own, as installed.
    s.write("man/man8/sports.8", testsupport::slurp(std::string(TEST_BIN_DIR) + "/../man/sports.8"));
    e2e::Run run;
    run.program = analyze;
    run.args = {"verify", s.path(unit)};
    run.dir = s.dir();
    run.env = {{"MANPATH", s.path("man")}};
    e2e::Result r = e2e::run(run);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out + r.err, "");
  }
}

// The walls of the day test (tests/scripts/walls.sh, see wallsday.sh): behind them the site
// directory, under /tmp as the tests' scratch directories are, is the one place to write.
TEST(Walls, OnlyTheSiteIsWritable) {
  e2e::Scratch s;
  s.write("feed/.keep", "");
  std::vector<std::string> tries = {s.path("PAGE.OUT"),
                                    s.path("feed/NEW.TSN"),
                                    "/tmp/sports-walls",
                                    "/var/tmp/sports-walls",
                                    "/dev/shm/sports-walls",
                                    std::string(TEST_BIN_DIR) + "/sports-walls",
                                    std::string(TEST_SOURCE_DIR) + "/sports-walls"};
  std::vector<std::string> args = {
      std::string(TEST_SOURCE_DIR) + "/tests/scripts/walls.sh", "/bin/sh", "-c",
      "for f; do { true >\"$f\"; } 2>/dev/null && echo \"$f\"; done; exit 0", "probe"};
  args.insert(args.end(), tries.begin(), tries.end());
  e2e::Result r = e2e::runin(s, "/bin/sh", args);
  if (r.code == 77) GTEST_SKIP() << "no walls can be made here: " << r.err;
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, tries[0] + "\n" + tries[1] + "\n") << r.err;
  EXPECT_TRUE(s.exists("PAGE.OUT"));
  for (size_t i = 2; i < tries.size(); ++i) EXPECT_FALSE(fs::exists(tries[i])) << tries[i];
}

// Three sites at once.

// Each copy of the demo site carries its own mark: in its announcements and in the headline of
// its first news story.
const char* const MARKS[] = {"EASTSITE", "WESTSITE", "NORTHSITE"};
constexpr int SPEED = 240;                        // site seconds per real second
constexpr int MORNINGSTART = 5 * 3600 + 59 * 60;  // 05:59:00
constexpr int MORNINGEND = 7 * 3600 + 6 * 60;     // 07:06:00, after the last story of the morning

// The sites' morning: each site's wire receiver and `sports` started in its directory, on one
// clock shared by all (faketime's, set up by this first shell; see siteday_test.cpp), the console
// of each in its CONSOLE.OUT; SIGTERM is passed on to the three, and their exit codes are printed.
const char* const THREESITES = R"([ -n "$FAKETIME_SHARED" ] || exit 75
pids=
for site in "$@"; do
  (cd "$site" && { sh day/FEED.SH stories feed >FEED.LOG 2>&1 & exec sports /Pfeed /V300 \
      >CONSOLE.OUT 2>&1 </dev/null; }) &
  pids="$pids $!"
done
trap 'kill -TERM $pids' TERM
wait
for pid in $pids; do
  wait "$pid"
  echo "exit $?"
done
)";

// filesbelow(dir): every regular file below dir, by its path from dir.
std::vector<std::string> filesbelow(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), dir).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Three copies of the demo site run their mornings side by side, each in its own directory: each
// takes its own stories, beeps, sends its own packets and ends cleanly, and no file of one holds
// a mark or the directory of another.
TEST(Sites, ThreeAtOnceShareNothing) {
  e2e::Scratch sites[3];
  std::vector<std::string> dirs;
  for (int i = 0; i < 3; ++i) {
    const e2e::Scratch& s = sites[i];
    e2e::copydemosite(s, e2e::Stories::ASIS);
    const std::string mark = MARKS[i];
    std::string announcements;
    for (const char* line : {" scores every 100 s", " call 555-0100", " odds each beep"}) {
      announcements += mark + line + "\r\n";
    }
    s.write("ANNOUNCE.TXT", announcements);
    std::string headline = s.read("stories/01HEADLN.TSN");
    ASSERT_TRUE(contains(headline, "=== HEADLINES ==="));
    s.write("stories/01HEADLN.TSN",
            replaced(headline, "=== HEADLINES ===", "=== " + mark + " ==="));
    // The morning's stories only, so each receiver ends by itself with the morning.
    std::string schedule;
    for (const char* row :
         {"06:10 01HEADLN.TSN", "06:30 02INJNL.TSN", "06:45 03INJAL.TSN", "07:00 04INJNBA.TSN"}) {
      ASSERT_TRUE(contains(s.read("day/SCHEDULE"), row)) << row;
      schedule += std::string(row) + "\n";
    }
    s.write("day/SCHEDULE", schedule);
    dirs.push_back(s.dir());
  }

  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"-c", THREESITES, "threesites"};
  r.args.insert(r.args.end(), dirs.begin(), dirs.end());
  char clock[64];
  std::snprintf(clock, sizeof clock, "@2026-05-14 %02d:%02d:00 x%d", MORNINGSTART / 3600,
                MORNINGSTART / 60 % 60, SPEED);
  r.faketime = clock;
  const char* path = std::getenv("PATH");
  r.env = {{"FAKETIME_DONT_RESET", "1"},
           {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
           {"NO_FAKE_STAT", "1"},
           {"PATH", std::string(TEST_BIN_DIR) + ":" + (path ? path : "/usr/bin:/bin")}};
  r.keepstdin = true;
  r.termafterms = (MORNINGEND - MORNINGSTART) * 1000 / SPEED;
  r.timeoutms = r.termafterms + 60000;
  e2e::Result res;
  for (int attempt = 0; attempt < 5; ++attempt) {
    res = e2e::run(r);
    if (res.code != 75 || !res.out.empty()) break;
  }
  ASSERT_EQ(res.code, 0) << res.err;
  EXPECT_EQ(res.out, "exit 0\nexit 0\nexit 0\n") << res.err;

  for (int i = 0; i < 3; ++i) {
    const e2e::Scratch& s = sites[i];
    SCOPED_TRACE(MARKS[i]);
    std::string console = s.read("CONSOLE.OUT");
    EXPECT_TRUE(contains(console, "\n\rGoodbye.\n\r")) << console;
    EXPECT_EQ(s.list("feed"), std::vector<std::string>{"DONE"});
    // Its own four stories, each once, and its own new day.
    std::string log = s.read("LOG.LOG");
    EXPECT_EQ(count(log, "\r\n***** "), 4) << log;
    EXPECT_TRUE(contains(log, "=== " + std::string(MARKS[i]) + " ==="));
    EXPECT_EQ(count(s.read("NEWDAY.LOG"), "new day 20260514"), 1);
    EXPECT_FALSE(s.read("debug.dat").empty());
    // Its beeps: one line of BEEP.LOG, one fetch and one sending line a beep cycle.
    int cycles = count(console, "Getting wizard file...\r\n");
    EXPECT_GE(cycles, 5);
    EXPECT_EQ(count(s.read("BEEP.LOG"), "\n"), cycles);
    EXPECT_EQ(count(s.read("WIZARD.LOG"), "\n"), cycles);
    EXPECT_EQ(count(console, "BEEP.BAT: "), cycles);
    // Its packets, numbered from 1, and its announcements in them.
    std::vector<std::string> outbox = s.list("outbox");
    int packets =
        static_cast<int>(std::count_if(outbox.begin(), outbox.end(), [](const std::string& n) {
          return n.size() == 9 && n.substr(5) == ".PKT";
        }));
    EXPECT_GT(packets, 0);
    EXPECT_EQ(s.read("outbox/SEQ"), std::to_string(packets) + "\n");
    int announced = 0;
    for (const std::string& name : outbox) {
      if (name.size() > 6 && name.substr(5) == ".B_ANNC.OUT") {
        EXPECT_EQ(s.read("outbox/" + name).rfind(MARKS[i], 0), 0u) << name;
        ++announced;
      }
    }
    EXPECT_EQ(announced, count(s.read("SEND.LOG"), "Triggered!"));
    // The news page and the preview show its own headline.
    bool news = false;
    for (const std::string& name : s.list()) {
      if (name.rfind("B_NEWS.", 0) == 0) news = news || contains(s.read(name), MARKS[i]);
    }
    EXPECT_TRUE(news) << "no news page of its own";
    EXPECT_TRUE(contains(s.read("PREVIEW.HTM"), MARKS[i]));
    // Nothing of the others anywhere in it.
    for (const std::string& name : filesbelow(s.dir())) {
      std::string bytes = s.read(name);
      for (int j = 0; j < 3; ++j) {
        if (j == i) continue;
        EXPECT_FALSE(contains(bytes, MARKS[j])) << name << " holds the mark of " << MARKS[j];
        EXPECT_FALSE(contains(bytes, sites[j].dir())) << name << " names " << sites[j].dir();
      }
    }
  }
}

// The logs rotated under load.

constexpr int STORIES = 5000;
const std::string CLOCK = "2026-12-31 10:30:00";
const std::string STAMP = "***** 12/31 10:30";

// tag(n): the mark of story n, in its headline and at its end.
std::string tag(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "N%05d", n);
  return buf;
}

// scorestory(n): a baseball score story of the one game of the table, with a PITCHING paragraph
// in which a pitcher starts the game, so its play is traced to Flat.log record by record (some
// 25 KB a story, as the wire's baseball stories make).
std::string scorestory(int n) {
  return "BC-AAE;MLB-SCORE +T01:T02*00200113\rT01 at T02 " + tag(n) +
         "\rPITCHING: T01 - J. HALVERSEN (4-2) VS. T02 - T. OKAFOR (3-3)\r \r"
         "   National League, top of the 7th\r   J. Halversen starts the game on the mound for "
         "T01 and\rT01 has runners on first and third with two out after \rMarco Quintero "
         "doubled to right and took third on the throw.\r \r   T01 2, T02 1 " +
         tag(n) + "\r";
}

// The rotator: logrotate with the site's own rotation file, forced every 50 ms for as long as the
// process named by its argument lives. It runs on the real clock (faketime's library is passed on
// to it by `sports`'s shell) and says how often it ran and whether logrotate ever failed.
const char* const ROTATOR = R"(unset LD_PRELOAD FAKETIME
n=0
while kill -0 "$1" 2>/dev/null; do
  "$LOGROTATE" -f -s rot/state rot/conf || echo "logrotate failed with $?"
  n=$((n + 1))
  sleep 0.05
done
echo "$n rotations"
: > rot/DONE
)";

// rotated(s, name): the bytes of a log and of every rotated file of it, oldest first, and the
// offset in them at which each file starts. Fails the test when a rotated file is missing from
// the middle of the row or a file of another name (a backup of logrotate's) holds some of it.
struct Rotated {
  std::string bytes;
  std::vector<size_t> starts;
  int files = 0;  // the files with something in them
};
Rotated rotated(const e2e::Scratch& s, const std::string& name) {
  int last = 0;
  for (const std::string& entry : s.list()) {
    if (entry.rfind(name, 0) != 0 || entry == name) continue;
    std::string suffix = entry.substr(name.size());
    EXPECT_TRUE(std::regex_match(suffix, std::regex("\\.[1-9][0-9]*"))) << "a stray file " << entry;
    last = std::max(last, std::atoi(suffix.c_str() + 1));
  }
  Rotated all;
  for (int n = last; n >= 0; --n) {
    std::string file = n > 0 ? name + "." + std::to_string(n) : name;
    EXPECT_TRUE(n == 0 || s.exists(file)) << file << " is missing";
    std::string bytes = s.read(file);
    if (bytes.empty()) continue;
    all.starts.push_back(all.bytes.size());
    all.bytes += bytes;
    ++all.files;
  }
  return all;
}

// expectwhole(all, boundaries, what): every file of the log starts where an entry starts.
void expectwhole(const Rotated& all, const std::vector<size_t>& boundaries, const char* what) {
  for (size_t start : all.starts) {
    EXPECT_TRUE(std::binary_search(boundaries.begin(), boundaries.end(), start))
        << "a file of " << what << " starts inside an entry, at " << start;
  }
}

// baseballsite(s): a site of two teams and today's game between them, the game of scorestory(),
// with batch files that do nothing.
void baseballsite(const e2e::Scratch& s) {
  s.write("TEAMS.DAT", " T01          Tm01 A\n T02          Tm02 B\n");
  for (const char* batch : {"WIZARD.BAT", "BEEP.BAT", "NEWDAY.BAT"}) s.write(batch, "true\n");
  sports::game g = testsupport::makegame("AA", testsupport::mkdate(12, 31, 2026), 101, 1, 2);
  g.remain = -1;
  g.box = 'B';
  s.write("debug.dat", testsupport::dumpbytes({g}));
}

TEST(Rotation, NothingLostRepeatedOrSplitUnderLoad) {
  std::string logrotate = testsupport::onpath("logrotate");
  if (logrotate.empty()) {
    GTEST_SKIP() << "logrotate is not installed (scripts/install-deps installs it): no rotation";
  }
  e2e::Scratch s;
  baseballsite(s);
  for (int n = 1; n <= STORIES; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "feed/S%05d.TSN", n);
    s.write(name, scorestory(n));
  }
  // The site's own rotation file, on this directory and run as the test's user, with a row of
  // rotated files long enough for the whole run; uncompressed, so the test reads them as they
  // stand (the compression waits for the next rotation, a day later at a site, and is no part of
  // what is tested here).
  std::string conf = replaced(testsupport::slurp(ROTATION), "/srv/sports", s.dir());
  ASSERT_TRUE(contains(conf, "    rotate 14\n") && contains(conf, "    su sports sports\n"))
      << conf;
  conf = replaced(conf, "    rotate 14\n", "    rotate 1000\n");
  for (const char* line : {"    su sports sports\n", "    compress\n", "    delaycompress\n"}) {
    conf = replaced(conf, line, "");
  }
  s.write("rot/conf", conf);
  s.write("rot/rotate.sh", ROTATOR);

  e2e::Run r;
  r.program = "/bin/sh";
  r.args = {"-c", "sh rot/rotate.sh $$ >rot/ROTATE.OUT 2>&1 & exec " + e2e::bin("sports") +
                      " /Pfeed /V3600"};
  r.dir = s.dir();
  r.faketime = CLOCK;
  r.env = {{"LOGROTATE", logrotate}};
  r.input = {e2e::Keys{200, "Q", "feed/S" + tag(STORIES).substr(1) + ".TSN....reading"}};
  r.timeoutms = 120000;
  e2e::Result res = e2e::run(r);
  ASSERT_EQ(res.code, 0) << res.err;
  for (int i = 0; i < 100 && !s.exists("rot/DONE"); ++i) usleep(100000);
  std::string rotator = s.read("rot/ROTATE.OUT");
  EXPECT_FALSE(contains(rotator, "failed")) << rotator;
  EXPECT_TRUE(s.exists("rot/DONE")) << rotator;

  // LOG.LOG: every story's entry once, in order, whole, each file a run of whole entries.
  Rotated log = rotated(s, "LOG.LOG");
  std::string want;
  std::vector<size_t> entries;
  for (int n = 1; n <= STORIES; ++n) {
    entries.push_back(want.size());
    want += "\r\n" + STAMP + "\r\n" + scorestory(n) + "\r\n";
  }
  entries.push_back(want.size());
  EXPECT_TRUE(log.bytes == want) << "LOG.LOG and its rotated files do not hold every entry once";
  expectwhole(log, entries, "LOG.LOG");
  // The rotations came while the stories were taken, not only before or after.
  EXPECT_GE(log.files, 3) << rotator;

  // Flat.log: a story's trace starts with its IN PROCESS record and runs to the next story's;
  // every trace is the first one with its own mark in place of the first's.
  Rotated flat = rotated(s, "Flat.log");
  const std::string START = "\r\r\nFLAT IN PROCESS >";
  std::vector<size_t> traces;
  for (size_t at = flat.bytes.find(START); at != std::string::npos;
       at = flat.bytes.find(START, at + 1)) {
    traces.push_back(at);
  }
  ASSERT_EQ(traces.size(), static_cast<size_t>(STORIES));
  ASSERT_EQ(traces[0], 0u);
  traces.push_back(flat.bytes.size());
  std::string first = flat.bytes.substr(0, traces[1]);
  EXPECT_GT(count(first, "\r\r\nFLAT "), 20) << "no baseball trace:\n" << first;
  for (int n = 2; n <= STORIES; ++n) {
    std::string trace = flat.bytes.substr(traces[n - 1], traces[n] - traces[n - 1]);
    if (replaced(trace, tag(n), tag(1)) != first) {
      ADD_FAILURE() << "the trace of story " << n << " is not whole:\n" << trace;
      break;
    }
  }
  expectwhole(flat, traces, "Flat.log");
  EXPECT_GE(flat.files, 3) << rotator;
}

// Every log that a run of the demo site writes, the logs of the switches /L and /S among them, is
// one the rotation file names: a log left out grows until the disk is full.
TEST(Rotation, EveryLogOfARunIsRotated) {
  e2e::Scratch s;
  e2e::copydemosite(s, e2e::Stories::INFEED);
  e2e::Run r;
  r.program = "sports";
  r.args = {"/Pfeed", "/V3600", "/L", "/S"};
  r.dir = s.dir();
  r.faketime = "@2026-05-14 10:30:00";
  const char* path = std::getenv("PATH");
  r.env = {{"PATH", std::string(TEST_BIN_DIR) + ":" + (path ? path : "/usr/bin:/bin")}};
  r.input = {e2e::Keys{0, "B"}, e2e::Keys{300, "Q", "feed/22NFLWX.TSN....reading"}};
  e2e::Result res = e2e::run(r);
  ASSERT_EQ(res.code, 0) << res.err;
  EXPECT_TRUE(s.exists("NEWLINES.LOG"));
  const std::string conf = testsupport::slurp(ROTATION);
  int logs = 0;
  for (const std::string& name : s.list()) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() < 4 || upper.substr(upper.size() - 4) != ".LOG") continue;
    ++logs;
    EXPECT_TRUE(contains(conf, "/srv/sports/" + name + " /srv/sports/*/" + name + "\n"))
        << name << " is not rotated";
  }
  EXPECT_GE(logs, 10);
}

// B_PBP.OUT is a page of the day, not a log: the demo site's NEWDAY.BAT moves yesterday's aside
// to B_PBP.OLD at the new day, and the day's first play starts the page anew under its headline.
TEST(Rotation, TheNewDayStartsThePlayByPlayAfresh) {
  e2e::Scratch s;
  baseballsite(s);
  s.write("NEWDAY.BAT", testsupport::slurp(e2e::DEMOSITE + "/NEWDAY.BAT"));
  const std::string yesterday = "BASEBALL\n     Play-By-Play\n*Tm01-Tm02 (T9)\nA walk-off.\n";
  s.write("B_PBP.OUT", yesterday);
  s.write("B_PBP.OLD", "the day before\n");
  e2e::Run newday;
  newday.program = "sports";
  newday.args = {"/Pfeed", "/V3600"};
  newday.dir = s.dir();
  newday.faketime = "@2026-12-31 05:59:58";
  newday.input = {e2e::Keys{300, "Q", "Starting a new day!"}};
  e2e::Result r = e2e::run(newday);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(count(s.read("NEWDAY.LOG"), "new day 20261231 at "), 1);
  EXPECT_FALSE(s.exists("B_PBP.OUT"));
  EXPECT_EQ(s.read("B_PBP.OLD"), yesterday);

  s.write("feed/S00001.TSN", scorestory(1));
  e2e::Run play = newday;
  play.faketime = "2026-12-31 06:05:00";
  play.input = {e2e::Keys{300, "Q", "feed/S00001.TSN....reading"}};
  r = e2e::run(play);
  ASSERT_EQ(r.code, 0) << r.err;
  std::string page = s.read("B_PBP.OUT");
  EXPECT_EQ(page.rfind("BASEBALL\n     Play-By-Play\n*Tm01-Tm02 (T7)\n", 0), 0u) << page;
  EXPECT_FALSE(contains(page, "walk-off")) << page;
  EXPECT_EQ(s.read("B_PBP.OLD"), yesterday);
}

}  // namespace
