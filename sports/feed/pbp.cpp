// pbp.cpp: play-by-play capture.
//
// B_PBP.OUT is a page file, LF line ends and no CR. The first entry written creates it with its
// own sport's headline and the title line; every later entry, of whatever sport, is appended under
// them, since nothing here truncates or removes the file. An entry is two lines: a heading that
// names the game and the play text.
//
// Baseball and football share one cleaning: a run of white space shrinks to its first character,
// CR, blank, CR ends the paragraph, and only an ended paragraph is written. Baseball drops the
// other control characters (a line break without a blank before it thus joins two words), while
// football gives up on the entry. Hockey reads the body line by line for the first goal or note,
// and writes its play with a blank for each line break or other unprintable byte.
//
// The baseball extractor traces each character it handles to Flat.log (core/logs.h), with the
// rest of the text behind it. The trace labels and error lines here are kept exactly as sites see
// them, misspellings included.
#include "sports/feed/pbp.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sports/core/gameclock.h"
#include "sports/core/logs.h"
#include "sports/core/teams.h"

namespace sports {

namespace {

using platform::asciidigit;
using platform::asciiletter;
using platform::asciiprint;
using platform::asciiwhite;

const char* const PBPFILE = "B_PBP.OUT";
const char* const ENDMARK = "\r \r";  // the end of a paragraph
constexpr int INTROSIZE = 21;
constexpr int LEADSIZE = 16;

// The heading of the last baseball or football entry.
char intro[INTROSIZE];

// A page made by a write that failed (a full disk) did not get its headline: the next entry writes
// it, with its own headline, as the first entry of a page that was not there does.
bool headlineowed = false;

// emptypage(): true when B_PBP.OUT is not there or holds no byte: the owed headline still goes
// first. A page that holds anything by now (something else wrote to it) is left as it stands.
bool emptypage() {
  platform::File f;
  if (!f.open(PBPFILE, platform::File::Read, false)) return !platform::fileexists(PBPFILE);
  char c;
  return f.read(&c, 1) == 0 && !f.failed();
}

// playbuffer(): a play buffer of PBPSIZE characters and a NUL, or null after an error line.
std::unique_ptr<char[]> playbuffer() {
  std::unique_ptr<char[]> buf(new (std::nothrow) char[PBPSIZE + 1]);
  if (!buf) error("No memory for PBPBUFFER.");
  return buf;
}

// The common cleaning of a paragraph, one character at a time.
struct Cleaner {
  char* buf;
  int held = 0;
  char previous = 0;

  // repeatedwhite(c): c is white space right after white space, and is dropped.
  bool repeatedwhite(char c) const { return asciiwhite(c) && asciiwhite(previous); }
  // keep(c): holds c while there is room; either way it is the previous character now.
  void keep(char c) {
    if (held < PBPSIZE) buf[held++] = c;
    previous = c;
  }
  const char* text() {
    buf[held] = '\0';
    return buf;
  }
};

// writeentry(heading, text, headline): one entry, its heading and its play text.
void writeentry(const char* heading, const char* text, const char* headline) {
  putpbp(heading, headline);
  putpbp(text, headline);
}

// The keywords that end a hockey lead, in the order they are tried, and the kind each names.
struct Keyword {
  const char* text;
  const char* what;
};
const Keyword HOCKEYKEYS[] = {
    {" POWER-PLAY GOAL - ", "PP"},
    {" GOAL - ", "GOAL"},
    {" PENALTY-SHOT GOAL - ", "PLTY"},
    {" EMPTY-NET GOAL - ", "EMPT"},
    {"NOTE: ", "NOTE"},
};

}  // namespace

void getaapbp(const char* s, const game* f) {
  FlatTrace trace(s);
  trace.add("in aapbp", s);
  std::unique_ptr<char[]> buf = playbuffer();
  if (!buf) return;

  const char* q = std::strchr(s, '\r');
  if (q == nullptr) return;
  q = std::strchr(q + 1, '\r');
  if (q == nullptr) return;
  ++q;
  while (*q == ' ') ++q;
  trace.add("skiped to", q);
  if (strncasecmp(q, "National ", 9) == 0 || strncasecmp(q, "American ", 9) == 0) {
    q = std::strchr(q, '\r');
    if (q == nullptr) return;
    ++q;
  }
  trace.add("nationaled to", q);
  while (asciiwhite(*q)) ++q;
  trace.add("Secondskiped to ", q);

  Cleaner clean{buf.get()};
  for (; *q != '\0'; ++q) {
    char c = *q;
    if (clean.repeatedwhite(c)) {
      trace.add("skipped space", q);
    } else if (std::strncmp(q, ENDMARK, 3) == 0) {
      trace.add("dumping", q);
      if (clean.held > 0) {
        std::snprintf(intro, sizeof intro, "*%.4s-%.4s (%s)", teamshort(f->visitteam),
                      teamshort(f->hometeam), boardstatus(f));
        writeentry(intro, clean.text(), "BASEBALL");
      }
      return;
    } else if (!asciiprint(c)) {
      clean.previous = c;
      trace.add("Control char found in Basebaell PBP!", q);
    } else {
      clean.keep(c);
      trace.add("Processed to", q);
    }
  }
}

void getfpbp(const char* s, const char* headline, const game* f) {
  std::unique_ptr<char[]> buf = playbuffer();
  if (!buf) return;

  const char* q = findAndSkip(s, " QUARTER\r \r");
  if (q == nullptr) return;
  Cleaner clean{buf.get()};
  for (; *q != '\0'; ++q) {
    char c = *q;
    if (clean.repeatedwhite(c)) continue;
    if (std::strncmp(q, ENDMARK, 3) == 0) {
      if (clean.held > 0) {
        std::snprintf(intro, sizeof intro, "*%.4s-%.4s %2.2s %-4.4s", teamshort(f->visitteam),
                      teamshort(f->hometeam), boardstatus(f), remain(f));
        writeentry(intro, clean.text(), headline);
      }
      return;
    }
    if (!asciiprint(c)) {
      error("Control char found in Football PBP! [%d]", static_cast<signed char>(c));
      return;
    }
    clean.keep(c);
  }
}

void getadpbp(const char* s, const char* headline) {
  std::unique_ptr<char[]> buf = playbuffer();
  if (!buf) return;

  char lead[LEADSIZE] = "";
  int leadlen = 0;
  const char* what = "";
  int held = 0;
  int state = 0;
  const char* q = s;
  while (*q != '\0' && state != 7) {
    char c = *q;
    switch (state) {
      case 0:  // looking for a line end
        if (c == '\r') state = 2;
        ++q;
        break;
      case 2:  // the start of a line
        if (c == ' ') {
          ++q;
        } else if (asciiletter(c) || asciidigit(c)) {
          std::strcpy(lead, "*");
          leadlen = 1;
          state = 3;
        } else {
          state = 0;
        }
        break;
      case 3: {  // reading the lead, up to the keyword of a play
        const Keyword* found = nullptr;
        for (const Keyword& k : HOCKEYKEYS) {
          if (strncasecmp(q, k.text, std::strlen(k.text)) == 0) {
            found = &k;
            break;
          }
        }
        if (found != nullptr) {
          what = found->what;
          q += std::strlen(found->text);
          lead[leadlen] = '\0';
          held = 0;
          state = 5;
        } else if (!asciiprint(c)) {
          state = 0;
        } else {
          if (leadlen < LEADSIZE - 1) lead[leadlen++] = c;
          ++q;
        }
        break;
      }
      case 5:  // reading the play
        if (std::strncmp(q, "\r \r ", 4) == 0 || c == 17) {
          buf[held] = '\0';
          writeentry(strcasecmp(what, "NOTE") == 0 ? "*NOTE" : lead, buf.get(), headline);
          state = 7;
        } else {
          // A line break is a blank. So is any other byte that is not printable: a line feed or
          // a control code kept would break the page's lines or reach the pagers as it stands.
          if (held < PBPSIZE) buf[held++] = asciiprint(c) ? c : ' ';
          ++q;
        }
        break;
    }
  }
}

void putpbp(const char* s, const char* headline) {
  const std::string header = std::string(headline) + "\n     Play-By-Play\n";
  const bool owed = headlineowed && emptypage();
  headlineowed = false;
  const std::string entry = (owed ? header : std::string()) + s + "\n";
  bool existed = true;
  switch (platform::appendfile(PBPFILE, entry.data(), entry.size(), false, owed ? nullptr : &header,
                               &existed)) {
    case platform::Appended::Written: break;
    case platform::Appended::Unopened:
      error(existed ? "Could not open PPFILE!" : "Could not create PPFILE!");
      headlineowed = owed;
      break;
    // An entry lost to a full disk is as lost as one whose file would not open; the write that
    // made the page lost its headline too.
    case platform::Appended::Unwritten:
      error("Could not write PPFILE!");
      headlineowed = owed || !existed;
      break;
  }
}

const char* findAndSkip(const char* s, const char* d) {
  const char* p = std::strstr(s, d);
  return p == nullptr ? nullptr : p + std::strlen(d);
}

}  // namespace sports
