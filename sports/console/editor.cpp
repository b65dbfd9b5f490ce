// editor.cpp: the game viewer and editor of the operator console.
//
// The game screen, the console line editor and the six operator commands built on them. The
// commands read keys with platform::getch(), echo what is typed and work on the game table in
// place through the table's own insert, sort and remove functions, so the table stays in game
// order. A key of -1 (no more keys) ends any prompt the way ESC does, so a console fed from a pipe
// never waits on keys that cannot come.
//
// The prompts, the field labels and the game screen are what the operator has always seen: they
// are kept exactly, spellings and line ends included.
#include "sports/console/editor.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/text.h"
#include "sports/core/dates.h"
#include "sports/core/table.h"
#include "sports/core/teams.h"
#include "sports/odds/slots.h"

namespace sports {

const char* const fields[FIELDCOUNT] = {
    "Visit Score (n)", "Home Score (n)",  "Status (n)",      "Remain (n)",
    "Ticker (0,1)",    "Visit Pitch",     "Home Pitch",      "Visit CPitch",
    "Home CPitch",     "Seq (n)",         "Box (c)",         "Time (c)",
    "Visitline",       "Homeline",        "Visitline 1",     "Homeline 1",
    "Visitline 2",     "Homeline 2",      "Visitline 3",     "Homeline 3",
    "Confirmed",       "Comment",         "Visit Team Code", "Home Team Code",
    "Visit Open Line", "Home Open Line",  "Supress? (0=no)", "Open Line Set? (0=no)",
};

namespace {

constexpr int NOMOREKEYS = -1;  // getch(): no key can come any more
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int16_t LINECHANGED = '*';  // flag of a line changed by hand or by the odds reader

// Longest value the editor accepts for a field number and for a field's new value.
constexpr int VALUELEN = 20;

// whentext(out, when): the 11-character time text of a time stamp in local time, as it stands in
// the standard date text: the day of the month, blank-padded to two places, then "HH:MM:SS".
// Writes 12 bytes to out. Cannot fail.
void whentext(char (&out)[12], int32_t when) {
  std::tm tm = platform::localtm(when);
  // Each part is two digits by the calendar's own ranges; the remainders only tell the compiler so.
  std::snprintf(out, sizeof out, "%2u %02u:%02u:%02u", static_cast<unsigned>(tm.tm_mday) % 100u,
                static_cast<unsigned>(tm.tm_hour) % 100u, static_cast<unsigned>(tm.tm_min) % 100u,
                static_cast<unsigned>(tm.tm_sec) % 100u);
}

// number(s): s read as a decimal number: leading white space, an optional sign, then digits up to
// the first other character; 0 when there are no digits. Digits past 64 bits wrap around, so the
// low bits are always those of the number typed. Cannot fail.
int64_t number(const char* s) { return static_cast<int64_t>(platform::readdecimal(s)); }

// settext(field, width, s): copies at most width characters of s into a fixed-width field and
// fills the rest of it with NULs; a full field has no terminator. Cannot fail.
void settext(char* field, size_t width, const char* s) {
  size_t n = strnlen(s, width);
  std::memcpy(field, s, n);
  std::memset(field + n, 0, width - n);
}

// setline(l, value): a line changed by hand: value as text of 8, marked as changed now.
void setline(line* l, const char* value) {
  settext(l->value, sizeof l->value, value);
  l->flag = LINECHANGED;
  l->when = platform::now();
}

// setopenline(open, first, value): one side of the opening line set by hand: open takes the
// value, and the same side of slot 0, first, is the line marked as changed now.
void setopenline(line* open, line* first, const char* value) {
  settext(open->value, sizeof open->value, value);
  first->flag = LINECHANGED;
  first->when = platform::now();
}

// printline(l): one side of a line row: its value and the time text of its change.
void printline(const line& l) {
  char when[12];
  whentext(when, l.when);
  platform::cprintf("%-12.08s %11.11s", l.value, when);
}

// findstored(key, hint): the stored game that compares equal to key in the game order, found by
// halves; among several equal ones the record hint itself, or one with the same bytes as key, is
// preferred, so the browsed game is changed and not its twin. The table check repairs a date or a
// rotation number in place and leaves the table out of order, so when the halves miss, every
// record is looked at. Null if none compares equal.
game* findstored(const game& key, const game* hint) {
  int lo = 0, hi = gamecount;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (gamecmp(&games[mid], &key) < 0) lo = mid + 1;
    else hi = mid;
  }
  game* found = nullptr;
  for (int i = lo; i < gamecount && gamecmp(&games[i], &key) == 0; ++i) {
    if (&games[i] == hint) return &games[i];
    if (found == nullptr || std::memcmp(&games[i], &key, sizeof key) == 0) found = &games[i];
  }
  if (found != nullptr) return found;
  for (int i = 0; i < gamecount; ++i) {
    if (gamecmp(&games[i], &key) != 0) continue;
    if (&games[i] == hint) return &games[i];
    if (found == nullptr || std::memcmp(&games[i], &key, sizeof key) == 0) found = &games[i];
  }
  return found;
}

// findcopy(g): the stored record with the same bytes as g, or null.
game* findcopy(const game& g) {
  for (int i = 0; i < gamecount; ++i)
    if (std::memcmp(&games[i], &g, sizeof g) == 0) return &games[i];
  return nullptr;
}

// applyfield(f, field, value): changes one field of the stored game f by the field table. Returns
// the game to show: f itself, or after a new rotation number (which re-sorts the table) the
// changed game at its new place.
game* applyfield(game* f, int field, const char* value) {
  int16_t n = static_cast<int16_t>(number(value));
  switch (field) {
    case 1: f->visitscore = n; break;
    case 2: f->homescore = n; break;
    case 3: f->status = n; break;
    case 4: f->remain = n; break;
    case 5: f->ticker = n; break;
    case 6: settext(f->visitpitch, sizeof f->visitpitch, value); break;
    case 7: settext(f->homepitch, sizeof f->homepitch, value); break;
    case 8: settext(f->visitcpitch, sizeof f->visitcpitch, value); break;
    case 9: settext(f->homecpitch, sizeof f->homecpitch, value); break;
    case 10: {
      f->seq = n;
      game changed = *f;
      sortgames();
      game* moved = findcopy(changed);
      return moved != nullptr ? moved : f;
    }
    case 11: f->box = value[0]; break;
    case 12: settext(f->time, sizeof f->time, value); break;
    case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20: {
      linepair& slot = f->lines[(field - 13) / 2];
      setline((field - 13) % 2 == 0 ? &slot.visitline : &slot.homeline, value);
      break;
    }
    case 21: f->confirmed = n; break;
    case 22: settext(f->comment, sizeof f->comment, value); break;
    case 23: f->visitteam = findteam(value); break;
    case 24: f->hometeam = findteam(value); break;
    case 25:
      setopenline(&f->openline.visitline, &f->lines[0].visitline, value);
      f->openvisitlineset = 1;
      break;
    case 26:
      setopenline(&f->openline.homeline, &f->lines[0].homeline, value);
      f->openhomelineset = 1;
      break;
    case 27: f->suppress = n; break;
    case 28: f->openvisitlineset = f->openhomelineset = n; break;
    default: break;
  }
  return f;
}

}  // namespace

void showgame(const game* g) {
  if (g == nullptr) return;
  platform::cprintf("SPORT %2.2s    DATE %2u/%2u/%4u  VISIT %3u   HOME %3u \n\r\n\r", g->sport,
                    u16(g->day.da_mon), u16(g->day.da_day), u16(g->day.da_year), u16(g->visitteam),
                    u16(g->hometeam));
  platform::cprintf("TEAM CODE  -   %-20.3s   %.3s\n\r", teamcode(g->visitteam),
                    teamcode(g->hometeam));
  platform::cprintf("SHORT NAME -   %-20.4s   %.4s\n\r", teamshort(g->visitteam),
                    teamshort(g->hometeam));
  platform::cprintf("SCORE      -   %-20.03u  %.03u\n\r", u16(g->visitscore), u16(g->homescore));
  platform::cprintf("PITCHER    -   %-20.16s  %.16s\n\r", g->visitpitch, g->homepitch);
  platform::cprintf("CPITCHER   -   %-20.16s  %.16s\n\r", g->visitcpitch, g->homecpitch);
  for (int slot = 0; slot < LINESLOTS; ++slot) {
    platform::cprintf("LINE%d %4.4s -   ", slot, slotname(slot));
    printline(g->lines[slot].visitline);
    platform::cputs(" - ");
    printline(g->lines[slot].homeline);
    platform::cputs("\n\r");
  }
  platform::cputs("OPEN       -   ");
  if (g->openvisitlineset) printline(g->openline.visitline);
  else platform::cprintf("%24.24s", "(NOT SET)");
  platform::cputs(" - ");
  if (g->openhomelineset) printline(g->openline.homeline);
  else platform::cprintf("%-24.24s", "(NOT SET)");
  platform::cputs("\r\n");
  platform::cprintf("\n\rCOMMENT      %20.20s\n\r", g->comment);
  platform::cprintf("\n\rCONFIRMED    %1.1d\n\r", g->confirmed);
  char when[12];
  whentext(when, g->when);
  platform::cprintf("\n\rSTATUS %3d    REMAIN %2d    TICKER %5d   CHNGTIME %11.11s\n\r", g->status,
                    g->remain, g->ticker, when);
  platform::cprintf("SEQ    %3u    BOX    %2c    TIME   %5.5s   SUPPRESS %11d\n\r\n\n", u16(g->seq),
                    g->box, g->time, g->suppress);
}

int readline(char* b, int len) {
  if (len < 1) return 0;
  int limit = len - 1;
  int n = 0;
  for (;;) {
    int key = platform::getch();
    if (key == 0) key = platform::getch() == NOMOREKEYS ? NOMOREKEYS : 0;  // function key: ignored
    if (key == KEY_ENTER) {
      platform::cputs("\n\r");
      b[n] = '\0';
      return 0;
    }
    if (key == KEY_ESC || key == NOMOREKEYS) {
      for (int i = 0; i < n; ++i) platform::cputs("\b \b");
      return 1;
    }
    if (key == KEY_BACKSPACE) {
      if (n > 0) {
        b[--n] = '\0';  // nothing dropped may reappear past the terminator
        platform::cputs("\b \b");
      }
    } else if (key >= 32 && key <= 126 && n < limit) {
      b[n++] = static_cast<char>(key);
      const char echo[2] = {static_cast<char>(key), '\0'};
      platform::cputs(echo);
    }
  }
}

void addgame() {
  game g;
  std::memset(&g, 0, sizeof g);
  blankgame(&g);
  if (gamecount >= MAXGAMES) {
    platform::errorputs("Too Many Games!!!!\r\n");
    return;
  }
  char b[5] = {};
  platform::cputs("Sport        (cc)?\n\r");
  if (readline(b, 3)) return;
  settext(g.sport, sizeof g.sport, b);
  platform::cputs("Date-Month   (nn)?\n\r");
  if (readline(b, 3)) return;
  g.day.da_mon = static_cast<int8_t>(number(b));
  platform::cputs("Date-Day?    (nn)?\n\r");
  if (readline(b, 3)) return;
  g.day.da_day = static_cast<int8_t>(number(b));
  platform::cputs("Date-Year? (nnnn)?\n\r");
  if (readline(b, 5)) return;
  g.day.da_year = static_cast<int16_t>(number(b));
  platform::cputs("Seq?       (nnn)?\n\r");
  if (readline(b, 4)) return;
  g.seq = static_cast<int16_t>(number(b));
  gameinsert(&g);
  platform::cputs("\n\rGame Added\n\r");
}

void edit(const game* g) {
  if (g == nullptr) return;
  // g may be a record of the table itself; the key must not change under the search.
  const game key = *g;
  platform::cputs("\n\rEDIT\n\r");
  for (int k = 1; k <= FIELDCOUNT / 2; ++k)
    platform::cprintf("%02d - %21.21s     %02d - %21.21s\n\r", k, fields[k - 1],
                      k + FIELDCOUNT / 2, fields[k + FIELDCOUNT / 2 - 1]);

  char b[VALUELEN] = {};
  platform::cputs("\n\rField to change (1-28, 0 for none) ?");
  if (readline(b, VALUELEN)) return;
  int64_t field = number(b);
  if (field < 1 || field > FIELDCOUNT) {
    platform::cputs("\n\rNo fields changed\n\r");
    return;
  }
  platform::cprintf("\n\rNew value for '%s' ? (ESC for no change)", fields[field - 1]);
  std::memset(b, 0, sizeof b);
  if (readline(b, VALUELEN)) {
    platform::cputs("\n\rNo changes made\n\r");
    return;
  }
  game* f = findstored(key, g);
  if (f == nullptr) {
    platform::cputs("\n\rRECORD HAS BEEN DELETED!!!\n\r");
    return;
  }
  showgame(applyfield(f, static_cast<int>(field), b));
}

void deletegame(int index) {
  if (index < 0 || index >= gamecount) return;
  showgame(&games[index]);
  platform::cputs("\n\rDelete this game (y/n) ?");
  int key = platform::getch();
  // A function key's second code is taken here too, or the main loop would read it as a key.
  if (key == 0) platform::getch();
  if (key == 'Y' || key == 'y') {
    removegame(index);
    platform::cputs("Deleted.\n\r");
  } else {
    platform::cputs("Aborted\n\r");
  }
}

void killsport() {
  char b[3] = {};
  platform::cputs("\n\r2 Letter sport code to Delete (cc) ? ");
  if (readline(b, sizeof b)) {
    platform::cputs("\r\nNo sports killed.\r\n");
    return;
  }
  for (char* c = b; *c != '\0'; ++c)
    *c = platform::asciiupper(*c);
  int count = 0;
  if (std::strlen(b) == 2) {
    count = removegames([&](const game& g) { return issport(&g, b); });
  }
  platform::cprintf("Deleted %d games.\n\r", count);
}

void doprune() {
  char b[12] = {};
  platform::cputs("\n\rDate to delete up until (MM/DD/YYYY) ?");
  if (readline(b, sizeof b)) return;
  if (b[0] == '\0') {
    platform::cputs("Nothing Pruned\n\r");
    return;
  }
  date d{};
  str2date(&d, b);
  prune(d);
  platform::cprintf("\n\rPruned until %d/%d/%d.\n\r", d.da_mon, d.da_day, d.da_year);
}

}  // namespace sports
