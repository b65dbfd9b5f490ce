// teams.cpp: the team table and its loader.
//
// TEAMS.DAT holds one team a line: the code in columns 1 to 3, the short name in columns 14 to 17
// and the box letter in column 19. Lines are read in pieces of at most 79 characters, as the
// loader always has, and a code seen again updates its entry in place, so team numbers are the
// order in which codes first appear. Only printable characters are stored. Everything else looks
// a team up by number through teamentry(), which maps a number outside the table to entry 0.
//
// The two error messages are kept exactly as sites know them, their "\n\r" included.
#include "sports/core/teams.h"

#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/files.h"

namespace sports {

char teamcodes[MAXTEAMS][3];
char shortteams[MAXTEAMS][4];
char teambox[MAXTEAMS];
int16_t teamcount = 0;

namespace {

// A piece of the team file as read: at most TEAMLINE - 1 bytes, up to and including the line
// feed, and its true length (a NUL byte inside the line does not end it).
constexpr int TEAMLINE = 80;
struct teamline {
  char text[TEAMLINE];
  int len;
};

// readpiece(f, l): reads the next piece of a line. Returns false at the end of the file with
// nothing read.
bool readpiece(platform::File& f, teamline& l) {
  l.len = 0;
  while (l.len < TEAMLINE - 1) {
    int c = f.getc();
    if (c == EOF) break;
    l.text[l.len++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  return l.len > 0;
}

// field(l, col, n, out): copies the n characters from column col into out; columns beyond the
// end of the piece read as NUL.
void field(const teamline& l, int col, int n, char* out) {
  for (int i = 0; i < n; ++i) out[i] = col + i < l.len ? l.text[col + i] : 0;
}

// tablesize(): the entries in use that lie inside the arrays.
int tablesize() {
  if (teamcount < 0) return 0;
  return teamcount < MAXTEAMS ? teamcount : MAXTEAMS;
}

}  // namespace

void filter(char* s, int len) {
  for (int i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 32 || c > 126) s[i] = ' ';
  }
}

int16_t findteam(const char* s) {
  if (s == nullptr || strnlen(s, 3) < 3) return 0;
  int n = tablesize();
  for (int i = 0; i < n; ++i) {
    if (std::memcmp(teamcodes[i], s, 3) == 0) return static_cast<int16_t>(i);
  }
  return 0;
}

bool readteams(const std::string& filename) {
  if (teamcount <= 0) {
    std::memcpy(teamcodes[0], "000", 3);
    std::memcpy(shortteams[0], "NUL?", 4);
    teambox[0] = '?';
    teamcount = 1;
  }

  platform::File f;
  if (!f.open(filename, platform::File::Read, true)) {
    platform::eputs("Could not open " + filename + " for team info.\n\r");
    return false;
  }

  teamline l;
  while (readpiece(f, l)) {
    char code[4];
    field(l, 1, 3, code);
    code[3] = 0;
    int n = findteam(code);
    if (n == 0) {
      if (teamcount >= MAXTEAMS) {
        platform::eputs("Too many teams, increase MAXTEAMS!\n\r");
        return false;
      }
      n = teamcount++;
    }
    field(l, 1, 3, teamcodes[n]);
    filter(teamcodes[n], 3);
    // A line that ends before column 18 gives blanks for the part of the short name it lacks.
    field(l, 14, 4, shortteams[n]);
    filter(shortteams[n], 4);
    teambox[n] = l.len >= 20 ? l.text[19] : 0;
  }
  f.close();
  return true;
}

bool validteam(int n) { return n >= 0 && n < tablesize(); }

int teamnumbers() { return tablesize(); }

int teamentry(int n) { return validteam(n) ? n : 0; }

const char* teamcode(int n) { return teamcodes[teamentry(n)]; }

const char* teamshort(int n) { return shortteams[teamentry(n)]; }

char teamboxof(int n) { return teambox[teamentry(n)]; }

}  // namespace sports
