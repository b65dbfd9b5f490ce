// settings.h: the run's switches, credit lines and the flags that cross subsystems.
//
// The program entry sets these from its switches and at each new day; the story dispatcher, the
// odds reader and the page writers read them.
#pragma once

#include <string>

namespace sports {

extern int logflag;          // /L: log every story by kind
extern int lineslogflag;     // /S: log opening lines to NEWLINES.LOG
extern int readpitcherflag;  // 1 unless /R: read pitchers from the odds file
extern int copyright;        // the first beep of the day shows the title block
extern std::string c1str;    // the two credit lines under page headings
extern std::string c2str;

// The site texts of the credit lines, used at start and restored by nothing else.
extern const char* const C1DEFAULT;
extern const char* const C2DEFAULT;

// credittext(line): the text a credit line prints as, on box pages and story pages alike. A
// credit line is site text, not a format: "%%" shows as "%" and nothing else is converted, so a
// stray "%s" can never make the formatter read an argument that is not there. Cannot fail.
std::string credittext(const std::string& line);

}  // namespace sports
