// notify.h: the service manager's notify protocol.
//
// A service manager that starts the program with NOTIFY_SOCKET in its environment listens on that
// Unix datagram socket for short state texts, one datagram each, lines of NAME=value: "READY=1"
// once the program is serving, "WATCHDOG=1" as a sign of life, "STATUS=..." for a line that the
// manager shows, "STOPPING=1" at the end. Without NOTIFY_SOCKET every call here does nothing, so
// the program runs the same from a terminal.
#pragma once

#include <string>

namespace platform {

// notifyinit(): reads the socket address from NOTIFY_SOCKET (a path, or "@name" for the abstract
// namespace) and the watchdog time from WATCHDOG_USEC and WATCHDOG_PID, and takes the three
// variables out of the environment, so that the batch files and shells the program starts never
// speak for it. An address of another kind, or none, leaves notifying off. Each call starts afresh
// from the environment as it is then. Cannot fail.
void notifyinit();

// notifying(): true when notifyinit found an address to send to.
bool notifying();

// notify(state): sends the state text as one datagram. Returns true when it was sent; false when
// notifying is off or the manager did not take it (gone, its queue full). Never waits and never
// raises SIGPIPE.
bool notify(const std::string& state);

// watchdogms(): the watchdog time the manager asked for with WATCHDOG_USEC (when WATCHDOG_PID is
// unset or names this process), in milliseconds, read by notifyinit; 0 when none was asked for
// or notifying is off. A sign of life must reach the manager within it: the program sends one
// every half of it. A time longer than a day, however long (past what 64 bits hold too), is taken
// as a day, and notifyinit says so once on the standard error output. Cannot fail.
long watchdogms();

}  // namespace platform
