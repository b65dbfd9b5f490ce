// buffer.cpp: the page buffer and the box files.
//
// The page lives in one static buffer reused for every page, so building a page allocates
// nothing; each page costs one file creation. Box files are binary: LF line ends only.
#include "sports/pages/buffer.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "platform/text.h"
#include "sports/core/pagewriter.h"
#include "sports/core/settings.h"

namespace sports {

namespace {

// The log lines of a box page that cannot be created or was cut short.
constexpr PageLog BOXPAGELOG{"Couldn't open BOX file:%s", "Couldn't write BOX file:%s"};

}  // namespace

char beepbuff[BEEPBUFFSIZE];
char* beepnext = beepbuff;
int16_t beeplen = 0;
int16_t box = 0;

int bprintf(const char* format, ...) {
  // Room for the text of this line, keeping one place for its line feed and one for the NUL.
  std::ptrdiff_t avail = (beepbuff + BEEPBUFFSIZE) - beepnext - 2;
  if (avail < 0) return 0;
  va_list ap;
  va_start(ap, format);
  int made = std::vsnprintf(beepnext, static_cast<size_t>(avail) + 1, format, ap);
  va_end(ap);
  std::ptrdiff_t n = made < 0 ? 0 : (made > avail ? avail : made);
  char* start = beepnext;
  beepnext += n;
  // The white space trimmed: blank, tab, LF, VT, FF, CR.
  while (beepnext > start && platform::asciiwhite(beepnext[-1])) beepnext--;
  n = beepnext - start;
  *beepnext++ = '\n';
  n++;
  *beepnext = '\0';
  beeplen = static_cast<int16_t>(beeplen + n);
  return static_cast<int>(n);
}

void bzap() {
  beepnext = beepbuff;
  beeplen = 0;
  beepbuff[0] = '\0';
}

void bdump(int16_t n) {
  char name[16];
  if (n < 100) {
    std::snprintf(name, sizeof name, "BOX%02d.OUT", n);
  } else {
    std::snprintf(name, sizeof name, "BOX%03d.OUT", n);
  }
  PageFile page(BOXPAGELOG);
  if (!page.open(name)) return;
  size_t len = 0;
  while (len < sizeof beepbuff && beepbuff[len] != '\0') len++;
  page.put(beepbuff, len);
  page.close();
}

void printcredits() {
  bprintf("%s", credittext(c1str).c_str());
  bprintf("%s", credittext(c2str).c_str());
}

}  // namespace sports
