// notify.cpp: the service manager's notify protocol over a Unix datagram socket.
//
// The socket is opened once, non-blocking and closed on exec, and each state text goes out with
// one sendto() to the address read at start; the manager gets it whole or not at all.
#include "platform/notify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

int notifyfd = -1;
sockaddr_un notifyaddr{};
socklen_t notifylen = 0;
long watchdog = 0;  // WATCHDOG_USEC in milliseconds, 0 for none

// readwatchdog(): the watchdog time of WATCHDOG_USEC in milliseconds when it is meant for this
// process, 0 otherwise; takes both variables out of the environment.
long readwatchdog() {
  const char* usec = std::getenv("WATCHDOG_USEC");
  const char* pid = std::getenv("WATCHDOG_PID");
  long ms = 0;
  if (usec && (!pid || std::strtol(pid, nullptr, 10) == static_cast<long>(getpid()))) {
    char* end = nullptr;
    long long v = std::strtoll(usec, &end, 10);
    if (end != usec && *end == '\0' && v > 0) {
      ms = static_cast<long>(std::min((v + 999) / 1000, 86400000LL));
    }
  }
  unsetenv("WATCHDOG_USEC");
  unsetenv("WATCHDOG_PID");
  return ms;
}

}  // namespace

void notifyinit() {
  if (notifyfd >= 0) close(notifyfd);
  notifyfd = -1;
  watchdog = readwatchdog();
  const char* env = std::getenv("NOTIFY_SOCKET");
  if (!env) return;
  std::string address = env;
  unsetenv("NOTIFY_SOCKET");
  // A path, or '@' for a name in the abstract namespace, which starts with a NUL on the wire.
  if (address.size() < 2 || (address[0] != '/' && address[0] != '@')) return;
  if (address.size() >= sizeof notifyaddr.sun_path) return;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  notifyfd = fd;
  notifyaddr = {};
  notifyaddr.sun_family = AF_UNIX;
  std::memcpy(notifyaddr.sun_path, address.data(), address.size());
  if (address[0] == '@') notifyaddr.sun_path[0] = '\0';
  notifylen = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size() +
                                     (address[0] == '@' ? 0 : 1));
}

bool notifying() { return notifyfd >= 0; }

long watchdogms() { return notifyfd >= 0 ? watchdog : 0; }

bool notify(const std::string& state) {
  if (notifyfd < 0) return false;
  ssize_t n = sendto(notifyfd, state.data(), state.size(), MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&notifyaddr), notifylen);
  return n == static_cast<ssize_t>(state.size());
}

}  // namespace platform
