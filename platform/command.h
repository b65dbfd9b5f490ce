// command.h: the DOS command interpreter.
//
// The programs hand the layer the command lines DOS would have run. "c:\command.com /cNAME ARGS"
// and a bare "NAME.BAT ARGS" run `/bin/sh NAME ARGS` in the current directory, with /dev/null as
// standard input, and wait for it; "c:\command.com" alone starts the operator's interactive shell
// with the terminal in its normal mode; "DEL mask" deletes matching files of the current directory
// in-process. No shell ever sees a command line built from data.
#pragma once

#include <string>

namespace platform {

// runcommand(cmdline): carries out a command line as above and returns when it has ended. Returns
// the command's exit status, or -1 when it could not be started; the programs do not look at it.
// A batch file that does not exist makes /bin/sh fail quietly; that is not an error. A batch file
// runs in a process group of its own, never stopped for touching the terminal from there (its
// terminal reads fail instead); after a stop signal (see catchstopsignals) no batch file is
// started, and a running one has a few seconds' grace before its whole group is ended.
int runcommand(const std::string& cmdline);

// delfiles(mask): deletes the regular, non-hidden files of the current directory that match the
// DOS mask (its last name only; any directory part is ignored). Returns the number deleted.
int delfiles(const std::string& mask);

}  // namespace platform
