// status.h: the status lines: the console's and the one the service manager shows.
//
// The console's status line names the keys and shows the clock of the turn; on a terminal it is
// written every turn, each one over the last, so its clock ticks; into a pipe, a file or a journal
// only after other output, so an idle service logs nothing. V (view mode) leaves it out. The
// service manager, when one listens, gets a sign of life from the loop with a status line of its
// own: the stories taken, the last beep and the errors. The same counts, with their times, are
// part of the operator's figures (sports/core/metrics.h).
#pragma once

#include <string>

#include "sports/core/game.h"
#include "sports/core/metrics.h"

namespace sports {

// statusinit(terminal): how the console's status line is written from now on: every turn when
// `terminal` (standard output is a terminal), else only after other output. View mode off.
void statusinit(bool terminal);

// showstatus(t): the console's status line of the turn that read the clock t, unless view mode is
// on or, off a terminal, nothing else came to the console since the last one. Cannot fail.
void showstatus(const time& t);

// statusticks(): true while the status line shows a ticking clock (on a terminal, outside view
// mode): it is due again at the next second of the clock.
bool statusticks();

// toggleview(): the V key: view mode, without the status line, on or off, saying which.
void toggleview();

// notestart(): the run starts now, for the operator's figures.
void notestart();

// notestory(slug): one more story taken, its first line `slug`, for the manager's status line and
// the operator's figures.
void notestory(const std::string& slug);

// notebeep(t): a beep cycle ran in the turn that read the clock t, for the manager's status line
// and the operator's figures.
void notebeep(const time& t);

// notenewday(): the new day began: the stories of the day count from 0 again.
void notenewday();

// runfigures(f): puts the figures the status lines keep (the start, the stories, the beeps) into
// f. Cannot fail.
void runfigures(Figures& f);

// servicestatus(): the status line that the service manager shows: "N stories taken, last beep
// HH:MM:SS, N errors" ("1 story taken" for one, "none" before the first beep).
std::string servicestatus();

// tellready(): tells the service manager that the program serves, with its status line. Does
// nothing when no manager listens.
void tellready();

// tellmanager(): a sign of life to the service manager, with the status line when it changed since
// the manager last got one. A loop that hangs (in a batch file that never returns, say) stops the
// signs, and a manager with a watchdog set restarts the service. Does nothing when no manager
// listens.
void tellmanager();

}  // namespace sports
