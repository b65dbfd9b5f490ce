// process.cpp: the story dispatcher and the score updates.
//
// Every story is first logged (Flat.log and LOG.LOG), whatever it turns out to be. The slug, the
// text up to the first CR, says what a story is: "BC-", a two-letter sport code, a type letter and
// free text. News, injury and weather stories go to their page writers. A score story (types E, P,
// F, Q and R) holds a score line in its slug:
//
//     +VVV:HHH*vvvhhhssRmm:ss       team codes, scores and status in fixed columns, clock
//
// The game is looked up by sport, today's date and visiting team, and if that fails in the other
// orientation; a sport that allows it gets a new game. The scores, status and clock then go into
// the stored game, which faces the way the table has it.
//
// The story buffer holds at most 1999 characters and a NUL, and nothing behind the NUL is ours to
// read: every field is read through functions that stop at the NUL. The console line and the error
// lines are kept exactly as sites know them.
#include "sports/feed/process.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/text.h"
#include "sports/core/game.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"
#include "sports/core/table.h"
#include "sports/core/teams.h"
#include "sports/feed/pbp.h"
#include "sports/feed/pitchers.h"
#include "sports/stories/injury.h"
#include "sports/stories/news.h"
#include "sports/stories/weather.h"

namespace sports {

namespace {

// The working records of one story: g as the story gives the game, h the same with visitor and
// home swapped. Each call builds them afresh.
game g;
game h;
// Set when the story changed a score of its game.
int scoreChangeFlag = 0;

using platform::asciidigit;
using platform::asciiupper;
using platform::asciiwhite;

// startswith(s, prefix): s begins with prefix. Stops at the NUL of s.
bool startswith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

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

// issport(x, code): the game x is of the sport code (two characters).
bool issport(const game* x, const char* code) { return std::memcmp(x->sport, code, 2) == 0; }

// parsescoreline(slug): reads the score line of the slug into g. Returns false when the story
// changes nothing: a marker is missing, or the clock lacks its ':' (with an error line).
bool parsescoreline(const char* slug) {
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

// findorcreate(): the stored game of g, turning g round to face the stored game's way when it is
// found in the other orientation, or a new game for a sport that allows it. Null when the story
// has no game to change.
game* findorcreate() {
  game* f = findgame(&g, games, gamecount);
  if (f != nullptr) return f;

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

// apply(f): the scores, status and clock of g into the stored game f.
void apply(game* f) {
  bool quietscores = issport(f, "AE") || issport(f, "AC");
  if (g.visitscore >= 0 && g.visitscore != f->visitscore) {
    f->visitscore = g.visitscore;
    scoreChangeFlag = 1;
    if (!quietscores) f->ticker = 1;
  }
  if (g.homescore >= 0 && g.homescore != f->homescore) {
    f->homescore = g.homescore;
    scoreChangeFlag = 1;
    if (!quietscores) f->ticker = 1;
  }
  if (f->hometeam == 0 && g.hometeam != 0) f->hometeam = g.hometeam;
  f->remain = g.remain;
  if (g.status >= 0 && g.status != f->status) {
    f->status = g.status;
    if (!issport(f, "AC")) f->ticker = 1;
    f->when = platform::now();
  }
}

// handbody(body, f): the story body to the play-by-play capture or the pitcher reader of f's sport.
void handbody(char* body, game* f) {
  if (issport(f, "AB")) {
    getfpbp(body, "NFL FOOTBALL", f);
  } else if (issport(f, "AF")) {
    getfpbp(body, "COLLEGE FOOTBALL", f);
  } else if (issport(f, "AD")) {
    getadpbp(body, "NHL HOCKEY");
  } else if (issport(f, "AA")) {
    const char* p = xstrstr(body, "PITCHING:");
    if (p == nullptr) return;
    getpitchers(p, f);
    if (scoreChangeFlag || std::strstr(p, "starts the") != nullptr ||
        std::strstr(p, "enters the") != nullptr ||
        (std::strstr(p, "CONFIRMED") != nullptr && std::strstr(p, "WP:") != nullptr)) {
      getaapbp(p, f);
    }
  }
}

}  // namespace

void process(char* b) {
  checkcookie("process start");
  printflat("IN PROCESS", b);
  savelog("LOG.LOG", b);
  scoreChangeFlag = 0;

  if (!startswith(b, "BC-")) return;
  if (startswith(b, "BC-AZH")) {
    donews(b);
    if (logflag) savelog("NEWS.LOG", b);
    checkcookie("BC-AZH");
    return;
  }
  if (startswith(b, "BC-AAI") || startswith(b, "BC-ACI")) {
    if (logflag) savelog("INJURY.LOG", b);
    doinjury(b);
    checkcookie("Injury");
    return;
  }
  // The sport code and type letter must be there before anything past them is looked at.
  if (std::strlen(b) < 5) return;
  if (b[5] != '\0' && std::strncmp(b + 6, ";ODDS-OFFSHORE", 13) == 0) return;
  if (startswith(b, "BC-AK")) std::memcpy(b, "BC-AE", 5);

  blankgame(&g);
  std::memcpy(g.sport, b + 3, 2);
  if (!validSportCode(g.sport)) return;

  char type = b[5];
  if (type == 'I') {
    if (logflag) savelog("INJURY.LOG", b);
    return;
  }
  if (type == 'W') {
    doweather(b);
    if (logflag) savelog("WEATHER.LOG", b);
    checkcookie("weather");
    return;
  }

  char* body = std::strchr(b, '\r');
  if (body != nullptr) *body++ = '\0';

  if (type == '\0' || std::strchr("EPFQR", type) == nullptr) return;
  if (!parsescoreline(b)) return;
  g.day = today;

  game* f = findorcreate();
  if (f == nullptr) return;
  apply(f);

  if (body != nullptr) handbody(body, f);
}

int16_t getdigits(const char* s, int len) {
  int i = 0;
  while (i < len && asciiwhite(s[i])) ++i;
  uint16_t value = 0;
  for (; i < len; ++i) {
    if (!asciidigit(s[i])) return -1;
    value = static_cast<uint16_t>(value * 10 + (s[i] - '0'));
  }
  return static_cast<int16_t>(value);
}

const char* xstrstr(const char* s, const char* t) {
  if (*t == '\0') return nullptr;
  for (; *s != '\0'; ++s) {
    if (asciiupper(*s) != asciiupper(*t)) continue;
    const char* a = s;
    const char* b = t;
    while (*b != '\0') {
      if (asciiwhite(*b) && asciiwhite(*a)) {
        while (asciiwhite(*a)) ++a;
        ++b;
      } else if (*a != '\0' && asciiupper(*a) == asciiupper(*b)) {
        ++a;
        ++b;
      } else {
        break;
      }
    }
    if (*b == '\0') return s;
  }
  return nullptr;
}

char* xstrstr(char* s, const char* t) {
  return const_cast<char*>(xstrstr(static_cast<const char*>(s), t));
}

}  // namespace sports
