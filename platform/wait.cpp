// wait.cpp: the one wait of the main loop between two turns.
//
// The descriptors come from the modules that own them: standard input and the stop signals' pipe
// from the console, the feed directory's watch from the caller. A stop signal's handler writes a
// byte into its pipe, so a signal that comes at any moment, just before the wait as well as
// during it, ends the wait at once; the pipe is never emptied, since the program ends after a
// stop anyway.
#include "platform/wait.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

#include "platform/console.h"
#include "platform/signals.h"

namespace platform {

namespace {

// The longest single wait, so that the seconds always fit the time-out's record.
constexpr int64_t LONGESTWAITMS = 24LL * 3600 * 1000;

}  // namespace

Woken waitforwork(const std::vector<int>& fds, int64_t timeoutms) {
  if (stoprequested()) return Woken::STOP;
  if (keyready()) return Woken::KEY;

  std::vector<pollfd> watched;
  int stopfd = stopwaitfd();
  int keyfd = keywaitfd();
  if (stopfd >= 0) watched.push_back({stopfd, POLLIN, 0});
  if (keyfd >= 0) watched.push_back({keyfd, POLLIN, 0});
  for (int fd : fds) {
    if (fd >= 0) watched.push_back({fd, POLLIN, 0});
  }

  struct timespec ts {};
  struct timespec* limit = nullptr;
  if (timeoutms >= 0) {
    if (timeoutms > LONGESTWAITMS) timeoutms = LONGESTWAITMS;
    ts.tv_sec = static_cast<time_t>(timeoutms / 1000);
    ts.tv_nsec = static_cast<long>(timeoutms % 1000) * 1000000L;
    limit = &ts;
  }
  int n = ppoll(watched.data(), watched.size(), limit, nullptr);
  if (stoprequested()) return Woken::STOP;
  if (n <= 0) return Woken::TIMEOUT;
  for (const pollfd& p : watched) {
    if (p.revents == 0) continue;
    if (p.fd == keyfd) return Woken::KEY;
    if (p.fd != stopfd) return Woken::READY;
  }
  return Woken::TIMEOUT;
}

}  // namespace platform
