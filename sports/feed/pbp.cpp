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
#include "sports/core/wiretext.h"

namespace sports {

namespace {

using platform::asciidigit;
using platform::asciiletter;
using platform::asciiprint;
using platform::asciiwhite;

const char* const PBPFILE = "B_PBP.OUT";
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

// The hockey reader's states: looking for the end of a line, at the start of one, reading the
// lead of a play up to its keyword, reading the play up to its end, done with the story (only
// its first play is written).
enum HockeyState { LINEEND, LINESTART, LEAD, PLAY, DONE };

}  // namespace

void getaapbp(const char* s, const game* f) {
  FlatTrace trace(s);
  trace.add("in aapbp", s);
  std::unique_ptr<char[]> buf = playbuffer();
  if (!buf) return;

  WireText t(s);
  if (!t.skipline() || !t.skipline()) return;  // the PITCHING: line and the one after it
  t.skipwhile(' ');
  trace.add("skiped to", t.here());
  if ((t.atnocase("National ") || t.atnocase("American ")) && !t.skipline()) return;
  trace.add("nationaled to", t.here());
  t.skipwhile(asciiwhite);
  trace.add("Secondskiped to ", t.here());

  Cleaner clean{buf.get()};
  for (; !t.atend(); t.step()) {
    char c = t.peek();
    if (clean.repeatedwhite(c)) {
      trace.add("skipped space", t.here());
    } else if (t.at(ENDMARK)) {
      trace.add("dumping", t.here());
      if (clean.held > 0) {
        std::snprintf(intro, sizeof intro, "*%.4s-%.4s (%s)", teamshort(f->visitteam),
                      teamshort(f->hometeam), boardstatus(f));
        writeentry(intro, clean.text(), "BASEBALL");
      }
      return;
    } else if (!asciiprint(c)) {
      clean.previous = c;
      trace.add("Control char found in Basebaell PBP!", t.here());
    } else {
      clean.keep(c);
      trace.add("Processed to", t.here());
    }
  }
}

void getfpbp(const char* s, const char* headline, const game* f) {
  std::unique_ptr<char[]> buf = playbuffer();
  if (!buf) return;

  WireText t(s);
  if (!t.skippast(" QUARTER\r \r")) return;
  Cleaner clean{buf.get()};
  for (; !t.atend(); t.step()) {
    char c = t.peek();
    if (clean.repeatedwhite(c)) continue;
    if (t.at(ENDMARK)) {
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
  HockeyState state = LINEEND;
  WireText t(s);
  while (!t.atend() && state != DONE) {
    char c = t.peek();
    switch (state) {
      case LINEEND:
        if (!t.skipline()) return;
        state = LINESTART;
        break;
      case LINESTART:
        if (c == ' ') {
          t.step();
        } else if (asciiletter(c) || asciidigit(c)) {
          std::strcpy(lead, "*");
          leadlen = 1;
          state = LEAD;
        } else {
          state = LINEEND;
        }
        break;
      case LEAD: {
        const Keyword* found = nullptr;
        for (const Keyword& k : HOCKEYKEYS) {
          if (t.skipnocase(k.text)) {
            found = &k;
            break;
          }
        }
        if (found != nullptr) {
          what = found->what;
          lead[leadlen] = '\0';
          held = 0;
          state = PLAY;
        } else if (!asciiprint(c)) {
          state = LINEEND;
        } else {
          if (leadlen < LEADSIZE - 1) lead[leadlen++] = c;
          t.step();
        }
        break;
      }
      case PLAY:
        if (t.at("\r \r ") || c == 17) {
          buf[held] = '\0';
          writeentry(strcasecmp(what, "NOTE") == 0 ? "*NOTE" : lead, buf.get(), headline);
          state = DONE;
        } else {
          // A line break is a blank. So is any other byte that is not printable: a line feed or
          // a control code kept would break the page's lines or reach the pagers as it stands.
          if (held < PBPSIZE) buf[held++] = asciiprint(c) ? c : ' ';
          t.step();
        }
        break;
      case DONE:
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
  WireText t(s);
  return t.skippast(d) ? t.here() : nullptr;
}

}  // namespace sports
