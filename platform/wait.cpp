// wait.cpp: the one wait of the main loop between two turns.
//
// The descriptors come from the modules that own them: standard input and the stop signals' pipe
// from the console, the feed directory's watch from the caller. A stop signal's handler writes a
// byte into its pipe, so a signal that comes at any moment, just before the wait as well as
// during it, ends the wait at once; the pipe is never emptied, since the program ends after a
// stop anyway. The console socket's descriptors are watched too: what a client brings is taken by
// the next turn's key reading, which serves the socket.
#include "platform/wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/console.h"
#include "platform/consolesocket.h"
#include "platform/signals.h"

namespace platform {

namespace {

// The longest single wait, so that it always fits poll()'s time-out. (poll, not ppoll: the wait
// changes no signal mask, and faketime's library, which shortens the waits of a test clock run
// faster than the real one, leaves a ppoll time-out under a second at its full length, so a fast
// clock would overshoot every moment reckoned to the hundredth by as many seconds as it is fast.)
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
  size_t clients = watched.size();
  socketwatch(watched);
  // A client's unfinished escape sequence becomes a lone ESC when its time is up.
  if (int due = socketwaitms(); due >= 0 && (timeoutms < 0 || due < timeoutms)) timeoutms = due;

  int limit = -1;
  if (timeoutms >= 0) limit = static_cast<int>(std::min(timeoutms, LONGESTWAITMS));
  int n = poll(watched.data(), watched.size(), limit);
  if (stoprequested()) return Woken::STOP;
  if (n <= 0) return Woken::TIMEOUT;
  for (size_t i = 0; i < watched.size(); ++i) {
    const pollfd& p = watched[i];
    if (p.revents == 0) continue;
    if (p.fd == keyfd || i >= clients) return Woken::KEY;
    if (p.fd != stopfd) return Woken::READY;
  }
  return Woken::TIMEOUT;
}

}  // namespace platform
