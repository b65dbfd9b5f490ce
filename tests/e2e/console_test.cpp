// console_test.cpp: the console of a running site, reached through its socket.
//
// `sports` runs in the background as a service runs it (standard input at its end) while the
// tests attach to it: sportsctl on a pseudo-terminal as an operator would, sportsctl keys and
// status as scripts would, and plain socket clients where a test needs a client that misbehaves
// (one that never reads, one killed mid-edit, one too many). Then what the site did is read from
// its files: debug.dat, EVENTS.LOG, the feed directory, the metrics file.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/datagrams.h"
#include "tests/support/exposition.h"
#include "tests/support/games.h"
#include "tests/support/harness.h"
#include "tests/support/programs.h"
#include "tests/support/pty.h"
#include "tests/support/text.h"
#include "tests/support/users.h"

namespace {

using e2e::Background;
using testsupport::contains;
using testsupport::count;
using testsupport::Scratch;

const std::string STATUSLINE = "Ftp ? - ";
const std::string BROWSED = "GAME 001/";
const char* const ATTACH = "sportsctl 1 attach\n";
const char* const KEYS = "sportsctl 1 keys\n";

// A client of the console socket as the tests speak to it: a hello, then bytes both ways.
class Client {
 public:
  // Client(dir, hello, rcvbuf): connects to the console of the site in dir and sends hello; with
  // rcvbuf the socket's receive buffer is made that small first.
  explicit Client(const std::string& dir, const char* hello = ATTACH, int rcvbuf = 0) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (rcvbuf > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = dir + "/.console";
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (connected_ && hello) send(hello);
  }
  ~Client() { hangup(); }
  bool connected() const { return connected_; }
  void send(const std::string& bytes) {
    if (fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) ended_ = true;
  }
  // waitfor(text, ms, from): reads until the output from byte `from` on holds text.
  bool waitfor(const std::string& text, int ms, size_t from = 0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out_.size() <= from || out_.find(text, from) == std::string::npos) {
      if (ended_ || std::chrono::steady_clock::now() >= until || !readsome(50)) {
        if (ended_ || std::chrono::steady_clock::now() >= until) return false;
      }
    }
    return true;
  }
  // waitcount(text, n, ms): reads until the output holds text n times.
  bool waitcount(const std::string& text, int n, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (count(out_, text) < n) {
      if (ended_ || std::chrono::steady_clock::now() >= until) return false;
      readsome(50);
    }
    return true;
  }
  // drain(ms): reads until the connection ends or ms pass; true when it ended.
  bool drain(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ended_ && std::chrono::steady_clock::now() < until) readsome(50);
    return ended_;
  }
  const std::string& out() const { return out_; }
  void hangup() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  // pid(): the process at the other end (the site's).
  pid_t pid() const {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 ? cred.pid : -1;
  }

 private:
  bool readsome(int ms) {
    pollfd p = {fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[65536];
    ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    out_.append(buf, static_cast<size_t>(n));
    return true;
  }
  int fd_ = -1;
  bool connected_ = false;
  bool ended_ = false;
  std::string out_;
};

// today(): the date of the site's clock (UTC, as the harness sets it).
sports::date today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  return testsupport::mkdate(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
}

// tablesite(site, n): n baseball games of today in the site's table (debug.dat), rotation numbers
// 101, 103, ...
void tablesite(const e2e::Site& site, int n = 3) {
  std::vector<sports::game> gs;
  for (int i = 0; i < n; ++i) gs.push_back(testsupport::makegame("BA", today(), 101 + 2 * i, 1, 2));
  site.s.write("debug.dat", testsupport::dumpbytes(gs));
  std::filesystem::create_directories(site.s.path("feed"));
}

// startsports(dir, args): `sports` in dir, in the background with standard input at its end, as
// a service runs it, once its loop is running.
std::unique_ptr<Background> startsports(const std::string& dir,
                                        std::vector<std::string> args = {"/Pfeed", "/V3600"},
                                        std::vector<std::pair<std::string, std::string>> env = {},
                                        const std::string& clock = "") {
  e2e::Run r;
  r.faketime = clock;
  r.program = "sports";
  r.args = std::move(args);
  r.dir = dir;
  r.env = std::move(env);
  r.timeoutms = 120000;
  auto b = std::make_unique<Background>(r);
  b->waitfor(STATUSLINE, 20000);
  return b;
}

// sportsctl(args, options): sportsctl run to its end, standard input closed.
e2e::Result sportsctl(const std::vector<std::string>& args, const std::string& dir = "") {
  e2e::Run r;
  r.program = "sportsctl";
  r.args = args;
  r.dir = dir;
  r.timeoutms = 30000;
  return e2e::run(r);
}

// dropstory(dir, name, text): a story renamed into the feed directory, as a receiver drops one.
void dropstory(const std::string& feed, const std::string& name, const std::string& text) {
  testsupport::spit(feed + "/.incoming", text);
  std::filesystem::rename(feed + "/.incoming", feed + "/" + name);
}

// taken(path, ms): true once the story file is gone within ms.
bool taken(const std::string& path, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

const std::string BRIEF = "BC-AZH;NOTES\r\rA note for the wire.\r";

// The operator's whole session on the demo site run as a service: attach on a terminal, force a
// beep that reads the odds into the table, browse, correct a score with the editor, decline the
// site's stop, detach; the site ran on meanwhile, and its next dump holds the score.
TEST(Console, AnOperatorAttachesCorrectsAScoreForcesABeepAndDetaches) {
  Scratch s;
  e2e::copydemosite(s, e2e::Stories::INFEED);
  for (const auto& e : std::filesystem::directory_iterator(s.path("feed"))) {
    std::filesystem::remove(e.path());  // the stories come one at a time below
  }
  std::string path = std::string(TEST_BIN_DIR) + ":" + std::getenv("PATH");
  auto site = startsports(s.dir(), {"/Pfeed", "/V3600"}, {{"PATH", path}});

  testsupport::PtyRun ctl("sportsctl", {"attach", s.dir()}, s.dir());
  ASSERT_TRUE(ctl.ok());
  ASSERT_TRUE(ctl.waitfor("Ctrl-] detaches", 10000)) << ctl.out();
  EXPECT_TRUE(contains(ctl.out(), "Attached to the site in " + s.dir() + "\r"));
  ASSERT_TRUE(ctl.waitfor(STATUSLINE, 10000)) << ctl.out();  // where the site stands
  EXPECT_TRUE(ctl.raw());

  size_t mark = ctl.out().size();
  ctl.type("B");  // the beep fetches the odds: the table fills
  ASSERT_TRUE(ctl.waitfor("SPORTS by Pager Co.", 20000, mark)) << ctl.out().substr(mark);
  mark = ctl.out().size();
  ctl.type("+");
  ASSERT_TRUE(ctl.waitfor("SEQ", 5000, mark)) << ctl.out().substr(mark);
  ASSERT_TRUE(contains(ctl.out().substr(mark), "GAME 001/"));
  // An arrow key goes through the site's key reading and does nothing there.
  ctl.type("\x1b[A");
  mark = ctl.out().size();
  ctl.type("M");
  ASSERT_TRUE(ctl.waitfor("Field to change (1-28, 0 for none) ?", 5000, mark));
  ctl.type("1\r");
  ASSERT_TRUE(ctl.waitfor("New value for 'Visit Score (n)' ? (ESC for no change)", 5000, mark));
  ctl.type("7\r");
  ASSERT_TRUE(ctl.waitfor("SCORE      -   007", 5000, mark)) << ctl.out().substr(mark);

  // The site takes its feed while the operator is attached.
  dropstory(s.path("feed"), "NOTE.TSN", BRIEF);
  EXPECT_TRUE(taken(s.path("feed/NOTE.TSN"), 5000));

  // Q asks first; n keeps the site running.
  mark = ctl.out().size();
  ctl.type("q");
  ASSERT_TRUE(ctl.waitfor("Stop the site? (y/n)", 5000, mark));
  ctl.type("n");
  ctl.type("?");
  ASSERT_TRUE(ctl.waitfor("Newday:", 5000, mark));

  mark = ctl.out().size();
  ctl.type("B");
  ASSERT_TRUE(ctl.waitfor("SPORTS by Pager Co.", 20000, mark));
  // The status line of the turn after the beep: its dump is done.
  ASSERT_TRUE(ctl.waitfor(STATUSLINE, 5000, ctl.out().rfind("SPORTS by Pager Co.")));
  ctl.type("\x1d");  // Ctrl-]
  EXPECT_EQ(ctl.wait(10000), 0) << ctl.out();
  EXPECT_TRUE(contains(ctl.out(), "detached; the site goes on"));
  EXPECT_TRUE(ctl.normal()) << "the terminal is restored";

  EXPECT_FALSE(site->ended());
  std::vector<sports::game> table = testsupport::readdump(s.read("debug.dat"));
  ASSERT_GE(table.size(), 2u);
  EXPECT_EQ(table[1].visitscore, 7);
  EXPECT_TRUE(contains(s.read("LOG.LOG"), "A note for the wire."));
  e2e::Result end = site->stop();
  std::string events = s.read("EVENTS.LOG");
  EXPECT_TRUE(contains(events, " - Console attached: root (uid 0)\r\r\n")) << events;
  EXPECT_TRUE(contains(events, " - Console detached: root (uid 0)\r\r\n")) << events;
  EXPECT_EQ(end.code, 0);
  EXPECT_FALSE(s.exists(".console")) << "removed at the end";
}

// The terminal comes back whichever way the session ends: the operator's Q (on y), and a stop
// signal to the client.
TEST(Console, TheTerminalIsRestoredOnEveryWayOut) {
  e2e::Site site;
  tablesite(site);
  auto sports = startsports(site.s.dir());
  {
    testsupport::PtyRun ctl("sportsctl", {"attach", site.s.dir()}, site.s.dir());
    ASSERT_TRUE(ctl.waitfor("Ctrl-] detaches", 10000)) << ctl.out();
    kill(ctl.pid(), SIGTERM);
    EXPECT_EQ(ctl.wait(10000), 0);
    EXPECT_TRUE(ctl.normal());
  }
  testsupport::PtyRun ctl("sportsctl", {"attach", site.s.dir()}, site.s.dir());
  ASSERT_TRUE(ctl.waitfor("Ctrl-] detaches", 10000)) << ctl.out();
  ctl.type("Q");
  ASSERT_TRUE(ctl.waitfor("Stop the site? (y/n)", 5000));
  ctl.type("y");
  EXPECT_EQ(ctl.wait(10000), 0) << ctl.out();
  EXPECT_TRUE(contains(ctl.out(), "Goodbye."));
  EXPECT_TRUE(contains(ctl.out(), "the site has stopped"));
  EXPECT_TRUE(ctl.normal());
  EXPECT_EQ(sports->stop().code, 0);
}

// Two clients at once: both see what the console writes, and the keys of both are taken.
TEST(Console, TwoClientsSeeTheConsoleAndBothAreHeard) {
  e2e::Site site;
  tablesite(site);
  auto sports = startsports(site.s.dir());
  Client a(site.s.dir()), b(site.s.dir());
  ASSERT_TRUE(a.waitfor(STATUSLINE, 5000)) << a.out();
  ASSERT_TRUE(b.waitfor(STATUSLINE, 5000)) << b.out();
  size_t ma = a.out().size(), mb = b.out().size();
  a.send("?");
  EXPECT_TRUE(a.waitfor("Newday:", 5000, ma));
  EXPECT_TRUE(b.waitfor("Newday:", 5000, mb));
  b.send("R");
  EXPECT_TRUE(a.waitfor("Next beep will refresh", 5000, ma));
  EXPECT_TRUE(b.waitfor("Next beep will refresh", 5000, mb));
  EXPECT_TRUE(sports->waitfor("Next beep will refresh", 5000)) << "and standard output too";
}

// A client that never reads holds up nothing: a story is taken at once while it is attached,
// and once more than the buffer waits for it the client is dropped with a line in EVENTS.LOG, the
// output going on to the others.
TEST(Console, AClientThatNeverReadsIsDroppedAndHoldsNothingUp) {
  e2e::Site site;
  tablesite(site, 20);
  auto sports = startsports(site.s.dir());
  Client stuck(site.s.dir(), ATTACH, 4096);
  ASSERT_TRUE(stuck.connected());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  auto t0 = std::chrono::steady_clock::now();
  dropstory(site.s.path("feed"), "A.TSN", BRIEF);
  ASSERT_TRUE(taken(site.s.path("feed/A.TSN"), 2000));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));

  // Some 220 KB of game screens, asked for by a client that reads them, a batch of 25 once it
  // has read the last, so that it never falls far behind however busy the machine is.
  Client reader(site.s.dir(), KEYS);
  for (int batch = 1; batch <= 10; ++batch) {
    reader.send(std::string(25, '+'));
    ASSERT_TRUE(reader.waitcount("SEQ ", 25 * batch, 10000)) << "the client that reads is served";
  }
  EXPECT_GT(reader.out().size(), 200000u);  // far past what the stuck client may hold
  EXPECT_TRUE(contains(site.s.read("EVENTS.LOG"),
                       " - Console dropped: root (uid 0) took no output past 64 KB\r\r\n"))
      << site.s.read("EVENTS.LOG");
  EXPECT_TRUE(stuck.drain(5000)) << "the connection is ended";
  dropstory(site.s.path("feed"), "B.TSN", BRIEF);
  EXPECT_TRUE(taken(site.s.path("feed/B.TSN"), 2000));
  EXPECT_FALSE(sports->ended());
}

// A client that floods keys gets one a turn, as the console does: the feed is taken between them.
// The site is stopped while twenty stories and the flood come, so both wait for it at once. (The
// answers to 300 keys stay within the client's buffer, should the test read them late.)
TEST(Console, FloodedKeysAreTakenOneATurnWithTheFeedBetween) {
  e2e::Site site;
  tablesite(site);
  auto sports = startsports(site.s.dir());
  Client flood(site.s.dir(), KEYS);
  ASSERT_TRUE(flood.waitfor("Attached to", 5000));
  pid_t pid = flood.pid();
  ASSERT_GT(pid, 0);
  kill(pid, SIGSTOP);
  for (int i = 0; i < 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%02d.TSN", i);
    dropstory(site.s.path("feed"), name, BRIEF);
  }
  flood.send(std::string(300, '?'));
  kill(pid, SIGCONT);
  ASSERT_TRUE(flood.waitfor("opening  feed/S19.TSN", 10000)) << flood.out().substr(0, 2000);
  flood.drain(1000);
  const std::string& out = flood.out();
  EXPECT_EQ(count(out, "Newday:"), 300);
  size_t first = out.find("opening  feed/S00.TSN"), last = out.find("opening  feed/S19.TSN");
  int beforefirst = count(out.substr(0, first), "Newday:");
  int beforelast = count(out.substr(0, last), "Newday:");
  EXPECT_LE(beforefirst, 2) << "the first story comes with the first keys";
  EXPECT_GE(beforelast, 18) << "a key between two stories";
  EXPECT_LE(beforelast, 22) << "and no more than one";
}

// A client killed in the middle of an edit leaves the form open: the next one to attach is shown
// it and finishes the edit.
TEST(Console, AnEditLeftByAKilledClientIsFinishedByTheNext) {
  e2e::Site site;
  tablesite(site);
  auto sports = startsports(site.s.dir());
  {
    testsupport::PtyRun ctl("sportsctl", {"attach", site.s.dir()}, site.s.dir());
    ASSERT_TRUE(ctl.waitfor("Ctrl-] detaches", 10000)) << ctl.out();
    ctl.type("M");
    ASSERT_TRUE(ctl.waitfor("Field to change (1-28, 0 for none) ?", 5000));
    ctl.type("2");
    ASSERT_TRUE(ctl.waitfor("?2", 5000));
    kill(ctl.pid(), SIGKILL);
    ctl.wait(5000);
  }
  Client next(site.s.dir());
  ASSERT_TRUE(next.waitfor("Field to change (1-28, 0 for none) ?2", 5000)) << next.out();
  next.send("\r");
  ASSERT_TRUE(next.waitfor("New value for 'Home Score (n)'", 5000));
  next.send("5\r");
  ASSERT_TRUE(next.waitfor("SCORE      -   000" + std::string(19, ' ') + "005", 5000)) << next.out();
  next.hangup();
  EXPECT_EQ(sports->stop().code, 0);
  std::vector<sports::game> table = testsupport::readdump(site.s.read("debug.dat"));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].homescore, 5);
}

// While a client's prompt waits, the service manager's watchdog still gets its sign of life: an
// operator who takes his time over a field is no hang.
TEST(Console, AClientsPromptKeepsTheWatchdogFed) {
  e2e::Site site;
  tablesite(site);
  testsupport::Listener manager(site.s.path("notify"));
  auto sports = startsports(site.s.dir(), {"/Pfeed", "/V3600"},
                            {{"NOTIFY_SOCKET", site.s.path("notify")}, {"WATCHDOG_USEC", "2000000"}});
  Client c(site.s.dir());
  c.send("M");
  ASSERT_TRUE(c.waitfor("Field to change", 5000));
  manager.received();
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  int signs = 0;
  for (const std::string& d : manager.received()) signs += contains(d, "WATCHDOG=1");
  EXPECT_GE(signs, 2);
  c.send("\x1b");
}

// A prompt whose client has gone waits a minute for another one, the loop standing still as at
// the console; then it ends as ESC ends it, and the loop goes on. (The clock runs 20 times as
// fast: the minute is three seconds.)
TEST(Console, APromptLeftWithoutAClientEndsAfterAMinute) {
  if (!testsupport::onpath("faketime").size()) GTEST_SKIP() << "faketime is not installed";
  e2e::Site site;
  tablesite(site);
  auto sports = startsports(site.s.dir(), {"/Pfeed", "/V3600"}, {}, "@2026-12-31 10:10:00 x20");
  {
    Client c(site.s.dir());
    c.send("M");
    ASSERT_TRUE(c.waitfor("Field to change", 5000));
  }
  dropstory(site.s.path("feed"), "W.TSN", BRIEF);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // 20 s of the site's clock
  EXPECT_TRUE(std::filesystem::exists(site.s.path("feed/W.TSN"))) << "the prompt still waits";
  EXPECT_TRUE(taken(site.s.path("feed/W.TSN"), 10000)) << "the prompt ended and the loop went on";
  EXPECT_TRUE(sports->waitfor("opening  feed/W.TSN", 5000));
}

// A ninth client is refused with one line; the eight are served.
TEST(Console, ANinthClientIsRefused) {
  e2e::Site site;
  tablesite(site);
  auto sports = startsports(site.s.dir());
  std::vector<std::unique_ptr<Client>> eight;
  for (int i = 0; i < 8; ++i) {
    eight.push_back(std::make_unique<Client>(site.s.dir()));
    ASSERT_TRUE(eight.back()->waitfor("Attached to", 5000)) << i;
  }
  Client ninth(site.s.dir());
  EXPECT_TRUE(ninth.drain(5000));
  EXPECT_EQ(ninth.out(), "Refused: 8 clients are attached already.\r\n");
  EXPECT_TRUE(contains(site.s.read("EVENTS.LOG"), "Console refused: root (uid 0), 8 clients"));
}

// runas(user, args): sportsctl as the second user, through runuser.
e2e::Result runas(const std::string& user, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-u", user, "--", e2e::bin("sportsctl")};
  all.insert(all.end(), args.begin(), args.end());
  e2e::Run r;
  r.program = testsupport::onpath("runuser");
  r.args = all;
  r.timeoutms = 30000;
  return e2e::run(r);
}

// A user who is neither root, nor the site's, nor in its directory's group is kept out by the
// socket's mode and, where the mode lets them through, by the check of the peer: one line, and
// nothing of the console. A member of the directory's group is let in.
TEST(Console, OnlyRootTheSiteUserAndTheDirectorysGroupAreLetIn) {
  testsupport::SecondUser other = testsupport::seconduser();
  if (!other.ok) GTEST_SKIP() << other.why;
  if (testsupport::onpath("runuser").empty()) GTEST_SKIP() << "runuser is not installed";
  e2e::Site site;
  tablesite(site);
  chmod(site.s.dir().c_str(), 0755);
  {
    auto sports = startsports(site.s.dir());
    struct stat st {};
    ASSERT_EQ(lstat(site.s.path(".console").c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0660u);

    e2e::Result byfile = runas(testsupport::SECONDUSER, {"status", site.s.dir()});
    EXPECT_EQ(byfile.code, 3) << byfile.out << byfile.err;
    EXPECT_TRUE(contains(byfile.err, "is not open to you")) << byfile.err;

    chmod(site.s.path(".console").c_str(), 0666);  // a system where the mode would not hold
    for (const char* mode : {"status", "keys"}) {
      std::vector<std::string> args = {mode, site.s.dir()};
      if (std::string(mode) == "keys") args.push_back("?");
      e2e::Result bypeer = runas(testsupport::SECONDUSER, args);
      EXPECT_EQ(bypeer.code, 3) << mode << bypeer.out << bypeer.err;
      EXPECT_TRUE(contains(bypeer.err, "this console is open to root, root and the group")) << bypeer.err;
      EXPECT_FALSE(contains(bypeer.out, "Newday")) << bypeer.out;
      EXPECT_FALSE(contains(bypeer.out, "sports_up")) << bypeer.out;
    }
    EXPECT_TRUE(contains(site.s.read("EVENTS.LOG"), "Console refused: sportstest (uid "))
        << site.s.read("EVENTS.LOG");
    sports->stop();
  }
  // The directory's group is the second user's: its members may attach.
  ASSERT_EQ(chown(site.s.dir().c_str(), static_cast<uid_t>(-1), other.gid), 0);
  auto sports = startsports(site.s.dir());
  e2e::Result member = runas(testsupport::SECONDUSER, {"keys", site.s.dir(), "?"});
  EXPECT_EQ(member.code, 0) << member.err;
  EXPECT_TRUE(contains(member.out, "Newday:")) << member.out;
}

// One site directory, one run: a second sports there is refused and changes nothing; a socket
// left by a run that was killed is stale, and the next run replaces it.
TEST(Console, ASecondRunIsRefusedAndAStaleSocketReplaced) {
  e2e::Site site;
  tablesite(site);
  auto first = startsports(site.s.dir());
  Client probe(site.s.dir(), nullptr);
  pid_t pid = probe.pid();
  ASSERT_GT(pid, 0);
  probe.hangup();

  e2e::Result second = site.run({"/Pfeed"}, {});
  EXPECT_EQ(second.code, 4) << second.out;
  EXPECT_TRUE(contains(second.out, "Not started: another sports runs in this directory (process " +
                                        std::to_string(pid) + ").\n\r"))
      << second.out;
  EXPECT_EQ(count(site.s.read("EVENTS.LOG"), "Startup"), 1) << "the second run wrote nothing";

  kill(pid, SIGKILL);
  first->stop();
  struct stat before {};
  ASSERT_EQ(lstat(site.s.path(".console").c_str(), &before), 0) << "a killed run leaves it";
  e2e::Result stale = sportsctl({"status", site.s.dir()});
  EXPECT_EQ(stale.code, 1);

  auto third = startsports(site.s.dir());
  EXPECT_EQ(count(site.s.read("EVENTS.LOG"), "Startup"), 2);
  e2e::Result status = sportsctl({"status", site.s.dir()});
  EXPECT_EQ(status.code, 0) << status.err;
}

// sportsctl keys and status against a running site and a stopped one, and with bad arguments:
// every exit code, the refusal's in the test of the second user above.
TEST(Console, KeysAndStatusAnswerWithTheirExitCodes) {
  e2e::Site site;
  tablesite(site);
  std::string dir = site.s.dir();
  {
    auto sports = startsports(dir);
    e2e::Result keys = sportsctl({"keys", dir, "?"});
    EXPECT_EQ(keys.code, 0) << keys.err;
    EXPECT_TRUE(contains(keys.out, "\n\rToday: ")) << keys.out;
    EXPECT_FALSE(contains(keys.out, "Attached to")) << "a script gets the console's answer alone";

    dropstory(site.s.path("feed"), "N.TSN", BRIEF);
    ASSERT_TRUE(taken(site.s.path("feed/N.TSN"), 5000));
    e2e::Result status = sportsctl({"status", dir});
    EXPECT_EQ(status.code, 0) << status.err;
    for (const std::string& row :
         {"Site         " + dir + "\n", std::string("Running      since "), std::string("Today        "),
          std::string("Stories      1 taken today, 1 in this run\n"),
          std::string("Last story   "), std::string("BC-AZH;NOTES\n"),
          std::string("Games        3 in the table\n"), std::string("Consoles     0 attached\n")}) {
      EXPECT_TRUE(contains(status.out, row)) << row << "\n" << status.out;
    }
    // A site named by its name under /srv/sports is looked for there.
    e2e::Result byname = sportsctl({"status", "no-such-site-here"});
    EXPECT_EQ(byname.code, 2);
    EXPECT_TRUE(contains(byname.err, "/srv/sports/no-such-site-here")) << byname.err;
  }
  e2e::Result keys = sportsctl({"keys", dir, "?"});
  EXPECT_EQ(keys.code, 1);
  EXPECT_TRUE(contains(keys.err, "is not running")) << keys.err;
  e2e::Result status = sportsctl({"status", dir});
  EXPECT_EQ(status.code, 1);
  EXPECT_TRUE(contains(status.out, "Running      no (the table was last written ")) << status.out;

  struct Bad {
    std::vector<std::string> args;
  };
  for (const Bad& b : std::vector<Bad>{{{}}, {{"attach"}}, {{"keys", dir}}, {{"keys", dir, "\\q"}},
                                       {{"keys", dir, "\\x4"}}, {{"status", dir, "more"}},
                                       {{"stop", dir}}, {{"status", dir + "/none"}}}) {
    e2e::Result r = sportsctl(b.args);
    EXPECT_EQ(r.code, 2) << testing::PrintToString(b.args);
  }
  e2e::Result version = sportsctl({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "sportsctl " SPORTS_VERSION "\n");
}

// The metrics file: written at the start, at every beep and at the end, each time whole, in the
// text format, with the site as its label; the environment names it when no switch does.
TEST(Console, TheMetricsFileHoldsTheFiguresInTheTextFormat) {
  e2e::Site site;
  tablesite(site);
  std::string file = site.s.path("metrics/sports.prom");
  std::filesystem::create_directories(site.s.path("metrics"));
  auto sports = startsports(site.s.dir(), {"/Pfeed", "/V3600"}, {{"SPORTS_METRICS", file}});
  std::string first = site.s.read("metrics/sports.prom");
  EXPECT_EQ(testsupport::checkexposition(first), "") << first;
  EXPECT_EQ(testsupport::samplevalue(first, "sports_up"), 1);
  EXPECT_TRUE(contains(first, "sports_games{site=\"" + site.s.dir() + "\"} 3\n")) << first;

  // A headline story writes a news page.
  dropstory(site.s.path("feed"), "N.TSN", testsupport::slurp(e2e::DEMOSITE + "/stories/01HEADLN.TSN"));
  ASSERT_TRUE(taken(site.s.path("feed/N.TSN"), 5000));
  Client c(site.s.dir(), KEYS);
  c.send("B");
  ASSERT_TRUE(c.waitfor("SPORTS by Pager Co.", 10000));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::string beep = site.s.read("metrics/sports.prom");
  EXPECT_EQ(testsupport::checkexposition(beep), "") << beep;
  EXPECT_EQ(testsupport::samplevalue(beep, "sports_beeps_total"), 1);
  EXPECT_EQ(testsupport::samplevalue(beep, "sports_stories_taken_total"), 1);
  EXPECT_GT(testsupport::samplevalue(beep, "sports_last_beep_timestamp_seconds"), 0);
  EXPECT_GT(testsupport::samplevalue(beep, "sports_pages_written_total"), 0);
  EXPECT_EQ(testsupport::samplevalue(beep, "sports_console_clients"), 1);
  c.hangup();
  EXPECT_EQ(sports->stop().code, 0);
  std::string last = site.s.read("metrics/sports.prom");
  EXPECT_EQ(testsupport::checkexposition(last), "") << last;
  EXPECT_EQ(testsupport::samplevalue(last, "sports_up"), 0);
  // Nothing but the file itself is left in its directory.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(site.s.path("metrics"))) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);

  // A switch wins over the environment; a file that cannot be written is logged once.
  e2e::Result bad = site.run({"--metrics=no/such/dir/m.prom", "/Pfeed"}, {{0, "BQ"}}, "",
                             {.env = {{"SPORTS_METRICS", file}}});
  EXPECT_EQ(bad.code, 0);
  EXPECT_EQ(count(site.s.read("ERRORS.LOG"), "Could not write the metrics file no/such/dir/m.prom."),
            1)
      << site.s.read("ERRORS.LOG");
}

// Root in a site directory that belongs to another user is refused before it writes a thing,
// with the command that runs it as the owner; --allow-root runs it all the same.
TEST(Console, RootInAnotherUsersSiteIsRefusedUnlessAllowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  testsupport::SecondUser other = testsupport::seconduser();
  if (!other.ok) GTEST_SKIP() << other.why;
  e2e::Site site;
  ASSERT_EQ(chown(site.s.dir().c_str(), other.uid, other.gid), 0);
  e2e::Result r = site.run({"/Pfeed", "/V300"}, {{0, "Q"}});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(contains(r.out, "This site directory belongs to sportstest; run by root, sports "
                              "would leave files in it that sportstest cannot write.\n\r"
                              "Run it as sportstest: runuser -u sportstest -- sports /Pfeed /V300\n\r"))
      << r.out;
  EXPECT_FALSE(site.s.exists("EVENTS.LOG"));
  EXPECT_FALSE(site.s.exists(".console"));
  EXPECT_FALSE(site.s.exists("feed"));

  e2e::Result allowed = site.run({"--allow-root", "/Pfeed"}, {{0, "Q"}});
  EXPECT_EQ(allowed.code, 0) << allowed.out;
  EXPECT_TRUE(site.s.exists("EVENTS.LOG"));
  // The help screen is no run: it is shown wherever it is asked for.
  EXPECT_EQ(site.run({"/?"}, {}).code, 2);
}

}  // namespace
