// dispatch.cpp: the story dispatcher.
//
// Every story is first logged (Flat.log and LOG.LOG), whatever it turns out to be. The slug, the
// text up to the first CR, says what a story is: "BC-", a two-letter sport code, a type letter and
// free text. News, injury and weather stories go to their page writers; a score story (types E,
// P, F, Q and R) to the score updates, and then its body to the play-by-play capture or the
// pitcher reader of its sport.
//
// The story buffer holds at most 1999 characters and a NUL, and nothing behind the NUL is ours to
// read: every test of the slug stops at the NUL.
#include "sports/feed/dispatch.h"

#include <cstring>

#include "sports/core/game.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"
#include "sports/core/sporttable.h"
#include "sports/core/tablecheck.h"
#include "sports/feed/pbp.h"
#include "sports/feed/pitchers.h"
#include "sports/feed/scores.h"
#include "sports/feed/storytext.h"
#include "sports/stories/injury.h"
#include "sports/stories/news.h"
#include "sports/stories/weather.h"

namespace sports {

namespace {

// startswith(s, prefix): s begins with prefix. Stops at the NUL of s.
bool startswith(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// handbody(body, f): the story body to the reader of f's sport: the play-by-play capture, under
// the sport's heading, or the pitcher reader.
void handbody(char* body, game* f) {
  const Sport& sport = sportof(f->sport);
  switch (sport.reader) {
    case BodyReader::FOOTBALL:
      getfpbp(body, sport.playhead, f);
      break;
    case BodyReader::HOCKEY:
      getadpbp(body, sport.playhead);
      break;
    case BodyReader::BASEBALL: {
      const char* p = xstrstr(body, "PITCHING:");
      if (p == nullptr) return;
      getpitchers(p, f);
      if (scoreChangeFlag || std::strstr(p, "starts the") != nullptr ||
          std::strstr(p, "enters the") != nullptr ||
          (std::strstr(p, "CONFIRMED") != nullptr && std::strstr(p, "WP:") != nullptr)) {
        getaapbp(p, f);
      }
      break;
    }
    case BodyReader::NONE:
      break;
  }
}

}  // namespace

void process(char* b) {
  checkcookie("process start");
  printflat("IN PROCESS", b);
  savelog("LOG.LOG", b);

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

  if (!validSportCode(b + 3)) return;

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
  game* f = scorestory(b);
  if (f == nullptr) return;

  if (body != nullptr) handbody(body, f);
}

}  // namespace sports
