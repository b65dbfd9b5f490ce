// consolesocket_test.cpp: tests of the console socket's server side.
//
// The client's bytes (hello and keys, whole and in pieces) against a table; the rule of who may
// connect; and the server itself, in child processes of their own because its state lasts for
// the process: the claim of a directory (the socket's mode and group, a second claim refused
// while the first lives, a stale socket replaced, a file in the way kept), a client that never
// reads dropped past its buffer without holding the writer up, and a late attacher shown the
// screen since the last mark.
#include "platform/consolesocket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/scratch.h"

using namespace platform;
using testsupport::Child;
using testsupport::inchild;

namespace {

// feed(input, bytes, piece): the bytes handed to the input piece bytes at a time (0: all at once),
// then flushed.
void feed(ClientInput& input, const std::string& bytes, size_t piece) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t step = piece ? piece : bytes.size();
  for (size_t at = 0; at < bytes.size(); at += step) {
    input.take(p + at, std::min(step, bytes.size() - at));
  }
  input.flush();
}

// connectto(name, hello, rcvbuf): a client socket connected to the socket `name`, its hello sent;
// -1 when it cannot connect.
int connectto(const char* name, const std::string& hello, int rcvbuf = 0) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (rcvbuf) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, name, sizeof addr.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  if (!hello.empty() && send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) < 0) return fd;
  return fd;
}

// serve(ms): the server's side of a wait: what the console and the one wait do, for ms.
std::vector<int> serve(int ms) {
  std::vector<int> keys;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    std::vector<pollfd> fds;
    socketwatch(fds);
    poll(fds.data(), fds.size(), 10);
    socketserve(fds, 0, keys);
  }
  return keys;
}

// readall(fd, ms): what the client gets within ms.
std::string readall(int fd, int ms) {
  std::string out;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, ms > 0 ? 10 : 0) <= 0) continue;
    char buf[65536];
    ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  } while (std::chrono::steady_clock::now() < until);
  return out;
}

// inchildexiting(body): inchild, the child ending through exit(), so the handlers run that remove
// the socket.
template <typename Body>
std::string inchildexiting(Body body) {
  Child child(body, true);
  return child.outcome();
}

std::vector<std::string> logged;
void logline(const std::string& line) { logged.push_back(line); }

}  // namespace

TEST(ConsoleSocket, ClientBytesAreAHelloThenKeys) {
  struct Case {
    std::string bytes;
    ClientMode mode;
    bool bad;
    std::vector<int> keys;
  };
  const std::string longline(HELLOMAX, 'x');
  const std::vector<Case> cases = {
      {"sportsctl 1 attach\n", ClientMode::ATTACH, false, {}},
      {"sportsctl 1 keys\n+\x1b[A\x7fM", ClientMode::KEYS, false, {'+', 0, 72, 8, 'M'}},
      {"sportsctl 1 attach\n\x1b", ClientMode::ATTACH, false, {27}},  // a lone ESC, once flushed
      {"sportsctl 1 attach\n\x1b[24~B", ClientMode::ATTACH, false, {'B'}},  // an unknown key
      {"sportsctl 1 status\nQQQ", ClientMode::STATUS, false, {}},   // a status client sends none
      {"sportsctl 1 attach", ClientMode::NONE, false, {}},          // the hello still to come
      {"sportsctl 2 attach\nQ", ClientMode::NONE, true, {}},        // another version
      {"Q\n", ClientMode::NONE, true, {}},                          // raw keys without a hello
      {"sportsctl 1 attach\r\nQ", ClientMode::NONE, true, {}},
      {longline, ClientMode::NONE, true, {}},
  };
  for (const Case& c : cases) {
    for (size_t piece : {0, 1, 3}) {
      SCOPED_TRACE(testing::PrintToString(c.bytes) + " in pieces of " + std::to_string(piece));
      ClientInput input;
      feed(input, c.bytes, piece);
      EXPECT_EQ(input.mode(), c.mode);
      EXPECT_EQ(input.bad(), c.bad);
      EXPECT_EQ(input.keys, c.keys);
      EXPECT_FALSE(input.unfinished());
    }
  }
  EXPECT_EQ(parsehello("sportsctl 1 keys"), ClientMode::KEYS);
  EXPECT_EQ(hello(ClientMode::NONE), "");
}

TEST(ConsoleSocket, RootTheSiteUserAndTheDirectorysGroupMayConnect) {
  const uid_t site = 1000;
  const gid_t dirgroup = 500;
  struct Case {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
    bool allowed;
  };
  for (const Case& c : std::vector<Case>{{0, 0, {}, true},
                                         {site, 1000, {}, true},
                                         {1001, dirgroup, {}, true},
                                         {1001, 1001, {20, dirgroup}, true},
                                         {1001, 1001, {20, 501}, false},
                                         {65534, 65534, {}, false}}) {
    EXPECT_EQ(peerallowed(c.uid, c.gid, c.groups, site, dirgroup), c.allowed) << c.uid;
  }
}

TEST(ConsoleSocket, OneRunADirectoryItsSocketForTheSiteAlone) {
  testsupport::Scratch s;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  Child first([&] {
    testsupport::InDir in(s.dir());
    std::string why;
    CHILD_CHECK(consoleclaim(why) == Claim::CLAIMED);
    struct stat st {}, dir {};
    CHILD_CHECK(lstat(CONSOLESOCKET, &st) == 0 && stat(".", &dir) == 0);
    CHILD_CHECK(S_ISSOCK(st.st_mode));
    CHILD_CHECK((st.st_mode & 07777) == 0660);
    CHILD_CHECK(st.st_gid == dir.st_gid);
    CHILD_CHECK(consolesite() == s.dir());
    CHILD_CHECK(write(ready[1], "r", 1) == 1);
    char c;
    CHILD_CHECK(read(go[0], &c, 1) == 1);
    consolerelease();
    CHILD_CHECK(lstat(CONSOLESOCKET, &st) != 0);
    return 0;
  });
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1) << first.outcome();
  pid_t pid = first.pid();
  EXPECT_EQ(inchild([&] {
              testsupport::InDir in(s.dir());
              std::string why;
              CHILD_CHECK(consoleclaim(why) == Claim::RUNNING);
              CHILD_CHECK(why == "another sports runs in this directory (process " +
                                     std::to_string(pid) + ")");
              return 0;
            }),
            "");
  ASSERT_EQ(write(go[1], "g", 1), 1);
  EXPECT_EQ(first.outcome(), "");
}

TEST(ConsoleSocket, AStaleSocketIsReplacedAndAnythingElseKept) {
  testsupport::Scratch s;
  EXPECT_EQ(inchildexiting([&] {
              testsupport::InDir in(s.dir());
              // What a run killed by SIGKILL leaves: a socket nobody listens on.
              int fd = socket(AF_UNIX, SOCK_STREAM, 0);
              sockaddr_un addr{};
              addr.sun_family = AF_UNIX;
              std::strncpy(addr.sun_path, CONSOLESOCKET, sizeof addr.sun_path - 1);
              CHILD_CHECK(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
              close(fd);
              std::string why;
              CHILD_CHECK(consoleclaim(why) == Claim::CLAIMED);
              int client = connectto(CONSOLESOCKET, "");
              CHILD_CHECK(client >= 0);
              close(client);
              return 0;
            }),
            "");
  EXPECT_FALSE(s.exists(".console")) << "removed at exit";
  s.write(".console", "a file of the site's");
  EXPECT_EQ(inchild([&] {
              testsupport::InDir in(s.dir());
              std::string why;
              CHILD_CHECK(consoleclaim(why) == Claim::NOSOCKET);
              CHILD_CHECK(why == ".console is in the way and is no socket");
              CHILD_CHECK(!socketlistening());
              return 0;
            }),
            "");
  EXPECT_EQ(s.read(".console"), "a file of the site's");
}

TEST(ConsoleSocket, AClientThatNeverReadsIsDroppedPastItsBuffer) {
  testsupport::Scratch s;
  EXPECT_EQ(inchild([&] {
              testsupport::InDir in(s.dir());
              std::string why;
              CHILD_CHECK(consoleclaim(why) == Claim::CLAIMED);
              setconsolelog(logline);
              int stuck = connectto(CONSOLESOCKET, hello(ClientMode::ATTACH), 4096);
              int reader = connectto(CONSOLESOCKET, hello(ClientMode::KEYS));
              CHILD_CHECK(stuck >= 0 && reader >= 0);
              serve(100);
              CHILD_CHECK(consoleclients() == 2);
              std::string piece(1024, 'x');
              auto start = std::chrono::steady_clock::now();
              size_t got = 0;  // what the client that reads took
              for (int i = 0; i < 400 && consoleclients() == 2; ++i) {
                socketcopy(piece.data(), piece.size());
                got += readall(reader, 0).size();
              }
              got += readall(reader, 100).size();
              CHILD_CHECK(std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
              CHILD_CHECK(consoleclients() == 1);
              CHILD_CHECK(logged.size() == 3);
              CHILD_CHECK(logged[0] == "Console attached: root (uid 0)");
              CHILD_CHECK(logged[1] == "Console attached for keys: root (uid 0)");
              CHILD_CHECK(logged[2] == "Console dropped: root (uid 0) took no output past 64 KB");
              CHILD_CHECK(got > 64 * 1024);
              // Between what the kernel holds for it and its own buffer, some 64 KB and more.
              CHILD_CHECK(readall(stuck, 200).size() < 200 * 1024);
              close(stuck);
              close(reader);
              return 0;
            }),
            "");
}

TEST(ConsoleSocket, ALateAttacherIsShownTheScreenSinceTheMark) {
  testsupport::Scratch s;
  EXPECT_EQ(inchild([&] {
              testsupport::InDir in(s.dir());
              std::string why;
              CHILD_CHECK(consoleclaim(why) == Claim::CLAIMED);
              socketcopy("old output", 10);
              consolemark();
              socketcopy("STATUS\r", 7);
              socketcopy("\n\rEDIT ?", 8);
              int late = connectto(CONSOLESOCKET, hello(ClientMode::ATTACH) + "+");
              int script = connectto(CONSOLESOCKET, hello(ClientMode::KEYS) + "-");
              std::vector<int> keys = serve(100);
              CHILD_CHECK((keys == std::vector<int>{'+', '-'} || keys == std::vector<int>{'-', '+'}));
              CHILD_CHECK(consoleattaches() == 1);
              std::string head = std::string(ATTACHED) + s.dir() + "\r\n";
              CHILD_CHECK(readall(late, 100) == head + "STATUS\r\n\rEDIT ?");
              CHILD_CHECK(readall(script, 100) == head);
              close(late);
              close(script);
              return 0;
            }),
            "");
}
