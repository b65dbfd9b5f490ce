// service_test.cpp: `sports` run the way a service manager runs it.
//
// Standard input at its end from the start, standard output a pipe, SIGTERM to stop it. Idle, it
// writes its status line only after other output; with NOTIFY_SOCKET set it tells a socket of
// the test's own that it is ready, that it lives, how it fares and that it stops, and it beeps in
// the first second of a beep window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/datagrams.h"
#include "tests/support/text.h"

namespace {

const std::string STATUSLINE =
    "+ - Quit Shell Beep Prune View Refresh Modify Del Add Kill Ftp ? - ";

// A site with a team file, a feed directory (watched, so the loop wakes for nothing but what it
// waits for: an unwatched one is searched every second, which would hide a late wake-up) and
// batch files that do nothing but, for BEEP.BAT, note whether the notify socket reached it.
void site(const e2e::Scratch& s) {
  std::filesystem::create_directory(s.path("feed"));
  s.write("TEAMS.DAT", " NYY          Yank A\n BOS          Bost A\n");
  s.write("WIZARD.BAT", "true\n");
  s.write("BEEP.BAT", "echo \"${NOTIFY_SOCKET-unset}\" > BEEPENV.LOG\n");
  s.write("NEWDAY.BAT", "true\n");
}

// statuslines(out): the status lines in the console output, in order.
std::vector<std::string> statuslines(const std::string& out) {
  std::vector<std::string> lines;
  for (size_t at = out.find(STATUSLINE); at != std::string::npos;
       at = out.find(STATUSLINE, at + 1)) {
    lines.push_back(out.substr(at, out.find('\r', at) + 1 - at));
  }
  return lines;
}

e2e::Result runservice(const e2e::Scratch& s, int ms, const std::string& clock,
                       std::vector<std::pair<std::string, std::string>> env = {},
                       std::function<bool(const std::string&)> tick = {}) {
  e2e::Run r;
  r.program = "sports";
  r.args = {"/Pfeed", "/V3600"};
  r.dir = s.dir();
  r.faketime = clock;
  r.termafterms = ms;
  r.env = std::move(env);
  r.tick = std::move(tick);
  return e2e::run(r);
}

// Three idle seconds into a pipe: the status line once after the start's output, and once more
// after the story that comes half way through the second second, each with the clock of its
// turn; none while the clock alone moves.
TEST(Service, IdleStatusLineOnlyAfterOtherOutput) {
  e2e::Scratch s;
  site(s);
  auto start = std::chrono::steady_clock::now();
  bool dropped = false;
  auto drop = [&](const std::string&) {
    if (!dropped && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1500)) {
      s.write("feed/01STORY.TSN", "BC-AZH;NOTES\r\rNothing to see.\r");
      dropped = true;
    }
    return false;
  };
  e2e::Result r = runservice(s, 3000, "@2026-05-14 10:30:20", {}, drop);
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> lines = statuslines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_EQ(lines[0], STATUSLINE + "10:30:20\r");
  EXPECT_NE(lines[1], lines[0]);  // the story came a second or more later
  const std::string taken = "feed/01STORY.TSN....reading...closing...deleting...done.\r\n";
  EXPECT_TRUE(testsupport::contains(r.out, taken + lines[1] + "\n\rGoodbye.\n\r")) << r.out;
}

// READY first, once the tables are loaded; a sign of life at most once a second, and with a
// watchdog of two seconds at least every second, with the status when it changed (the story
// taken, the beep of the first turn); STOPPING last. The batch files never see the socket.
TEST(Service, NotifyProtocolReachesTheManager) {
  e2e::Scratch s;
  site(s);
  s.write("feed/01STORY.TSN", "BC-AZH;NOTES\r\rNothing to see.\r");
  testsupport::Listener manager(s.path("notify"));
  e2e::Result r = runservice(s, 2500, "@2026-05-14 10:00:05",
                             {{"NOTIFY_SOCKET", s.path("notify")}, {"WATCHDOG_USEC", "2000000"}});
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> got = manager.received();
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got.front(), "READY=1\nSTATUS=0 stories taken, last beep none, 0 errors");
  EXPECT_EQ(got.back(), "STOPPING=1");
  std::vector<std::string> statuses;
  size_t watchdogs = 0;
  for (size_t i = 1; i + 1 < got.size(); ++i) {
    ASSERT_EQ(got[i].rfind("WATCHDOG=1", 0), 0u) << got[i];
    ++watchdogs;
    if (got[i].size() > 10) statuses.push_back(got[i].substr(10));
  }
  EXPECT_GE(watchdogs, 2u);
  EXPECT_LE(watchdogs, 4u);
  EXPECT_EQ(statuses,
            std::vector<std::string>{"\nSTATUS=1 story taken, last beep 10:00:05, 0 errors"});
  EXPECT_EQ(s.read("BEEPENV.LOG"), "unset\n");
}

// The sign of life of an idle loop comes every half of the watchdog time, under a second as well
// (WATCHDOG_USEC=600000: every 300 ms), and not much more often: the gaps between the signs,
// from the first after the start to the stop, are each at most half the time and a little.
TEST(Service, TheWatchdogSignComesEveryHalfOfItsTime) {
  for (long usec : {600000L, 1000000L, 2000000L}) {
    SCOPED_TRACE(usec);
    e2e::Scratch s;
    site(s);
    testsupport::Listener manager(s.path("notify"));
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    std::vector<long> signs;  // ms after the start
    long stopping = -1;
    auto listen = [&](const std::string&) {
      for (const std::string& d : manager.received()) {
        long at = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (d.rfind("WATCHDOG=1", 0) == 0) signs.push_back(at);
        if (d == "STOPPING=1") stopping = at;
      }
      return false;
    };
    e2e::Result r = runservice(s, 3500, "@2026-05-14 10:30:20",
                               {{"NOTIFY_SOCKET", s.path("notify")},
                                {"WATCHDOG_USEC", std::to_string(usec)}},
                               listen);
    listen("");
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    ASSERT_GE(stopping, 0);
    ASSERT_FALSE(signs.empty());
    long half = usec / 2000;
    signs.push_back(stopping);
    for (size_t i = 1; i < signs.size(); ++i) {
      EXPECT_LE(signs[i] - signs[i - 1], half + 200) << "sign " << i << " at " << signs[i] << " ms";
    }
    // 3.5 s hold 12, 7 and 4 half periods from the first sign on; a start held up takes one.
    long periods = 3500 / half;
    EXPECT_GE(static_cast<long>(signs.size()) - 1, periods) << signs.size() - 1 << " signs";
    EXPECT_LE(static_cast<long>(signs.size()) - 1, periods + 2) << signs.size() - 1 << " signs";
  }
}

// An idle loop sleeps until the clock brings work, and the beep still starts in the first second
// of its window: the status the manager gets names the turn of 10:01:00, the window's first second,
// 1.3 seconds after the start, the wait reckoned from the hundredths of the turn before it.
TEST(Service, TheBeepStartsInTheFirstSecondOfItsWindow) {
  e2e::Scratch s;
  site(s);
  testsupport::Listener manager(s.path("notify"));
  e2e::Run r;
  r.program = "sports";
  r.args = {"/Pfeed", "/V60"};
  r.dir = s.dir();
  r.faketime = "@2026-05-14 10:00:58.70";
  r.env = {{"NOTIFY_SOCKET", s.path("notify")}};
  r.input = {{500, "Q", "\n\rSPORTS by Pager Co.\n\r"}};
  e2e::Result res = e2e::run(r);
  ASSERT_EQ(res.code, 0) << res.err;
  std::string all;
  for (const std::string& d : manager.received()) all += d + "|";
  EXPECT_TRUE(testsupport::contains(all, "last beep 10:01:00,")) << all;
}

}  // namespace
