// standin.cpp: a plain page buffer and one-line formatters, until their own module lands.
#include "sports/pages/standin.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <algorithm>

#include "platform/files.h"
#include "sports/core/logs.h"

namespace sports {

// Collects one page of text in a shared buffer and writes it to a numbered BOX file. The print
// functions add entries through bprintf, which moves beepnext and beeplen forward together; bdump
// writes what has gathered without clearing it, so bzap must run before the next page.
char beepbuff[6500];
char* beepnext = beepbuff;
int16_t beeplen = 0;
int16_t box = 0;

int bprintf(const char* format, ...) {
  size_t room = sizeof beepbuff - static_cast<size_t>(beepnext - beepbuff);
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(beepnext, room > 1 ? room - 1 : 0, format, ap);
  va_end(ap);
  if (n < 0) n = 0;
  // vsnprintf returns the untruncated length, so n is cut to what fits, keeping two bytes for the
  // line end and NUL.
  if (static_cast<size_t>(n) > room - 2) n = static_cast<int>(room - 2);
  beepnext += n;
  // Trailing white space gives way to one line end: "AB \n" counts 4, trims to 2 and returns 3.
  // Stopping at n == 0 protects the previous line, and empty text still yields a blank line.
  while (n > 0 && std::strchr(" \t\n\v\f\r", beepnext[-1])) {
    --beepnext;
    --n;
  }
  *beepnext++ = '\n';
  *beepnext = '\0';
  ++n;
  beeplen = static_cast<int16_t>(beeplen + n);
  return n;
}

void bzap() {
  beepnext = beepbuff;
  beeplen = 0;
  beepbuff[0] = '\0';
}

void bdump(int16_t b) {
  char name[16];
  std::snprintf(name, sizeof name, b < 100 ? "BOX%02d.OUT" : "BOX%03d.OUT", b);
  platform::File f;
  if (!f.open(name, platform::File::Write, false)) {
    error("Couldn't open BOX file:%s", name);
    return;
  }
  f.write(beepbuff, std::strlen(beepbuff));
  f.close();
}

namespace {
void entry(const game* g) {
  bprintf("%03u %.2s", static_cast<uint16_t>(g->seq), g->sport);
  bprintf("%u-%u", static_cast<uint16_t>(g->visitteam), static_cast<uint16_t>(g->hometeam));
}
}  // namespace

void printline(game* g) {
  if (g->visitteam && g->hometeam) entry(g);
}
void printfutureline(game* g) { entry(g); }
void printnoscoreline(game* g) {
  if (g->visitteam && g->hometeam) entry(g);
}
void printsupp(game* g) { entry(g); }

void sortlines() {
  // The sort is stable, so games equal in sport, day and seq keep their gathered order.
  std::stable_sort(lines, lines + linecount, [](const game* a, const game* b) {
    int c = std::memcmp(a->sport, b->sport, 2);
    if (c) return c < 0;
    c = datecmp(a->day, b->day);
    if (c) return c < 0;
    return a->seq < b->seq;
  });
}

}  // namespace sports
