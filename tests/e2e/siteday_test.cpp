// siteday_test.cpp: a whole day of the demo site, end to end.
//
// The demo site of examples/site runs a simulated Thursday from 05:59 to 15:01 on a clock 240
// times as fast as the real one (about two and a half minutes). Its wire receiver
// (day/FEED.SH) drops the stories of day/SCHEDULE into the feed directory at their times, its
// WIZARD.BAT fetches an odds card whose lines move at noon, and its BEEP.BAT chains the batch-file
// tools: ARCHPICK picks changed box pages, PAGEPACK makes paging packets of them in outbox/,
// TICKGATE, CLOCKHIT and WEEKPICK gate the announcements that ROWCYCLE rotates and the score board.
// `sports` is stopped with SIGTERM shortly before noon and started again on the same clock.
//
// The day runs once, in SetUpTestSuite, and each test below checks one side of what it left; the
// file is one CTest test (tests/CMakeLists.txt), so the day is not run again for every check.
//
// Every process of the day reads one clock, which the test moves itself (SiteClock): a file in
// faketime's form that its library, preloaded on every process, reads on each call. It runs 240
// times as fast as the real clock, except while `sports` is in a beep cycle or the new day's
// batch file: from the console's "Getting wizard file..." or "Starting a new day!" to the next
// status line it runs at the real speed, as on a site, where a cycle takes a second or two of
// its minute. So BEEP.BAT's TICKGATE and CLOCKHIT see the minute of the beep however long a busy
// machine takes over the cycle, and the feeder, the batch files and their `date` share the time
// of `sports`. The checks never depend on how fast the machine is: the turn of every beep cycle is
// read from the status that `sports` sends a service manager (a socket of the test's in the site,
// NOTIFY_SOCKET: "last beep HH:MM:SS", the clock of that turn), other turns from the status lines
// it prints after other output (a story, a cycle), and a beep window the loop happened not to
// turn in (the window lasts 42 ms of real time) asks for nothing.
//
// Other CTest entries run this same day in another setting, named by the environment:
//   SITEDAY_BIN=dir    the eight programs are taken from dir instead of the build's bin directory,
//                      and every process of the day has PATH=dir:/usr/bin:/bin;
//   SITEDAY_SITE=dir   the site directory copied for the day instead of examples/site (laid out
//                      as it is: the batch files, TEAMS.DAT, ANNOUNCE.TXT, stories/ and day/);
//   SITEDAY_WRAP=cmd   a command line, split on blanks, put in front of each process the test
//                      launches (`sports` with the wire receiver, and `sports` again): say, a
//                      script that enters a mount namespace. It must run the command it is given
//                      with its arguments, keep standard input and output, keep the process id
//                      namespace (the test signals the receiver by its pid) and let SIGTERM reach
//                      `sports` (exec it). A first word without a slash is looked up on the PATH.
// Without them the day runs the build's programs on the demo site, as it always has.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sports/core/game.h"
#include "tests/support/datagrams.h"
#include "tests/support/harness.h"
#include "tests/support/games.h"
#include "tests/support/packet.h"
#include "tests/support/scratch.h"
#include "tests/support/text.h"

namespace {

namespace fs = std::filesystem;
using sports::game;

constexpr int SPEED = 240;          // site seconds per real second
constexpr int INTERVAL = 300;       // the site's beep interval, /V300
constexpr int DAYSTART = 5 * 3600 + 59 * 60;   // 05:59:00, the first run starts
constexpr int RESTART = 11 * 3600 + 58 * 60;   // 11:58:00, the first run is stopped
constexpr int DAYEND = 15 * 3600 + 60;         // 15:01:00, the second run is stopped
constexpr int NOON = 12 * 3600;
constexpr double MAXSTEP = 5;       // the most site seconds the clock moves at one tick

const std::string FIRSTRUN =
    "sh day/FEED.SH stories feed >FEED.LOG 2>&1 & echo $! >FEED.PID; exec sports /Pfeed /V300";
const std::string SECONDRUN = "exec sports /Pfeed /V300";

// The setting of the day: where the programs come from, which site is copied, and what goes in
// front of each launched process (see the top of the file).
struct Setting {
  std::string path;                // PATH of every process of the day
  std::string site;                // the site directory copied for the day
  std::vector<std::string> wrap;   // the words put in front of each launched process
};

// setting(): the day's setting from SITEDAY_BIN, SITEDAY_SITE and SITEDAY_WRAP; the build's
// programs on the demo site with the test's own PATH behind them when none is set.
Setting setting() {
  Setting st;
  if (const char* dir = std::getenv("SITEDAY_BIN"); dir && *dir) {
    st.path = std::string(dir) + ":/usr/bin:/bin";
  } else {
    const char* path = std::getenv("PATH");
    st.path = std::string(TEST_BIN_DIR) + ":" + (path ? path : "/usr/bin:/bin");
  }
  const char* site = std::getenv("SITEDAY_SITE");
  st.site = site && *site ? site : e2e::DEMOSITE;
  if (const char* wrap = std::getenv("SITEDAY_WRAP")) {
    std::istringstream words(wrap);
    for (std::string w; words >> w;) st.wrap.push_back(w);
  }
  return st;
}

// hms(text): the second of the day of "HH:MM:SS" (the hour may be blank-padded); -1 if it is none.
int hms(const std::string& text) {
  unsigned h, m, s;
  if (std::sscanf(text.c_str(), "%u:%u:%u", &h, &m, &s) != 3 || h > 23 || m > 59 || s > 59) {
    return -1;
  }
  return static_cast<int>(h * 3600 + m * 60 + s);
}

// clock(second): the second of the day as "HH:MM:SS", for messages.
std::string clock(int second) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
  return buf;
}

using testsupport::contains;
using testsupport::count;
using testsupport::splitlines;

// What one run of `sports` showed: the second of every turn it printed a status line for, and the
// second of the turn of every beep cycle (from what it told its service manager).
struct Console {
  std::set<int> turns;
  std::vector<int> beeps;
};

const std::string STATUS = "+ - Quit Shell Beep Prune View Refresh Modify Del Add Kill Ftp ? - ";

// The texts with which `sports` starts the work of a batch file: a beep cycle (WIZARD.BAT, the
// pages, BEEP.BAT) and the new day (NEWDAY.BAT). The next status line ends it.
const std::vector<std::string> BATCHSTARTS = {"Getting wizard file...\r\n", "Starting a new day!"};

// Where the console of one run has been read to, and whether `sports` is in a batch file's work.
struct ConsoleWatch {
  size_t read = 0;
  bool inbatch = false;

  // update(out): reads what came to the console since the last call.
  void update(const std::string& out) {
    for (;;) {
      size_t at = std::string::npos, len = 0, longest = STATUS.size();
      if (inbatch) {
        at = out.find(STATUS, read);
        len = STATUS.size();
      } else {
        for (const std::string& start : BATCHSTARTS) {
          longest = std::max(longest, start.size());
          size_t found = out.find(start, read);
          if (found < at) at = found, len = start.size();
        }
      }
      if (at == std::string::npos) {
        // A text cut in two by a read is found whole on the next call.
        if (out.size() >= longest) read = std::max(read, out.size() - longest + 1);
        return;
      }
      inbatch = !inbatch;
      read = at + len;
    }
  }
};

// The site's clock: the file every process of the day reads its time from, and the test moves.
class SiteClock {
 public:
  // SiteClock(second): the clock standing at that second of the day.
  explicit SiteClock(int second) : second_(second), last_(std::chrono::steady_clock::now()) {
    write();
  }
  // file(): the clock file, for Run::clockfile.
  std::string file() const { return dir_.path("CLOCK"); }
  // now(): the second of the day the site sees.
  int now() const { return static_cast<int>(second_); }
  // advance(inbatch): moves the clock on by the real time since the last call, SPEED times as
  // fast unless a batch file's work is under way, and never more than MAXSTEP at once (so a test
  // process that a busy machine held up cannot make the clock jump a beep window). Returns now().
  int advance(bool inbatch) {
    auto t = std::chrono::steady_clock::now();
    double real = std::chrono::duration<double>(t - last_).count();
    last_ = t;
    second_ += std::min(real * (inbatch ? 1 : SPEED), MAXSTEP);
    if (now() != written_) write();
    return now();
  }

 private:
  // write(): the file shows now(), put in place whole so that no process reads half of it.
  void write() {
    written_ = now();
    char text[64];
    std::snprintf(text, sizeof text, "2026-05-14 %02d:%02d:%02d x%d\n", written_ / 3600,
                  written_ / 60 % 60, written_ % 60, SPEED);
    dir_.write("CLOCK.NEW", text);
    fs::rename(dir_.path("CLOCK.NEW"), dir_.path("CLOCK"));
  }

  e2e::Scratch dir_;
  double second_;
  int written_ = -1;
  std::chrono::steady_clock::time_point last_;
};

// What one run of `sports` printed, and what it told the service manager (every datagram, in
// order).
struct Launched {
  e2e::Result result;
  std::vector<std::string> notices;
};

// readconsole(run): the turns of one run's standard output and its beep cycles: a STATUS= notice
// whose "last beep" differs from the one before names the turn of a new cycle. A cycle on the
// console that no notice told of counts at second -1, which no window holds.
Console readconsole(const Launched& run) {
  Console c;
  const std::string& out = run.result.out;
  for (size_t status = out.find(STATUS); status != std::string::npos;
       status = out.find(STATUS, status + 1)) {
    int second = hms(out.substr(status + STATUS.size(), 8));
    if (second >= 0) c.turns.insert(second);
  }
  const std::string lastbeep = "last beep ";
  std::string last = "none";
  for (const std::string& notice : run.notices) {
    size_t at = notice.find(lastbeep);
    if (notice.find("STATUS=") == std::string::npos || at == std::string::npos) continue;
    size_t from = at + lastbeep.size();
    std::string beep = notice.substr(from, notice.find(',', from) - from);  // "none" at the start
    if (beep == last) continue;
    last = beep;
    c.beeps.push_back(hms(beep));
  }
  auto cycles = static_cast<size_t>(count(out, "Getting wizard file...\r\n"));
  while (c.beeps.size() < cycles) c.beeps.push_back(-1);
  return c;
}

// The site after its day: the two runs' results and the table as the first run left it.
struct Day {
  e2e::Scratch s;
  SiteClock clock{DAYSTART};
  Launched first, second;
  int secondstart = 0;   // the second of the day at which the second run started
  std::string middump;   // debug.dat between the runs
  bool feederended = false;
};

// copysite(s): the demo site in s, its stories beside it and an empty feed directory.
void copysite(const e2e::Scratch& s) {
  e2e::copydemosite(s, e2e::Stories::ASIS, setting().site);
}

// launch(s, script, clock, until): runs the script with /bin/sh in the site (behind the setting's
// wrapper, with its PATH) on the site's clock, moving it, until SIGTERM once it shows the second
// `until`, with a service manager's socket in the site listening to `sports`.
Launched launch(const e2e::Scratch& s, const std::string& script, SiteClock& clock, int until) {
  Setting st = setting();
  e2e::Run r;
  if (st.wrap.empty()) {
    r.program = "/bin/sh";
  } else {
    // env finds a wrapper named without a directory on the day's PATH.
    r.program = "/usr/bin/env";
    r.args = st.wrap;
    r.args.push_back("/bin/sh");
  }
  r.args.insert(r.args.end(), {"-c", script});
  r.dir = s.dir();
  r.clockfile = clock.file();
  r.env = {// The steady clock as it is: the grace a batch file gets at a stop is five seconds of
           // it, not five of the site's (21 ms).
           {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
           // A file's times as they stand: faked, they drift with the fast clock, and no file
           // would ever match the delivered mark that ARCHPICK leaves on it.
           {"NO_FAKE_STAT", "1"},
           {"PATH", st.path},
           {"NOTIFY_SOCKET", s.path("notify")}};
  r.keepstdin = true;
  Launched run;
  testsupport::Listener manager(s.path("notify"));
  auto listen = [&] {
    for (std::string& notice : manager.received()) run.notices.push_back(std::move(notice));
  };
  ConsoleWatch console;
  r.tick = [&](const std::string& out) {
    console.update(out);
    listen();  // taken as they come, so the socket's queue never fills
    return clock.advance(console.inbatch) >= until;
  };
  // The run stops by the site's clock; this is the backstop of a run that never gets there.
  r.timeoutms = (until - clock.now()) * 3000 / SPEED + 60000;
  run.result = e2e::run(r);
  listen();
  return run;
}

// feederdone(s): waits until the wire receiver of the first run has ended (it ends by itself once
// the last story is delivered); ends it and returns false when it has not within ten seconds.
bool feederdone(const e2e::Scratch& s) {
  pid_t pid = std::atoi(s.read("FEED.PID").c_str());
  if (pid <= 0) return false;
  for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i) usleep(100000);
  if (kill(pid, 0) != 0) return true;
  kill(pid, SIGTERM);
  return false;
}

// The team number of a code: its line in TEAMS.DAT, counted from 1.
int16_t team(const e2e::Scratch& s, const std::string& code) {
  std::vector<std::string> rows = splitlines(s.read("TEAMS.DAT"));
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].compare(1, 3, code) == 0) return static_cast<int16_t>(i + 1);
  }
  return -1;
}

// The game between two teams in a dump, or null.
const game* findteams(const std::vector<game>& gs, int16_t visit, int16_t home) {
  for (const game& g : gs) {
    if (g.visitteam == visit && g.hometeam == home) return &g;
  }
  return nullptr;
}

// value(l): the text of a line value, without its padding.
std::string value(const sports::line& l) { return std::string(l.value, strnlen(l.value, 8)); }

// One packet of the outbox: its number, the page it was made from, and the second of the day of
// the beep that made it.
struct Packet {
  int number = 0;
  std::string name;   // the page file's name
  std::string page;   // the page as it was packed
  int beep = -1;
};

class SiteDay : public ::testing::Test {
 protected:
  // The day runs once for all the checks below, which read what it left.
  static void SetUpTestSuite() {
    day = new Day;
    copysite(day->s);
    // A game of the day before, to be pruned at 15:00.
    game old = testsupport::makegame("AD", testsupport::mkdate(5, 13, 2026), 77, 1, 2);
    day->s.write("debug.dat", testsupport::dumpbytes({old}));

    day->first = launch(day->s, FIRSTRUN, day->clock, RESTART);
    day->middump = day->s.read("debug.dat");
    day->secondstart = day->clock.now();
    day->second = launch(day->s, SECONDRUN, day->clock, DAYEND);
    day->feederended = feederdone(day->s);
  }
  // SITEDAY_KEEP=dir keeps a copy of the site after its day there, to be looked at.
  static void TearDownTestSuite() {
    if (const char* keep = std::getenv("SITEDAY_KEEP")) {
      fs::copy(day->s.dir(), keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      testsupport::spit(fs::path(keep) / "RUN1.OUT", day->first.result.out);
      testsupport::spit(fs::path(keep) / "RUN2.OUT", day->second.result.out);
    }
    delete day;
    day = nullptr;
  }
  // beepcycles(): the second of the turn of every beep cycle of both runs, in order.
  static std::vector<int> beepcycles() {
    std::vector<int> beeps = readconsole(day->first).beeps;
    for (int second : readconsole(day->second).beeps) beeps.push_back(second);
    return beeps;
  }
  // packets(): every packet of the outbox, in order, each checked for its frame on the way.
  static std::vector<Packet> packets() {
    std::vector<std::pair<int, int>> beeps;  // (second, last packet number by then)
    for (const std::string& row : splitlines(day->s.read("BEEP.LOG"))) {
      beeps.push_back({hms(row.substr(0, 8)), std::atoi(row.substr(row.rfind(' ') + 1).c_str())});
    }
    std::vector<Packet> all;
    for (const std::string& name : day->s.list("outbox")) {
      if (name.size() < 7 || name[5] != '.' || name.substr(6) == "PKT") continue;
      Packet p;
      p.number = std::atoi(name.substr(0, 5).c_str());
      p.name = name.substr(6);
      p.page = day->s.read("outbox/" + name);
      for (const auto& [second, last] : beeps) {
        if (last >= p.number) {
          p.beep = second;
          break;
        }
      }
      all.push_back(p);
    }
    return all;
  }

  static Day* day;
};

Day* SiteDay::day = nullptr;

// Both runs end as Q ends a run: the table dumped, "Goodbye.", exit code 0; every story of the
// schedule was taken and none of them or of the odds rows was refused.
TEST_F(SiteDay, BothRunsEndCleanlyAndEveryStoryIsTaken) {
  for (const e2e::Result* r : {&day->first.result, &day->second.result}) {
    EXPECT_FALSE(r->timedout);
    EXPECT_EQ(r->code, 0) << r->err;
    EXPECT_TRUE(contains(r->out, "\n\rGoodbye.\n\r"));
    // In the sanitized build every program of the day reports a leak, a bad access or undefined
    // behaviour here; the tools' exit codes go unseen by BEEP.BAT, their error output does not.
    // (A leak under faketime's library aborts the leak report with the futex message.)
    for (const char* report : {"Sanitizer", "runtime error", "futex facility"}) {
      EXPECT_FALSE(contains(r->err, report)) << r->err;
    }
  }
  EXPECT_TRUE(day->feederended) << "the wire receiver was still running at the end of the day";
  EXPECT_EQ(day->s.list("feed"), std::vector<std::string>{"DONE"});
  std::string log = day->s.read("LOG.LOG");
  for (const std::string& row : splitlines(day->s.read("day/SCHEDULE"))) {
    if (row.empty() || row[0] == '#') continue;
    std::string story = day->s.read("stories/" + row.substr(6));
    std::string slug = story.substr(0, story.find('\r'));
    EXPECT_TRUE(contains(log, slug)) << slug << " is not in LOG.LOG";
  }
  std::string errors = day->s.read("ERRORS.LOG");
  for (const char* refusal : {"Bad wizardrow", "Bad sport type", "Bad date", "Bad time",
                              "Too many games", "Could not", "Couldn't"}) {
    EXPECT_FALSE(contains(errors, refusal)) << refusal << "\n" << errors;
  }
}

// The new-day actions run once, at 06:00, in the first run, and NEWDAY.BAT gets the date; the
// second run, started after 06:00, does not run them again.
TEST_F(SiteDay, TheNewDayComesOnceWithItsDate) {
  EXPECT_EQ(count(day->first.result.out, "\n\rStarting a new day!\n\r"), 1);
  EXPECT_EQ(count(day->second.result.out, "Starting a new day!"), 0);
  std::vector<std::string> calls = splitlines(day->s.read("NEWDAY.LOG"));
  ASSERT_EQ(calls.size(), 1u) << day->s.read("NEWDAY.LOG");
  EXPECT_EQ(calls[0].rfind("new day 20260514 at 2026-05-14 06:00:", 0), 0u) << calls[0];
}

// Pruning runs once, at 15:00 in the second run: the game of the day before is in the table the
// first run left and in DEBUG.PRU, and gone from the last debug.dat.
TEST_F(SiteDay, PruningRunsOnceAndTakesYesterdaysGame) {
  EXPECT_EQ(count(day->first.result.out, "Pruning!"), 0);
  EXPECT_EQ(count(day->second.result.out, "\n\rPruning!\n\r"), 1);
  auto hasold = [](const std::vector<game>& gs) {
    return std::any_of(gs.begin(), gs.end(), [](const game& g) {
      return std::memcmp(g.sport, "AD", 2) == 0 && g.seq == 77 && g.day.da_day == 13;
    });
  };
  EXPECT_TRUE(hasold(testsupport::readdump(day->middump)));
  EXPECT_TRUE(hasold(testsupport::readdump(day->s.read("DEBUG.PRU"))));
  std::vector<game> last = testsupport::readdump(day->s.read("debug.dat"));
  EXPECT_FALSE(last.empty());
  EXPECT_FALSE(hasold(last));
}

// One beep cycle per beep window: every cycle's turn lies in the first ten seconds of a 300-second
// slice, no slice has two, and a slice in whose window the loop turned has one. WIZARD.BAT and
// BEEP.BAT ran once a cycle on the clock that `sports` had (their `date` shares it), within the
// minute of the cycle's turn.
TEST_F(SiteDay, OneBeepCyclePerBeepWindow) {
  std::vector<int> beeps;
  std::set<int> windowsturned;
  int windows = 0;
  for (const auto& [r, from, to] : {std::tuple{&day->first, DAYSTART, RESTART},
                                    std::tuple{&day->second, day->secondstart, DAYEND}}) {
    Console c = readconsole(*r);
    for (int second : c.beeps) {
      EXPECT_LT(second % INTERVAL, 10) << "a beep cycle outside a window, at " << clock(second);
      beeps.push_back(second);
    }
    for (int second : c.turns) {
      if (second % INTERVAL < 10) windowsturned.insert(second / INTERVAL);
    }
    windows += (to - 10) / INTERVAL - (from + INTERVAL - 1) / INTERVAL + 1;
  }
  std::set<int> beepwindows;
  for (int second : beeps) {
    EXPECT_TRUE(beepwindows.insert(second / INTERVAL).second)
        << "two beep cycles in the window of " << clock(second / INTERVAL * INTERVAL);
  }
  for (int w : windowsturned) {
    EXPECT_TRUE(beepwindows.count(w)) << "no beep cycle in the window of " << clock(w * INTERVAL);
  }
  // The loop wakes at the start of every window; only a machine stalled for most of it misses it.
  EXPECT_GE(beepwindows.size() * 4, static_cast<size_t>(windows) * 3)
      << beepwindows.size() << " of " << windows << " windows had their beep";

  std::vector<std::string> fetches = splitlines(day->s.read("WIZARD.LOG"));
  std::vector<std::string> sends = splitlines(day->s.read("BEEP.LOG"));
  ASSERT_EQ(fetches.size(), beeps.size());
  ASSERT_EQ(sends.size(), beeps.size());
  std::sort(beeps.begin(), beeps.end());
  for (size_t i = 0; i < beeps.size(); ++i) {
    int fetched = hms(fetches[i].substr(0, 8));
    int sent = hms(sends[i].substr(0, 8));
    // The batch files run right after the turn, one after the other, on the clock at its real
    // speed: a cycle takes seconds of the site's time, not the minutes it would take on the fast
    // clock when a busy machine runs the sanitized build.
    EXPECT_GE(fetched, beeps[i]) << fetches[i];
    EXPECT_EQ(fetched / 60, beeps[i] / 60) << fetches[i] << " for the beep at " << clock(beeps[i]);
    EXPECT_GE(sent, fetched) << sends[i];
    EXPECT_EQ(sent / 60, beeps[i] / 60) << sends[i] << " for the beep at " << clock(beeps[i]);
    EXPECT_TRUE(contains(fetches[i], fetched < NOON ? "ODDS.SAMPLE" : "ODDS.LATE")) << fetches[i];
  }
}

// Every packet in the outbox is well framed (SOH, its header, STX, the data, ETB, ETX, the CRC-16
// of all that, low byte first) and its data is the page it was made from.
TEST_F(SiteDay, EveryPacketIsWellFramedAndHoldsItsPage) {
  std::vector<Packet> all = packets();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(std::to_string(all.size()) + "\n", day->s.read("outbox/SEQ"));
  for (const Packet& p : all) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.PKT", p.number);
    std::string pkt = day->s.read(std::string("outbox/") + name);
    char header[16];
    std::snprintf(header, sizeof header, "000102000%03d", p.number % 1000);
    EXPECT_EQ(pkt, testsupport::packet(header, "", testsupport::escaped(p.page), false)) << name;
    EXPECT_GE(p.beep, 0) << name << " was made by no beep in BEEP.LOG";
  }
}

// ARCHPICK sends the box pages round by round, three a beep; the announcements go out with every
// beep of a quarter hour, each line of ANNOUNCE.TXT in turn, and the score board with the beep of
// 13:00.
TEST_F(SiteDay, TheToolsGateTheirPages) {
  std::vector<Packet> all = packets();
  std::set<std::string> boxes;
  std::vector<std::string> announcements;
  int scoreboards = 0;
  for (const Packet& p : all) {
    int window = p.beep / INTERVAL * INTERVAL;
    if (p.name == "B_ANNC.OUT") {
      EXPECT_EQ(window / 60 % 15, 0) << "an announcement at " << clock(p.beep);
      announcements.push_back(p.page);
    } else if (p.name == "B_SCORE.OUT") {
      EXPECT_EQ(window, 13 * 3600) << "the score board at " << clock(p.beep);
      ++scoreboards;
    } else {
      EXPECT_EQ(p.name.rfind("BOX", 0), 0u) << p.name;
      boxes.insert(p.name);
    }
  }
  EXPECT_GE(boxes.size(), 10u) << "ARCHPICK does not go round the box pages";
  // TICKGATE fires (it says so in SEND.LOG) in every beep cycle of a quarter hour's window and in
  // no other, and each time one announcement goes out; CLOCKHIT sees 13:00 in the cycle of that
  // window. (A window the loop did not turn in has no cycle, and asks for nothing.)
  int quarters = 0, ones = 0;
  for (int second : beepcycles()) {
    quarters += second / INTERVAL * INTERVAL / 60 % 15 == 0;
    ones += second / INTERVAL * INTERVAL == 13 * 3600;
  }
  std::string sent = day->s.read("SEND.LOG");
  EXPECT_GT(quarters, 0);
  EXPECT_EQ(count(sent, "Triggered!"), quarters);
  EXPECT_EQ(static_cast<int>(announcements.size()), quarters);
  EXPECT_EQ(count(sent, "Now 13:00. 13:00?"), ones);
  EXPECT_EQ(scoreboards, ones);
  std::vector<std::string> lines = splitlines(day->s.read("ANNOUNCE.TXT"));
  ASSERT_GE(lines.size(), 2u);
  for (size_t i = 0; i < announcements.size(); ++i) {
    EXPECT_EQ(announcements[i], lines[i % lines.size()]) << i;
  }
}

// The pages show what the odds said at the time of each beep. Ravenport at Lake Marlow (901) is
// on the box pages with its opening line and CRIS's: the money line on Lake Marlow opens at -135
// and stays there all morning; from the noon fetch on CRIS has it at -148, and the total has gone
// from 8 over to 8 under. (The basic lists from BOX200 on are written at 06:30 and 12:45 only, so
// they are left out here.)
TEST_F(SiteDay, PagesShowTheOddsOfTheirBeep) {
  int morning = 0, afternoon = 0;
  for (const Packet& p : packets()) {
    if (p.name.size() != 9 || p.name.rfind("BOX", 0) != 0) continue;
    std::vector<std::string> rows = splitlines(p.page);
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
      if (rows[i].rfind("901", 0) != 0) continue;
      std::string pair = rows[i] + "|" + rows[i + 1];
      SCOPED_TRACE(p.name + " at " + clock(p.beep) + ": " + pair);
      EXPECT_TRUE(contains(rows[i + 1], "Marl"));
      std::string money = p.beep < NOON ? "-135" : "-148";
      EXPECT_EQ(rows[i + 1].substr(rows[i + 1].size() - 4), money);
      EXPECT_TRUE(contains(rows[i], p.beep < NOON ? "8o" : "8u"));
      EXPECT_FALSE(contains(pair, p.beep < NOON ? "-148" : "8o   8o"));
      ++(p.beep < NOON ? morning : afternoon);
    }
  }
  EXPECT_GT(morning, 0);
  EXPECT_GT(afternoon, 0);
  // The table holds the late lines of all four sportsbooks and the opening line.
  std::vector<game> last = testsupport::readdump(day->s.read("debug.dat"));
  const game* g = findteams(last, team(day->s, "RVP"), team(day->s, "LKM"));
  ASSERT_NE(g, nullptr);
  std::multiset<std::string> books;
  for (const sports::linepair& pair : g->lines) books.insert(value(pair.homeline));
  EXPECT_EQ(books, (std::multiset<std::string>{"-145", "-148", "-150", "-152"}));
  EXPECT_EQ(value(g->openline.homeline), "-135");
}

// The pages show what the stories said at the time of each beep. The CFL game that the 09:00
// story made (Timberline at Prairie Hollow, 10-17 in the second quarter) starts out with that
// story's scores, which are no news for the ticker: it is on the score board of 13:00, with the
// Ravenport game that the 12:30 story put in the top of the seventh, and off the ticker until the
// final at 14:30 (24-31), which the next ticker shows.
TEST_F(SiteDay, PagesShowTheScoresOfTheirBeep) {
  constexpr int FINAL = 14 * 3600 + 30 * 60;
  int finals = 0;
  for (const Packet& p : packets()) {
    SCOPED_TRACE(p.name + " at " + clock(p.beep));
    if (p.name == "B_SCORE.OUT") {
      EXPECT_TRUE(contains(p.page, "*CFL\nQ2 Timb10 Prai17 4m\n")) << p.page;
      EXPECT_TRUE(contains(p.page, "*MLB\n T7?Rave 2 Marl 1\n")) << p.page;
      continue;
    }
    std::vector<std::string> rows = splitlines(p.page);
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
      if (!contains(rows[i], "Timb")) continue;
      EXPECT_GE(p.beep, FINAL);
      EXPECT_EQ(rows[i] + "|" + rows[i + 1], "000 -Timb 24|FNL  Prai 31");
      ++finals;
    }
  }
  EXPECT_GT(finals, 0);
}

// The story pages are written as their stories arrive, on the site's clock: the weather of 08:00
// and 14:55, the injuries of the morning, and the briefs of 14:15 that replaced those of 06:10.
TEST_F(SiteDay, StoryPagesCarryTheTimesOfTheirStories) {
  auto heading = [](const std::string& page) {
    std::vector<std::string> rows = splitlines(page);
    return rows.size() < 2 ? std::string() : rows[0] + "|" + rows[1];
  };
  EXPECT_EQ(heading(day->s.read("B_WEATH.A01")), "BASEBALL|    Weather-8am");
  EXPECT_EQ(heading(day->s.read("B_WEATH.B01")), "NFL FOOTBALL|    Weather-2pm");
  for (const char* page : {"B_INJURY.C01", "B_INJURY.Y01", "B_INJURY.Z01"}) {
    EXPECT_TRUE(contains(heading(day->s.read(page)), "|  Thursday Injuries")) << page;
  }
  // The receiver looks every half minute, and the beep cycle of 14:15 holds up the loop, so the
  // briefs may be taken some minutes after 14:15, but before the next beep window.
  std::string briefs = heading(day->s.read("B_NEWS.000"));
  unsigned minute = 99;
  EXPECT_EQ(std::sscanf(briefs.c_str(), "BASEBALL|  Brief #1, 2:%uPM", &minute), 1) << briefs;
  EXPECT_TRUE(minute >= 15 && minute < 20) << briefs;
  EXPECT_TRUE(day->s.exists("B_NEWS.003"));
  EXPECT_TRUE(contains(day->s.read("B_PBP.OUT"), "Play-By-Play"));
}

// The restart keeps the table and goes on: every game of today that the first run left is in the
// last table, the games that the score stories made in the morning among them, now with the final
// scores that the afternoon stories brought.
TEST_F(SiteDay, TheRestartKeepsTheTableAndGoesOn) {
  std::vector<game> mid = testsupport::readdump(day->middump);
  std::vector<game> last = testsupport::readdump(day->s.read("debug.dat"));
  for (const game& g : mid) {
    if (g.day.da_day != 14) continue;
    EXPECT_NE(findteams(last, g.visitteam, g.hometeam), nullptr)
        << std::string(g.sport, 2) << " " << g.seq << " was lost";
  }
  struct Expect {
    const char* sport;
    const char* visit;
    const char* home;
    int midvisit, midhome, lastvisit, lasthome;
    bool final;
  };
  for (const Expect& e : {Expect{"AJ", "TML", "PRH", 10, 17, 24, 31, true},
                          Expect{"BU", "SKH", "RVB", 88, 79, 88, 79, true},
                          Expect{"AI", "RKP", "SDV", 41, 44, 41, 44, false}}) {
    SCOPED_TRACE(e.sport);
    int16_t v = team(day->s, e.visit), h = team(day->s, e.home);
    const game* m = findteams(mid, v, h);
    const game* l = findteams(last, v, h);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(std::string(m->sport, 2), e.sport);
    EXPECT_EQ(m->visitscore, e.midvisit);
    EXPECT_EQ(m->homescore, e.midhome);
    EXPECT_EQ(l->visitscore, e.lastvisit);
    EXPECT_EQ(l->homescore, e.lasthome);
    EXPECT_EQ(l->status >= 96, e.final) << l->status;
  }
}

}  // namespace
