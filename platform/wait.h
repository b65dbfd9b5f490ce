// wait.h: the one wait of the main loop between two turns.
//
// A turn that found nothing to do hands the processor back until something can bring work: a key
// at the console (while standard input can still give one), one of the descriptors the caller
// names (the feed directory's watch), a stop signal, or the time-out the caller has worked out
// from the clock. One poll() on all of them, so an idle program wakes only when one of them
// fires. The time-out is in the clock's milliseconds: a test clock run faster than the real one
// shortens the wait with it (faketime's library scales the time-outs of poll with its speed).
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// How a wait ended.
enum class Woken {
  TIMEOUT,  // the time ran out (or a signal that is no stop signal cut the wait short)
  KEY,      // a key is waiting, standard input has bytes or has reached its end, or a client of
            // the console socket has brought something (the next key reading takes it)
  READY,    // one of the caller's descriptors is readable
  STOP,     // a stop signal has come (see catchstopsignals)
};

// waitforwork(fds, timeoutms): returns at once when a stop signal has come or a key is decoded
// and waiting; otherwise waits until standard input has something (while it can still give keys;
// an input at its end is left out), the console socket has something (consolesocket.h), one of
// `fds` is readable (entries of -1 are left out), a stop
// signal comes, or timeoutms milliseconds have passed (-1: no limit). Reads nothing itself: the
// next turn takes the key and the news. Cannot fail; a wait the system refuses ends at once as a
// time-out.
Woken waitforwork(const std::vector<int>& fds, int64_t timeoutms);

}  // namespace platform
