// logs.h: the error and event logs and the text logs.
//
// `error` and `event` write one time-stamped line to ERRORS.LOG or EVENTS.LOG, opening and closing
// the file each time so it is complete if the machine stops; a line that cannot be written is
// counted in `missederror`. `savelog` appends a time-stamped entry with a whole text to any log.
#pragma once

#include <cstdint>

namespace sports {

extern int16_t missederror;  // error and event lines lost because the log could not be opened
extern int32_t errorcount;   // error() calls of this run, whether their line was written or not

// error(format, ...): one line in ERRORS.LOG: "%m/%d %H:%M - ", the message, CR LF.
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// event(format, ...): the same in EVENTS.LOG, each line ending CR CR LF.
void event(const char* format, ...) __attribute__((format(printf, 1, 2)));
// savelog(fname, s): appends "\r\n***** %m/%d %H:%M\r\n", s and "\r\n" to fname in binary mode;
// when fname cannot be opened writes "Couldn't open log file." with error(), and "Couldn't write
// log file." when the entry did not reach it whole (a full disk).
void savelog(const char* fname, const char* s);

}  // namespace sports
