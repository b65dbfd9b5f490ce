// teams.h: the team table.
//
// Teams are known by the three-character code of the stories and the odds file. The table, loaded
// once at start from TEAMS.DAT, maps each code to a team number (its index), a four-character short
// name for the pager lines and a box letter. Entry 0 is the unknown team "000" / "NUL?" / '?'.
// Every lookup by team number goes through teamcode(), teamshort() or teamboxof(), which give
// entry 0 for a number outside the table.
#pragma once

#include <cstdint>
#include <string>

namespace sports {

constexpr int MAXTEAMS = 2000;

extern char teamcodes[MAXTEAMS][3];   // team code, no terminator
extern char shortteams[MAXTEAMS][4];  // short name, no terminator
extern char teambox[MAXTEAMS];        // box letter; 0 for none
extern int16_t teamcount;             // entries in use

// readteams(filename): loads the team file into the table. Returns true when it is loaded; false,
// after a message on the standard error output, when the file cannot be opened or holds more than
// MAXTEAMS - 1 codes (the program then ends with exit code 1).
bool readteams(const std::string& filename);

// findteam(s): the team number of the code in the first three characters of s (exact, case
// sensitive; a shorter s matches nothing), or 0.
int16_t findteam(const char* s);

// filter(s, len): replaces each of the len bytes at s below 32 or above 126 by a blank.
void filter(char* s, int len);

// validteam(n): true if n is a team number of the table. teamentry(n): n itself when valid, else 0.
bool validteam(int n);
// teamnumbers(): the count of team numbers: n is valid exactly when 0 <= n < teamnumbers().
int teamnumbers();
int teamentry(int n);

// The fields of a team by number, entry 0 for a number outside the table. The texts are not
// terminated: teamcode() gives 3 characters, teamshort() 4.
const char* teamcode(int n);
const char* teamshort(int n);
char teamboxof(int n);

}  // namespace sports
