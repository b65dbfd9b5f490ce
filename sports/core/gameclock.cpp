// gameclock.cpp: the game clock and status texts.
//
// One `status` code serves every sport: 1 to 93 count the quarters, halves, periods or
// half-innings in play, 94 and 95 are the half-time and rest texts, 96 to 99 the ended states.
// The texts here are what the pager lines, the score board and the play-by-play headers print.
// Numbers are printed as the 16-bit unsigned values the pages have always shown, so a damaged
// negative field gives a long number, never more than the buffer holds.
#include "sports/core/gameclock.h"

#include <cstdio>

#include "sports/core/sporttable.h"

namespace sports {

namespace {

// How a sport counts the parts of a game: the letter before the number, the status of its
// overtime, and whether 95 is a rest ("RD") or just a number.
struct Parts {
  char letter;
  int16_t overtime;
  bool rest;
};
constexpr Parts QUARTERS = {'Q', 5, true};
constexpr Parts HALVES = {'H', 3, true};
constexpr Parts PERIODS = {'P', 5, false};

// parttext(g, parts, buf): the text of the part of the game in play: "RD" (where it is a rest),
// "HT", "OT", or the letter and the number, written into buf.
const char* parttext(const game* g, const Parts& parts, char (&buf)[10]) {
  if (parts.rest && g->status == 95) return "RD";
  if (g->status == 94) return "HT";
  if (g->status == parts.overtime) return "OT";
  std::snprintf(buf, sizeof buf, "%c%1u", parts.letter, u16(g->status));
  return buf;
}

}  // namespace

const char* quarter(const game* g) {
  static char buf[10];
  return parttext(g, QUARTERS, buf);
}

const char* half(const game* g) {
  static char buf[10];
  return parttext(g, HALVES, buf);
}

const char* period(const game* g) {
  static char buf[10];
  return parttext(g, PERIODS, buf);
}

const char* inning(const game* g) {
  static char buf[10];
  if (g->status == 95) return "RD";
  if (g->status == 94) return "HT";
  // Odd codes are the top of an inning, even ones the bottom: 1 T1, 2 B1, 3 T2, ...
  int number = (g->status - 1) / 2 + 1;
  const char* side = g->status % 2 != 0 ? "T" : "B";
  std::snprintf(buf, sizeof buf, "%s%u", side, u16(number));
  return buf;
}

const char* status(const game* g) {
  switch (g->status) {
    case 99: return "FNL";
    case 98: return "SSP";
    case 97: return "PPD";
    case 96: return "CXL";
    default: return "???";
  }
}

const char* boardstatus(const game* g) {
  switch (g->status) {
    case 99: return "FN";
    case 98: return "SP";
    case 97: return "PD";
    case 96: return "CX";
    default: break;
  }
  switch (sportof(g->sport).clock) {
    case BoardClock::INNING: return inning(g);
    case BoardClock::QUARTER: return quarter(g);
    case BoardClock::HALF: return half(g);
    case BoardClock::PERIOD: return period(g);
    case BoardClock::NONE: break;
  }
  return "???";
}

const char* remain(const game* g) {
  static char buf[20];
  if (g->remain == -1) return "";
  int minutes = g->remain / 60;
  int seconds = g->remain - 60 * minutes;
  if (minutes < 10 && seconds != 0) {
    std::snprintf(buf, sizeof buf, "%u:%02u", u16(minutes), u16(seconds));
  } else {
    std::snprintf(buf, sizeof buf, "%um", u16(minutes));
  }
  return buf;
}

const char* shortremain(const game* g) {
  static char buf[20];
  if (g->remain == -1) return "";
  int minutes = g->remain / 60;
  int seconds = g->remain - 60 * minutes;
  if (minutes >= 1) {
    std::snprintf(buf, sizeof buf, " %um", u16(minutes));
  } else {
    std::snprintf(buf, sizeof buf, " :%02u", u16(seconds));
  }
  return buf;
}

}  // namespace sports
