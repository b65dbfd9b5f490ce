// wizard.cpp: the odds file reader.
//
// The card is read again at every beep, whole, so reading it must be cheap and must leave alone
// what it has already set: a team once known is never replaced, a line that reads as before
// keeps its flag and time, and a game that has started takes nothing more from the file. Every
// row is checked against the row template before anything is taken from it, and the positions a
// short row lacks read as blanks, so no row of any length or content is read past its end.
//
// The console texts and the ERRORS.LOG lines are what operators and sites know: keep them
// exactly.
#include "sports/odds/wizard.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"
#include "sports/core/table.h"
#include "sports/core/teams.h"
#include "sports/odds/translate.h"

namespace sports {

const char* const ROWTEMPLATE = "##########AAA##:##!!!!!!!!!!!!!!!!!!!##";

namespace {

using platform::asciidigit;
using platform::asciiletter;
using platform::asciiprint;
using platform::asciiwhite;

// The sport digit at position 6: 1 to 7. AG is no sport of the sport code table; its games get
// the fixed texts of the line codes only.
const char* const SPORTDIGITS[] = {"AA", "AB", "AF", "AC", "AE", "AD", "AG"};

// Row positions.
constexpr int TEAMAT = 10;
constexpr int TIMEAT = 13;
constexpr int ROTATIONAT = 7;
constexpr int SPORTAT = 6;
constexpr int PITCHERAT = 21;
constexpr int PITCHSIZE = 16;

// Team numbers that count as not yet known.
constexpr int16_t NOTEAM = 0;
constexpr int16_t PLACEHOLDERTEAM = 995;

// The row being read: its key and time. It lives between rows and is blanked for each.
game g{};

int digit(char c) { return c - '0'; }

// The classes of matchtemplate, a bit each: the class a template character stands for (0 for a
// character that stands for itself), and the classes of every byte value. Every row is matched
// against the row template at every beep, so a position costs two lookups, not a switch.
enum : unsigned char { DIGITS = 1, ALPHANUMERICS = 2, PRINTABLES = 4, YESNO = 8 };
struct Classes {
  unsigned char of[256];
};
const Classes TEMPLATECLASSES = [] {
  Classes t{};
  t.of[static_cast<unsigned char>('#')] = DIGITS;
  t.of[static_cast<unsigned char>('A')] = ALPHANUMERICS;
  t.of[static_cast<unsigned char>('!')] = PRINTABLES;
  t.of[static_cast<unsigned char>('Y')] = YESNO;
  return t;
}();
const Classes CHARCLASSES = [] {
  Classes t{};
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    t.of[b] = static_cast<unsigned char>((asciidigit(c) ? DIGITS : 0) |
                                         (asciidigit(c) || asciiletter(c) ? ALPHANUMERICS : 0) |
                                         (asciiprint(c) ? PRINTABLES : 0) |
                                         (c == 'Y' || c == 'N' ? YESNO : 0));
  }
  return t;
}();

// shown(s, n): the first n characters of a row up to its NUL or line end, for a log line: a
// byte that is not printable ASCII appears as \xNN, so no row can forge a log line.
std::string shown(const char* s, int n) {
  int len = 0;
  while (len < n && s[len] != '\0' && s[len] != '\n') ++len;
  return platform::escapename(std::string(s, static_cast<size_t>(len)));
}

// padrow(row, s): the ROWLENGTH positions of s into row, blanks from its NUL or line end on.
void padrow(char* row, const char* s) {
  size_t len = strnlen(s, ROWLENGTH);
  const void* nl = std::memchr(s, '\n', len);
  if (nl != nullptr) len = static_cast<size_t>(static_cast<const char*>(nl) - s);
  std::memcpy(row, s, len);
  std::memset(row + len, ' ', ROWLENGTH - len);
  row[ROWLENGTH] = '\0';
}

// daycount(y, m, d): days from 1 January 1970 to that date of the proleptic Gregorian calendar,
// with d counting on past the end of the month. civil(n, y, m, d) is its inverse.
int64_t daycount(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civil(int64_t n, int64_t& y, int64_t& m, int64_t& d) {
  n += 719468;
  int64_t era = (n >= 0 ? n : n - 146096) / 146097;
  int64_t doe = n - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

// samekey(key, h): true if h is the game of the key: same sport code, day and seq.
bool samekey(const game* key, const game* h) {
  return issport(h, key->sport) &&
         datecmp(h->day, key->day) == 0 && h->seq == key->seq;
}

// findoddsgame(key): the game of the key's sport, day and seq, or null. The table is searched by
// halves in game order; since the order ranks some sports alike (hockey and every sport without
// a rank of its own), the records around the one found that compare equal are looked through
// for the one of the key's own sport. A table check that repaired a date in place leaves the
// table out of order, and a search by halves may then pass a game by; so before a game counts
// as new, the whole table is looked through.
game* findoddsgame(const game* key) {
  int count = gamecount > MAXGAMES ? MAXGAMES : gamecount;
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int16_t c = gamecmp(key, &games[mid]);
    if (c < 0) {
      hi = mid - 1;
    } else if (c > 0) {
      lo = mid + 1;
    } else {
      int first = mid;
      while (first > 0 && gamecmp(key, &games[first - 1]) == 0) --first;
      for (int i = first; i < count && gamecmp(key, &games[i]) == 0; ++i)
        if (samekey(key, &games[i])) return &games[i];
      break;
    }
  }
  for (int i = 0; i < count; ++i)
    if (samekey(key, &games[i])) return &games[i];
  return nullptr;
}

// takepitcher(pitch, field): the pitcher of a baseball row into pitch, unless the first nine
// characters of the field are blanks. The field texts "  -150LO" and "    +0LO" are stored as
// the one name below, NUL-padded.
void takepitcher(char* pitch, const char* field) {
  if (isblank(field, 9)) return;
  if (std::strncmp(field, "  -150LO", 8) == 0 || std::strncmp(field, "    +0LO", 8) == 0) {
    std::memset(pitch, 0, PITCHSIZE);
    std::memcpy(pitch, "QUORVANE", 8);
    return;
  }
  std::memcpy(pitch, field, PITCHSIZE);
  checkcookie("aa pitch");
}

}  // namespace

void readwizardfile(const char* name) {
  platform::cprintf("opening wizard %s...", name);
  platform::File f;
  if (!f.open(name, platform::File::Read, true)) {
    platform::errorputs("error opening wizard file.\r\n");
    return;
  }
  platform::cputs("reading wizard...");
  CheckWatch watch;  // the rows change one game at a time: see readwizardrow
  char buf[ROWREAD + 2];
  while (f.gets(buf, ROWREAD + 1)) readwizardrow(buf);
  platform::cputs("done.\r\n");
  f.close();
}

// The table checks of a row run under a watch: between two of them the row changes nothing in the
// table but the game it has found or inserted, which it names to the watch as soon as it has it.
// Whatever a row writes, it writes into that game alone.
void readwizardrow(const char* s) {
  if (games == nullptr || s == nullptr) return;
  CheckWatch watch;
  checkcookie("before template");
  if (!matchtemplate(s, ROWTEMPLATE)) {
    error("Bad wizardrow :%100s", shown(s, 100).c_str());
    checkcookie("after template fail");
    return;
  }
  char row[ROWLENGTH + 1];
  padrow(row, s);

  blankgame(&g);
  int sport = digit(row[SPORTAT]);
  if (sport < 1 || sport > 7) {
    error("Bad sport type %c", row[SPORTAT]);
    return;
  }
  std::memcpy(g.sport, SPORTDIGITS[sport - 1], 2);
  checkcookie("gsport copy");

  if (ctod(&g.day, row) != 0) {
    error("Bad date:%8.8s", row);
    checkcookie("bad date");
    return;
  }
  checkcookie("ctod");

  if (timecpy(g.time, row + TIMEAT) != 0) {
    error("Bad time:%.5s", row + TIMEAT);
    checkcookie("bad time");
    return;
  }
  // A game listed between midnight and 06:59 belongs to the day before.
  if (shifttime(row + TIMEAT)) adjustdate(&g.day, -1);

  int rotation = axtoi(row + ROTATIONAT, 3);
  checkcookie("axtoi");
  bool visiting = rotation % 2 == 1;
  g.seq = static_cast<int16_t>(visiting || rotation == 0 ? rotation : rotation - 1);
  checkcookie("seq");

  game* f = findoddsgame(&g);
  if (f != nullptr) checkfocus(static_cast<int>(f - games));
  checkcookie("bsearch");
  if (f == nullptr) {
    if (gamecount >= MAXGAMES) {
      platform::errorputs("Too Many Games!!!!\r\n");
      return;
    }
    f = gameinsert(&g);
    if (f != nullptr) checkinserted(static_cast<int>(f - games));
    checkcookie("binsert");
    checkcookie("blank");
    if (f == nullptr) return;
  } else if (f->status != 0) {
    return;  // the lines stay as they were at the start
  }

  // A team once known is never replaced from the file; team numbers 0 and 995 count as unknown.
  char* pitch;
  if (visiting) {
    if (f->visitteam == NOTEAM || f->visitteam == PLACEHOLDERTEAM)
      f->visitteam = findteam(row + TEAMAT);
    checkcookie("visitteam");
    pitch = f->visitpitch;
    checkcookie("1st pline");
  } else {
    if (f->hometeam == NOTEAM || f->hometeam == PLACEHOLDERTEAM)
      f->hometeam = findteam(row + TEAMAT);
    checkcookie("hometeam");
    f->box = teamboxof(f->hometeam);
    checkcookie("box");
    pitch = f->homepitch;
    checkcookie("2nd pline");
  }

  if (issport(f, "AA") && readpitcherflag) takepitcher(pitch, row + PITCHERAT);
  std::memcpy(f->time, g.time, sizeof f->time);
  parselines(row, f, !visiting);
}

int matchtemplate(const char* s, const char* d) {
  for (int i = 0; d[i] != '\0'; ++i) {
    char c = s[i];
    if (c == '\0') return 0;
    unsigned char wanted = TEMPLATECLASSES.of[static_cast<unsigned char>(d[i])];
    bool ok = wanted != 0 ? (CHARCLASSES.of[static_cast<unsigned char>(c)] & wanted) != 0
                          : c == d[i];
    if (!ok) return 0;
  }
  return 1;
}

int axtoi(const char* s, int len) {
  while (asciiwhite(*s)) ++s;
  int value = 0;
  for (int n = 0; n < len && asciidigit(s[n]); ++n) value = value * 10 + digit(s[n]);
  return value;
}

int ctod(date* d, const char* s) {
  if (!matchtemplate(s, "######")) return 1;
  int mon = digit(s[0]) * 10 + digit(s[1]);
  int day = digit(s[2]) * 10 + digit(s[3]);
  int year = digit(s[4]) * 10 + digit(s[5]);
  if (mon < 1 || mon > 12 || day < 1 || day > 31) return 1;
  d->da_mon = static_cast<int8_t>(mon);
  d->da_day = static_cast<int8_t>(day);
  d->da_year = static_cast<int16_t>(year < 97 ? 2000 + year : 1900 + year);
  return 0;
}

int timecpy(char* d, const char* s) {
  if (!matchtemplate(s, "##:##")) return 1;
  int hour = digit(s[0]) * 10 + digit(s[1]);
  int minute = digit(s[3]) * 10 + digit(s[4]);
  if (hour > 47) return 2;
  if (minute > 59) return 3;
  while (hour > 12) hour -= 12;
  if (hour == 0) hour = 12;
  // "%d:%02d" of an hour from 1 to 12 and a minute from 0 to 59, written out here: a call of
  // snprintf cost more than the rest of the row.
  char text[5] = {};
  int n = 0;
  if (hour >= 10) text[n++] = '1';
  text[n++] = static_cast<char>('0' + hour % 10);
  text[n++] = ':';
  text[n++] = static_cast<char>('0' + minute / 10);
  text[n++] = static_cast<char>('0' + minute % 10);
  std::memcpy(d, text, 5);
  return 0;
}

int shifttime(const char* t) {
  int hour = asciidigit(t[0]) ? digit(t[0]) : 0;
  if (t[0] != '\0' && asciidigit(t[1])) hour = hour * 10 + digit(t[1]);
  return hour < 7;
}

void adjustdate(date* d, int days) {
  int64_t mon = d->da_mon - 1;
  int64_t year = d->da_year + (mon >= 0 ? mon / 12 : (mon - 11) / 12);
  mon = ((mon % 12) + 12) % 12 + 1;
  int64_t y, m, dd;
  civil(daycount(year, mon, d->da_day) + days, y, m, dd);
  d->da_year = static_cast<int16_t>(y);
  d->da_mon = static_cast<int8_t>(m);
  d->da_day = static_cast<int8_t>(dd);
}

}  // namespace sports
