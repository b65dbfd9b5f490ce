// signals.h: the stop signals and the fatal signals.
//
// SIGTERM, SIGINT and SIGHUP end a program outright until catchstopsignals takes them: from then
// on each only raises a flag, which the program reads after its current step, and wakes whatever
// waits through a pipe that stands readable from the first such signal on. The fatal signals (the
// faults, and the others whose default action ends the program) are let do what they would, after
// a hook that the console sets to put the terminal back in its normal mode.
#pragma once

#include <signal.h>

namespace platform {

// catchstopsignals(): from now on SIGTERM, SIGINT and SIGHUP only raise a flag, which
// stoprequested() reads, so the program can end cleanly after its current step. One that the
// program was started with ignored (as nohup does with SIGHUP) stays ignored. SIGPIPE is ignored
// from then on: console output to a reader that has gone is lost instead of ending the program.
// The pipe behind stopwaitfd is made first, closed on exec, so no program started later holds it.
// Safe to call more than once.
void catchstopsignals();
bool stoprequested();

// stopwaitfd(): a descriptor that is readable from the moment a stop signal has come, for a wait
// that must end at once when one does; -1 before catchstopsignals (or when no pipe could be made).
int stopwaitfd();

// blockstopsignals(old): blocks the stop signals and puts the mask they were blocked from in old,
// for a wait (a ppoll with old) that lets them in only while it waits: a signal that came just
// before it then still ends it. The caller sets old back afterwards. Cannot fail.
void blockstopsignals(sigset_t& old);

// catchfatalsignals(before): from now on a fatal signal, and a stop signal while catchstopsignals
// has not taken it, calls before() and then takes its default action, ending the program as it
// would have without the handler. before must be async-signal-safe. A signal the program was
// started with ignored, or that has a handler already, is left as it is. Called once.
void catchfatalsignals(void (*before)());

}  // namespace platform
