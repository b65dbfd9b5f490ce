// scores.cpp: the score line of a score story and what it changes.
//
// The game is looked up by sport, today's date and visiting team, and if that fails in the other
// orientation; a sport that allows it gets a new game. The scores, status and clock then go into
// the stored game, which faces the way the table has it.
//
// The slug ends at its NUL, and nothing behind the NUL is ours to read: every field is read
// through functions that stop at the NUL. The console line and the error lines are kept exactly
// as sites know them.
#include "sports/feed/scores.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/text.h"
#include "sports/core/logs.h"
#include "sports/core/sporttable.h"
#include "sports/core/teams.h"
#include "sports/feed/storytext.h"

namespace sports {

int scoreChangeFlag = 0;

namespace {

// clocknumber(s): the decimal number at s as a 16-bit atoi reads it (white space, one sign,
// digits; none gives 0), a long run of digits wrapping round.
int16_t clocknumber(const char* s) {
  return static_cast<int16_t>(static_cast<uint16_t>(platform::readdecimal(s)));
}

// field(start, offset, len): the score-line field of len characters at offset from start, or -1
// when the slug line ends before the field begins.
int16_t field(const char* start, size_t offset, int len) {
  if (std::strlen(start) < offset) return -1;
  return getdigits(start + offset, len);
}

// parsescoreline(slug, g): reads the score line of the slug into g. Returns false when the story
// changes nothing: a marker is missing, or the clock lacks its ':' (with an error line).
bool parsescoreline(const char* slug, game& g) {
  const char* plus = std::strchr(slug, '+');
  if (plus == nullptr) return false;
  g.visitteam = findteam(plus + 1);
  const char* colon = std::strchr(plus, ':');
  if (colon == nullptr) return false;
  g.hometeam = findteam(colon + 1);
  const char* star = std::strchr(colon, '*');
  if (star == nullptr) return false;
  g.visitscore = field(star + 1, 0, 3);
  g.homescore = field(star + 1, 3, 3);
  g.status = field(star + 1, 6, 2);
  const char* r = std::strchr(star, 'R');
  if (r == nullptr) {
    g.remain = -1;
    return true;
  }
  int16_t minutes = clocknumber(r + 1);
  const char* sep = std::strchr(r, ':');
  if (sep == nullptr) {
    error("Missing ':' in remaining time");
    return false;
  }
  int16_t seconds = clocknumber(sep + 1);
  g.remain = static_cast<int16_t>(static_cast<uint16_t>(minutes * 60 + seconds));
  return true;
}

// findorcreate(g): the stored game of g, turning g round to face the stored game's way when it
// is found in the other orientation, or a new game for a sport that allows it. Null when the
// story has no game to change.
game* findorcreate(game& g) {
  game* f = findgame(&g, games, gamecount);
  if (f != nullptr) return f;

  // h: the game of the story with visitor and home swapped.
  game h{};
  blankgame(&h);
  std::memcpy(h.sport, g.sport, 2);
  h.day = g.day;
  h.visitteam = g.hometeam;
  h.hometeam = g.visitteam;
  h.visitscore = g.homescore;
  h.homescore = g.visitscore;
  f = findgame(&h, games, gamecount);
  if (f != nullptr) {
    g.visitteam = h.visitteam;
    g.hometeam = h.hometeam;
    g.visitscore = h.visitscore;
    g.homescore = h.homescore;
    return f;
  }

  if (sportCodeAutoAdd(g.sport) == 0) return nullptr;
  if (gamecount >= MAXGAMES) {
    error("Too many games!");
    return nullptr;
  }
  g.seq = 0;
  f = gameinsert(&g);
  if (f == nullptr) return nullptr;
  platform::cprintf("Added sport=%2.2s\r\n", f->sport);
  f->box = teamboxof(f->hometeam);
  return f;
}

// apply(g, f): the scores, status and clock of g into the stored game f.
void apply(const game& g, game* f) {
  const Sport& sport = sportof(f->sport);
  if (g.visitscore >= 0 && g.visitscore != f->visitscore) {
    f->visitscore = g.visitscore;
    scoreChangeFlag = 1;
    if (sport.scoreticker) f->ticker = 1;
  }
  if (g.homescore >= 0 && g.homescore != f->homescore) {
    f->homescore = g.homescore;
    scoreChangeFlag = 1;
    if (sport.scoreticker) f->ticker = 1;
  }
  if (f->hometeam == 0 && g.hometeam != 0) f->hometeam = g.hometeam;
  f->remain = g.remain;
  if (g.status >= 0 && g.status != f->status) {
    f->status = g.status;
    if (sport.statusticker) f->ticker = 1;
    f->when = platform::now();
  }
}

}  // namespace

game* scorestory(const char* slug) {
  scoreChangeFlag = 0;
  // g: the game as the story gives it; a new game is stored from it.
  game g{};
  blankgame(&g);
  std::memcpy(g.sport, slug + 3, 2);
  if (!parsescoreline(slug, g)) return nullptr;
  g.day = today;
  game* f = findorcreate(g);
  if (f != nullptr) apply(g, f);
  return f;
}

}  // namespace sports
