// wizard.h: the odds file reader.
//
// The odds service's card, WIZARD.ALL, has one row per team of a game: date, sport digit,
// rotation number, team code, start time, the baseball pitcher and the team's line at four
// sportsbooks. `readwizardfile` reads it row by row at every beep; `readwizardrow` checks each row
// against the row template, finds or creates its game (by sport, date and the odd rotation number
// of the pair), fills in what is still unknown and hands the four sportsbook columns to
// `parselines`. Rows for a game that has started are ignored. The small readers of the row's
// fields are declared here for the tests.
#pragma once

#include "sports/core/game.h"

namespace sports {

constexpr int ROWREAD = 199;    // characters of one read of the file: longer rows come in pieces
constexpr int ROWLENGTH = 123;  // positions of a row that are read; the rest is ignored
extern const char* const ROWTEMPLATE;  // what positions 0 to 38 of every row must match

// readwizardfile(name): reads the odds file of that name into the table, one row (or piece of a
// row of more than ROWREAD characters) at a time, and counts them in wizardrows. A file that
// cannot be opened is reported on the console and changes nothing (wizardrows 0). Bad rows are
// logged to ERRORS.LOG and skipped.
void readwizardfile(const char* name);
extern long wizardrows;  // rows (and pieces of rows) the last readwizardfile read

// readwizardrow(s): applies one row, a NUL-terminated text that may end with its line end. A row
// that fails the template or has a bad sport digit, date or time is logged to ERRORS.LOG and
// changes nothing; so does a new game when the table is full (on the console). Positions from
// the row's end (its NUL or line end) on read as blanks. Cannot fail otherwise.
void readwizardrow(const char* s);

// matchtemplate(s, d): 1 if text s matches template d ('#' a digit, 'A' a letter or digit, '!' a
// printable character from blank to tilde, 'Y' 'Y' or 'N', anything else itself) over the length
// of d, else 0. The end of s within the template is a mismatch; s beyond it is not read. (The
// system's own name is `template`, a C++ keyword.)
int matchtemplate(const char* s, const char* d);

// axtoi(s, len): the value of up to len decimal digits at s, after leading white space (which
// does not count against len); 0 when there are none. Cannot fail.
int axtoi(const char* s, int len);

// ctod(d, s): the date "MMDDYY" at s into d: 0 on success, 1 when the six characters are not
// digits, the month is not 1 to 12 or the day not 1 to 31 (d is then untouched). Years below 97
// are 2000 and up, the others 1997 to 1999. The day is not checked against the month.
int ctod(date* d, const char* s);

// timecpy(d, s): the 24-hour time "HH:MM" at s (hours 00 to 47) as 12-hour text ("%d:%02d", no
// AM or PM) in the five characters at d, NUL-padded when it is shorter. Returns 0 on success; 1
// when s does not read "##:##", 2 for an hour above 47, 3 for a minute above 59 (d is then
// untouched).
int timecpy(char* d, const char* s);

// shifttime(t): 1 if the hour of the time text at t is 0 to 6, else 0. A first character that is
// not a digit counts as 0; a second that is not a digit ends the hour.
int shifttime(const char* t);

// adjustdate(d, days): moves d by that many calendar days across month and year ends. A day past
// the end of its month counts on into the next month. Cannot fail.
void adjustdate(date* d, int days);

}  // namespace sports
