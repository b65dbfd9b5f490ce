// notify.cpp: the service manager's notify protocol over a Unix datagram socket.
//
// The socket is opened once, non-blocking and closed on exec, and each state text goes out with
// one sendto() to the address read at start; the manager gets it whole or not at all.
#include "platform/notify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/text.h"

namespace platform {
namespace {

int notifyfd = -1;
sockaddr_un notifyaddr{};
socklen_t notifylen = 0;
long watchdog = 0;  // WATCHDOG_USEC in milliseconds, 0 for none

// The longest watchdog time the program keeps: a day. A longer one, or one past what 64 bits
// hold, is taken as this.
constexpr long LONGESTWATCHDOGMS = 86400000L;

// readwatchdog(): the watchdog time of WATCHDOG_USEC in milliseconds when it is meant for this
// process, 0 otherwise; takes both variables out of the environment. A value out of range is
// taken as LONGESTWATCHDOGMS, and the standard error output says so.
long readwatchdog() {
  const char* usec = std::getenv("WATCHDOG_USEC");
  const char* pid = std::getenv("WATCHDOG_PID");
  long ms = 0;
  if (usec && (!pid || std::strtol(pid, nullptr, 10) == static_cast<long>(getpid()))) {
    // Digits only, read with a stop at the first one too many, so no value can overflow.
    const char* p = usec;
    unsigned long long v = 0;
    bool huge = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
      if (v > (ULLONG_MAX - 9) / 10) huge = true;
      if (!huge) v = v * 10 + static_cast<unsigned>(*p - '0');
    }
    if (p != usec && *p == '\0' && (v > 0 || huge)) {
      unsigned long long whole = v / 1000 + (v % 1000 != 0);
      if (huge || whole > static_cast<unsigned long long>(LONGESTWATCHDOGMS)) {
        ms = LONGESTWATCHDOGMS;
        eputs("WATCHDOG_USEC=" + escapename(usec) +
              " is out of range: the watchdog is taken as 86400 seconds.\r\n");
      } else {
        ms = static_cast<long>(whole);
      }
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
