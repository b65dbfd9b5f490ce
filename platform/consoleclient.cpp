// consoleclient.cpp: the client's end of the console socket.
//
// A socket address holds little more than a hundred bytes, and a site directory's path may be
// longer: such a path is reached through the client's own descriptor of the directory. Every
// wait here also watches the stop signals' pipe, so a client stopped by a signal gets back to
// restoring its terminal at once.
#include "platform/consoleclient.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/paths.h"
#include "platform/signals.h"

namespace platform {

namespace {

// stopped(): a stop signal has come.
bool stopped() { return stoprequested(); }

// waitfor(fds, waitms): one poll of fds and the stop signals' pipe; false on a stop signal.
bool waitfor(std::vector<pollfd>& fds, int waitms) {
  int stopfd = stopwaitfd();
  if (stopfd >= 0) fds.push_back({stopfd, POLLIN, 0});
  int n = poll(fds.data(), fds.size(), waitms);
  if (stopfd >= 0) fds.pop_back();
  if (n < 0 && errno != EINTR) return true;
  return !stopped();
}

// firstline(s): the first line of s without its line end.
std::string firstline(const std::string& s) {
  std::string line = s.substr(0, s.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

ConsoleLink::~ConsoleLink() { consolehangup(*this); }

Reach consoleconnect(const std::string& dir, ClientMode mode, ConsoleLink& link, std::string& why,
                     int waitms) {
  consolehangup(link);
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = "no site directory " + dir;
    return Reach::NOSITE;
  }
  std::string path = joinpath(dir, CONSOLESOCKET);
  int dirfd = -1;
  struct sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    dirfd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) {
      why = "no site directory " + dir;
      return Reach::NOSITE;
    }
    path = "/proc/self/fd/" + std::to_string(dirfd) + "/" + CONSOLESOCKET;
  }
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (dirfd >= 0) close(dirfd);
    why = std::string("no socket: ") + std::strerror(errno);
    return Reach::NOTRUNNING;
  }
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  int connecterrno = errno;
  if (dirfd >= 0) close(dirfd);
  if (rc != 0) {
    close(fd);
    if (connecterrno == EACCES || connecterrno == EPERM) {
      why = "the console of " + dir + " is not open to you (" + std::strerror(connecterrno) + ")";
      return Reach::REFUSED;
    }
    why = "the site in " + dir + " is not running";
    if (connecterrno != ENOENT && connecterrno != ECONNREFUSED) {
      why += std::string(" (") + std::strerror(connecterrno) + ")";
    }
    return Reach::NOTRUNNING;
  }
  link.fd = fd;
  if (!consolesend(link, hello(mode))) {
    // A site that refuses a client at once may have closed before the hello went: its line is
    // still there to read.
  }

  std::string got;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitms);
  while (got.find('\n') == std::string::npos) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    until - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0 || stopped()) {
      consolehangup(link);
      why = "the site in " + dir + " does not answer";
      return Reach::SILENT;
    }
    std::vector<pollfd> fds = {{fd, POLLIN, 0}};
    if (!waitfor(fds, left)) continue;
    if (fds[0].revents == 0) continue;
    char buf[4096];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      consolehangup(link);
      if (!got.empty()) {
        why = firstline(got);
        if (why.rfind(REFUSED, 0) == 0) {
          why.erase(0, std::strlen(REFUSED));
          return Reach::REFUSED;
        }
      }
      why = "the site in " + dir + " ended the connection";
      return Reach::NOTRUNNING;
    }
    got.append(buf, static_cast<size_t>(n));
  }
  std::string line = firstline(got);
  link.rest = got.substr(got.find('\n') + 1);
  if (line.rfind(REFUSED, 0) == 0) {
    consolehangup(link);
    why = line.substr(std::strlen(REFUSED));
    return Reach::REFUSED;
  }
  if (line.rfind(ATTACHED, 0) != 0) {
    consolehangup(link);
    why = "what answers in " + dir + " is no site's console";
    return Reach::NOTRUNNING;
  }
  link.site = line.substr(std::strlen(ATTACHED));
  return Reach::ANSWERED;
}

Pumped consolepump(ConsoleLink& link, bool typing, int waitms) {
  Pumped p;
  if (stopped()) {
    p.stopped = true;
    return p;
  }
  std::vector<pollfd> fds;
  if (link.fd >= 0) fds.push_back({link.fd, POLLIN, 0});
  if (typing) fds.push_back({0, POLLIN, 0});
  if (fds.empty()) {
    p.siteended = true;
    return p;
  }
  if (!waitfor(fds, waitms)) {
    p.stopped = true;
    return p;
  }
  char buf[4096];
  for (const pollfd& f : fds) {
    if (f.revents == 0) continue;
    ssize_t n = f.fd == 0 ? read(0, buf, sizeof buf) : recv(f.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (f.fd == 0) {
      if (n <= 0) p.typingended = true;
      else p.typed.append(buf, static_cast<size_t>(n));
    } else {
      if (n <= 0) {
        p.siteended = true;
        consolehangup(link);
      } else {
        p.site.append(buf, static_cast<size_t>(n));
      }
    }
  }
  return p;
}

bool consolesend(ConsoleLink& link, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (link.fd < 0) return false;
    ssize_t w = send(link.fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) {
      if (stopped()) return false;
      continue;
    }
    if (w <= 0) return false;
    at += static_cast<size_t>(w);
  }
  return true;
}

void consolehangup(ConsoleLink& link) {
  if (link.fd >= 0) close(link.fd);
  link.fd = -1;
}

}  // namespace platform
