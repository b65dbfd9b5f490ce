// consolesocket.cpp: the console socket, through which an operator's client reaches a running site.
//
// One listening socket and at most MAXCLIENTS connections, all non-blocking, none ever waited on
// here: the console's key wait and the loop's one wait poll them (socketwatch) and hand back what
// came (socketserve). A connection is checked when it is accepted (its peer's credentials against
// peerallowed), then reads its hello line; an attach or keys client from then on gets a copy of
// every console write (socketcopy) through its own buffer, and its bytes become keys. The lock on
// the site directory is what keeps two runs apart: the socket itself can be replaced by anyone
// who may write the directory, the lock cannot be taken while its holder lives.
#include "platform/consolesocket.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/text.h"

namespace platform {

namespace {

constexpr const char* PROTOCOL = "sportsctl 1 ";
constexpr int ESCAPEWAITMS = 50;      // as the console's: the rest of a sequence follows at once
constexpr size_t READPIECE = 256;     // bytes read from one client at a time
constexpr int CLIENTSNDBUF = 16 * 1024;  // the kernel's share of a slow client's backlog
constexpr int BACKLOG = 16;
constexpr int ACCEPTPAUSEMS = 1000;  // no descriptor to accept with: the socket rests this long

// One connection.
struct Client {
  int fd = -1;                  // -1 once ended (removed by sweep)
  std::string who;              // "root (uid 0)", for the event log
  ClientInput input;
  std::string out;              // output that waits for room
  bool counted = false;         // an attach or keys client: gets the console and counts
  bool closing = false;         // ends once `out` is written (a status client, a refusal)
  int64_t escapedue = -1;       // elapsedms() when an unfinished sequence is a lone ESC
};

// The server, one instance.
struct Server {
  int lockfd = -1;              // the site directory, locked for this run
  int listenfd = -1;
  pid_t owner = 0;              // the process that made the socket (a forked child never removes it)
  dev_t dev = 0;                // the socket file, so only our own is removed
  ino_t ino = 0;
  uid_t self = 0;               // the user the program runs as
  gid_t dirgid = 0;             // the site directory's group
  std::string site;             // the site directory, for the line naming it
  std::vector<Client> clients;
  std::string screen;           // console output since the last mark (at least its last
                                // SCREENMAX bytes; cut back only past twice that, seldom)
  unsigned long attaches = 0;
  int64_t gone = -1;            // elapsedms() when the last counted client left
  int64_t acceptpause = 0;      // elapsedms() before which the socket is not watched
  void (*log)(const std::string&) = nullptr;
  std::string (*status)() = nullptr;
  bool released = false;
};

Server server;

void tell(const std::string& line) {
  if (server.log) server.log(line);
}

// username(uid): the account's name, or "uid N" when it has none.
std::string username(uid_t uid) {
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buf[1024];
  if (getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found) return escapename(pw.pw_name);
  return "uid " + std::to_string(uid);
}

// groupname(gid): the group's name, or its number.
std::string groupname(gid_t gid) {
  struct group gr {};
  struct group* found = nullptr;
  char buf[4096];
  if (getgrgid_r(gid, &gr, buf, sizeof buf, &found) == 0 && found) return escapename(gr.gr_name);
  return std::to_string(gid);
}

// peergroups(fd, uid, gid): the peer's groups as the kernel gave them to its process; from the
// account database where the kernel cannot tell.
std::vector<gid_t> peergroups(int fd, uid_t uid, gid_t gid) {
  std::vector<gid_t> groups(NGROUPS_MAX > 64 ? 64 : NGROUPS_MAX);
#ifdef SO_PEERGROUPS
  for (int attempt = 0; attempt < 2; ++attempt) {
    socklen_t len = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
    if (getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &len) == 0) {
      groups.resize(len / sizeof(gid_t));
      return groups;
    }
    if (errno != ERANGE) break;
    groups.resize(len / sizeof(gid_t) + 1);
  }
#else
  (void)fd;
#endif
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buf[1024];
  if (getpwuid_r(uid, &pw, buf, sizeof buf, &found) != 0 || !found) return {};
  int n = static_cast<int>(groups.size());
  if (getgrouplist(pw.pw_name, gid, groups.data(), &n) < 0) {
    groups.resize(static_cast<size_t>(n));
    if (getgrouplist(pw.pw_name, gid, groups.data(), &n) < 0) return {};
  }
  groups.resize(static_cast<size_t>(n));
  return groups;
}

// sendnow(fd, p, n): writes what the socket takes at once. Returns the bytes written, or -1 when
// the connection is broken.
ssize_t sendnow(int fd, const char* p, size_t n) {
  for (;;) {
    ssize_t w = send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w >= 0) return w;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

// countedclients(): the attach and keys clients connected now.
int countedclients() {
  int n = 0;
  for (const Client& c : server.clients) n += c.fd >= 0 && c.counted;
  return n;
}

// endclient(c, line): ends a connection; line, when given, goes to the event log. The last
// counted client's going starts socketgonems.
void endclient(Client& c, const std::string& line) {
  if (c.fd < 0) return;
  if (!line.empty()) tell(line);  // logged before the client can see the end
  close(c.fd);
  c.fd = -1;
  if (c.counted && countedclients() == 0) server.gone = elapsedms();
}

// pushout(c): writes what waits for c as far as it takes it. Ends a broken connection.
void pushout(Client& c) {
  if (c.fd < 0 || c.out.empty()) return;
  ssize_t w = sendnow(c.fd, c.out.data(), c.out.size());
  if (w < 0) {
    endclient(c, c.counted ? "Console detached: " + c.who : "");
    return;
  }
  c.out.erase(0, static_cast<size_t>(w));
}

// queue(c, p, n): output for c: written at once when nothing waits before it, else kept; a
// client that would have more than CLIENTBUFFER waiting is dropped.
void queue(Client& c, const char* p, size_t n) {
  if (c.fd < 0 || n == 0) return;
  pushout(c);
  if (c.fd >= 0 && c.out.empty()) {
    ssize_t w = sendnow(c.fd, p, n);
    if (w < 0) {
      endclient(c, c.counted ? "Console detached: " + c.who : "");
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  if (c.fd < 0 || n == 0) return;
  if (c.out.size() + n > CLIENTBUFFER) {
    endclient(c, "Console dropped: " + c.who + " took no output past 64 KB");
    return;
  }
  c.out.append(p, n);
}

// sweep(): forgets the ended connections.
void sweep() {
  std::vector<Client> left;
  for (Client& c : server.clients) {
    if (c.fd >= 0) left.push_back(std::move(c));
  }
  server.clients.swap(left);
}

// refuse(fd, why): the one line of a refused connection, then its end.
void refuse(int fd, const std::string& why) {
  std::string line = std::string(REFUSED) + why + "\r\n";
  sendnow(fd, line.data(), line.size());
  close(fd);
}

// acceptall(): takes every connection waiting on the socket, refusing those who may not use the
// console and those past MAXCLIENTS. Returns true when one was taken.
bool acceptall() {
  bool took = false;
  for (;;) {
    int fd = accept4(server.listenfd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      // No descriptor to take one with: it waits in the backlog, and the socket, which stays
      // readable, is not watched for a moment, so the loop does not spin on it.
      if (errno != EAGAIN && errno != EWOULDBLOCK) server.acceptpause = elapsedms() + ACCEPTPAUSEMS;
      return took;
    }
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
      refuse(fd, "the console cannot tell who you are.");
      continue;
    }
    std::string who = username(cred.uid) + " (uid " + std::to_string(cred.uid) + ")";
    if (!peerallowed(cred.uid, cred.gid, peergroups(fd, cred.uid, cred.gid), server.self,
                     server.dirgid)) {
      tell("Console refused: " + who + ", not allowed");  // logged before the client sees it
      refuse(fd, "this console is open to root, " + username(server.self) +
                     " and the group " + groupname(server.dirgid) + " only.");
      continue;
    }
    if (static_cast<int>(server.clients.size()) >= MAXCLIENTS) {
      tell("Console refused: " + who + ", " + std::to_string(MAXCLIENTS) +
           " clients attached already");
      refuse(fd, std::to_string(MAXCLIENTS) + " clients are attached already.");
      continue;
    }
    int sndbuf = CLIENTSNDBUF;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    Client c;
    c.fd = fd;
    c.who = who;
    server.clients.push_back(std::move(c));
    took = true;
  }
}

// started(c): the hello of c has come: an attach client is shown where the site stands, a keys
// client is told it is attached, a status client gets the figures. Returns true for an attach.
bool started(Client& c) {
  std::string line = std::string(ATTACHED) + escapename(server.site) + "\r\n";
  switch (c.input.mode()) {
    case ClientMode::ATTACH:
      c.counted = true;
      ++server.attaches;
      tell("Console attached: " + c.who);
      line += server.screen.size() > SCREENMAX
                  ? server.screen.substr(server.screen.size() - SCREENMAX)
                  : server.screen;
      queue(c, line.data(), line.size());
      return true;
    case ClientMode::KEYS:
      c.counted = true;
      tell("Console attached for keys: " + c.who);
      queue(c, line.data(), line.size());
      return false;
    case ClientMode::STATUS: {
      if (server.status) line += server.status();
      c.closing = true;
      // A status answer is kept whole, whatever its length: nothing else is sent to this client.
      c.out = line;
      pushout(c);
      return false;
    }
    case ClientMode::NONE:
      break;
  }
  return false;
}

// readclient(c, keys): takes what c has sent. Returns true when keys or an attach came.
bool readclient(Client& c, std::vector<int>& keys) {
  unsigned char buf[READPIECE];
  ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  if (n <= 0) {
    endclient(c, c.counted ? "Console detached: " + c.who : "");
    return false;
  }
  bool news = false;
  ClientMode before = c.input.mode();
  c.input.take(buf, static_cast<size_t>(n));
  if (c.input.bad()) {
    std::string line = std::string(REFUSED) + "not a console client.\r\n";
    sendnow(c.fd, line.data(), line.size());
    endclient(c, "");
    return false;
  }
  if (before == ClientMode::NONE && c.input.mode() != ClientMode::NONE) news = started(c);
  if (c.fd >= 0 && c.closing && c.out.empty()) endclient(c, "");  // a status answer taken whole
  if (c.fd < 0) return news;
  if (c.input.mode() == ClientMode::STATUS) c.input.keys.clear();
  if (!c.input.keys.empty()) {
    keys.insert(keys.end(), c.input.keys.begin(), c.input.keys.end());
    c.input.keys.clear();
    news = true;
  }
  c.escapedue = c.input.unfinished() ? elapsedms() + ESCAPEWAITMS : -1;
  return news;
}

// unlinkours(): removes the socket file when it is still the one this run made, in the site
// directory whatever the current one is by then.
void unlinkours() {
  int dir = server.lockfd >= 0 ? server.lockfd : AT_FDCWD;
  struct stat st {};
  if (fstatat(dir, CONSOLESOCKET, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISSOCK(st.st_mode) &&
      st.st_dev == server.dev && st.st_ino == server.ino) {
    unlinkat(dir, CONSOLESOCKET, 0);
  }
}

// releaseatexit(): the release at exit, when the program did not release before it ended. The log
// is not told: what it writes through may be gone by then.
void releaseatexit() {
  server.log = nullptr;
  consolerelease();
}

// connectto(name, pid): connects to a listening socket; true when one answers (or its backlog is
// full: it lives), with its process in pid when the kernel tells.
bool connectto(const char* name, pid_t& pid) {
  pid = 0;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  struct sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, name, sizeof addr.sun_path - 1);
  bool live = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 ||
              errno == EAGAIN || errno == EINPROGRESS;
  if (live) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0) pid = cred.pid;
  }
  close(fd);
  return live;
}

std::string otherrun(pid_t pid) {
  std::string why = "another sports runs in this directory";
  if (pid > 0) why += " (process " + std::to_string(pid) + ")";
  return why;
}

}  // namespace

std::string hello(ClientMode mode) {
  switch (mode) {
    case ClientMode::ATTACH: return std::string(PROTOCOL) + "attach\n";
    case ClientMode::KEYS: return std::string(PROTOCOL) + "keys\n";
    case ClientMode::STATUS: return std::string(PROTOCOL) + "status\n";
    case ClientMode::NONE: break;
  }
  return "";
}

ClientMode parsehello(const std::string& line) {
  for (ClientMode mode : {ClientMode::ATTACH, ClientMode::KEYS, ClientMode::STATUS}) {
    std::string h = hello(mode);
    if (line + "\n" == h) return mode;
  }
  return ClientMode::NONE;
}

void ClientInput::take(const unsigned char* p, size_t n) {
  if (bad_) return;
  size_t i = 0;
  while (mode_ == ClientMode::NONE && i < n) {
    unsigned char c = p[i++];
    if (c == '\n') {
      mode_ = parsehello(line_);
      line_.clear();
      if (mode_ == ClientMode::NONE) {
        bad_ = true;
        return;
      }
    } else {
      line_ += static_cast<char>(c);
      if (line_.size() >= HELLOMAX) {
        bad_ = true;
        return;
      }
    }
  }
  if (mode_ == ClientMode::NONE || mode_ == ClientMode::STATUS || i >= n) return;
  pending_.insert(pending_.end(), p + i, p + n);
  size_t used = decodekeys(pending_.data(), pending_.size(), false, keys);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

void ClientInput::flush() {
  if (pending_.empty()) return;
  decodekeys(pending_.data(), pending_.size(), true, keys);
  pending_.clear();
}

bool peerallowed(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, uid_t selfuid,
                 gid_t dirgid) {
  if (uid == 0 || uid == selfuid || gid == dirgid) return true;
  for (gid_t g : groups) {
    if (g == dirgid) return true;
  }
  return false;
}

Claim consoleclaim(std::string& why) {
  why.clear();
  server.self = geteuid();
  if (char* cwd = getcwd(nullptr, 0)) {
    server.site = cwd;
    std::free(cwd);
  } else {
    server.site = ".";
  }
  server.lockfd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (server.lockfd < 0) {
    why = std::string("the site directory cannot be opened: ") + std::strerror(errno);
    return Claim::NOSOCKET;
  }
  struct stat dir {};
  if (fstat(server.lockfd, &dir) == 0) server.dirgid = dir.st_gid;
  pid_t pid = 0;
  while (flock(server.lockfd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      connectto(CONSOLESOCKET, pid);
      close(server.lockfd);
      server.lockfd = -1;
      why = otherrun(pid);
      return Claim::RUNNING;
    }
    break;  // a file system without locks: the socket alone tells
  }

  struct stat st {};
  if (lstat(CONSOLESOCKET, &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      why = std::string(CONSOLESOCKET) + " is in the way and is no socket";
      return Claim::NOSOCKET;
    }
    if (connectto(CONSOLESOCKET, pid)) {
      why = otherrun(pid);
      return Claim::RUNNING;
    }
    unlink(CONSOLESOCKET);  // stale: a run that was killed left it
  }

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    why = std::string("no socket: ") + std::strerror(errno);
    return Claim::NOSOCKET;
  }
  struct sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, CONSOLESOCKET, sizeof addr.sun_path - 1);
  // Made with mode 0660 from the start: there is no moment at which others may connect.
  mode_t oldmask = umask(0117);
  int bound = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  int binderrno = errno;
  umask(oldmask);
  if (bound != 0 || listen(fd, BACKLOG) != 0) {
    why = std::string(CONSOLESOCKET) + ": " + std::strerror(bound != 0 ? binderrno : errno);
    close(fd);
    return Claim::NOSOCKET;
  }
  // The directory's group, whose members may use the console, is the socket's group too.
  if (lstat(CONSOLESOCKET, &st) == 0 && st.st_gid != server.dirgid) {
    if (fchownat(AT_FDCWD, CONSOLESOCKET, static_cast<uid_t>(-1), server.dirgid,
                 AT_SYMLINK_NOFOLLOW) == 0) {
      lstat(CONSOLESOCKET, &st);
    }
  }
  server.dev = st.st_dev;
  server.ino = st.st_ino;
  server.listenfd = fd;
  server.owner = getpid();
  server.released = false;
  std::atexit(releaseatexit);
  return Claim::CLAIMED;
}

const std::string& consolesite() { return server.site; }

void consolerelease() {
  if (server.released || server.owner != getpid()) return;
  server.released = true;
  for (Client& c : server.clients) {
    pushout(c);
    endclient(c, c.counted ? "Console detached: " + c.who : "");
  }
  server.clients.clear();
  if (server.listenfd >= 0) {
    close(server.listenfd);
    server.listenfd = -1;
    unlinkours();
  }
  if (server.lockfd >= 0) {
    close(server.lockfd);
    server.lockfd = -1;
  }
}

void setconsolelog(void (*log)(const std::string& line)) { server.log = log; }

void setconsolestatus(std::string (*status)()) { server.status = status; }

int consoleclients() { return countedclients(); }

unsigned long consoleattaches() { return server.attaches; }

void consolemark() { server.screen.clear(); }

bool socketlistening() { return server.listenfd >= 0; }

void socketwatch(std::vector<pollfd>& fds) {
  if (server.listenfd < 0) return;
  if (elapsedms() >= server.acceptpause) fds.push_back({server.listenfd, POLLIN, 0});
  for (const Client& c : server.clients) {
    if (c.fd < 0) continue;
    short events = 0;
    if (!c.closing) events |= POLLIN;
    if (!c.out.empty()) events |= POLLOUT;
    fds.push_back({c.fd, events, 0});
  }
}

int socketwaitms() {
  int64_t now = elapsedms();
  int64_t soonest = -1;
  for (const Client& c : server.clients) {
    if (c.fd < 0 || c.escapedue < 0) continue;
    int64_t left = c.escapedue > now ? c.escapedue - now : 0;
    if (soonest < 0 || left < soonest) soonest = left;
  }
  return static_cast<int>(soonest);
}

bool socketserve(const std::vector<pollfd>& fds, size_t first, std::vector<int>& keys) {
  if (server.listenfd < 0) return false;
  bool news = false;
  bool listener = false;
  // The clients first: a connection accepted below may get the descriptor of one ended here.
  for (size_t i = first; i < fds.size(); ++i) {
    const pollfd& p = fds[i];
    if (p.revents == 0) continue;
    if (p.fd == server.listenfd) {
      listener = true;
      continue;
    }
    for (Client& c : server.clients) {
      if (c.fd != p.fd) continue;
      if (p.revents & POLLOUT) pushout(c);
      if (c.fd >= 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
        if (c.closing) {
          endclient(c, "");
        } else if (readclient(c, keys)) {
          news = true;
        }
      }
      if (c.fd >= 0 && c.closing && c.out.empty()) endclient(c, "");
      break;
    }
  }
  int64_t now = elapsedms();
  for (Client& c : server.clients) {
    if (c.fd < 0 || c.escapedue < 0 || now < c.escapedue) continue;
    c.input.flush();
    c.escapedue = -1;
    if (!c.input.keys.empty()) {
      keys.insert(keys.end(), c.input.keys.begin(), c.input.keys.end());
      c.input.keys.clear();
      news = true;
    }
  }
  sweep();
  if (listener && acceptall()) {
    // A client whose hello came with its connection is served at once, without another wait.
    for (Client& c : server.clients) {
      if (c.fd >= 0 && c.input.mode() == ClientMode::NONE && readclient(c, keys)) news = true;
    }
    sweep();
  }
  return news;
}

void socketcopy(const char* p, size_t n) {
  if (server.listenfd < 0 || n == 0) return;
  server.screen.append(p, n);
  if (server.screen.size() > 2 * SCREENMAX) {
    server.screen.erase(0, server.screen.size() - SCREENMAX);
  }
  bool ended = false;
  for (Client& c : server.clients) {
    if (c.fd < 0 || !c.counted) continue;
    queue(c, p, n);
    ended = ended || c.fd < 0;
  }
  if (ended) sweep();
}

int64_t socketgonems() {
  if (countedclients() > 0 || server.gone < 0) return -1;
  return elapsedms() - server.gone;
}

}  // namespace platform
