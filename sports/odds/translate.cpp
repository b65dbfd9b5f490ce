// translate.cpp: line translation and the column walk of an odds row.
//
// The odds service writes each sportsbook's line as a right-aligned text of six characters: a
// spread ("  -3.5"), a money line ("  -150"), a total ("   8o"), or one of a few codes for the
// states a line can be in (postponed, off the board, no line, unchanged, cleared). Football and
// basketball keep the spread as it stands; baseball and hockey keep the digits of a money line
// and the over/under letter of a total. Every other sport gets the codes only (the line rule of
// the sport table).
//
// The texts stored here ("PPD", "OFF", "NL", "PK", "-,EVEN") and the NEWLINES.LOG entries,
// misspelling included, are what the pages and the sites' tools read: keep them exactly.
#include "sports/odds/translate.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/text.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"
#include "sports/core/sporttable.h"
#include "sports/core/tablecheck.h"
#include "sports/odds/slots.h"

namespace sports {

namespace {

using platform::asciidigit;
using platform::asciiwhite;

// sametext(field, text, width): 1 if the width characters at field are exactly text; the field
// is not read past a NUL. strncmp's answer, without its call: the reader asks it some thirty times
// a row, and most answers come at the first character.
bool sametext(const char* field, const char* text, int width) {
  for (int i = 0; i < width; ++i) {
    if (field[i] != text[i]) return false;
    if (field[i] == '\0') return true;
  }
  return true;
}

// setvalue(dline, text): the fixed text in the translation buffer, NUL-padded.
void setvalue(char* dline, const char* text) {
  std::memset(dline, 0, VALUESIZE);
  std::strncpy(dline, text, VALUESIZE);
}

// skipblanks(line, i): the first position from i on in the line text that is not white space;
// LINETEXT when the field (or its text, at a NUL) ends first.
int skipblanks(const char* line, int i) {
  while (i < LINETEXT && line[i] != '\0' && asciiwhite(line[i])) ++i;
  return i;
}

// spread(dline, line): the spread rule. Up to four characters after the leading blanks, as they
// stand: "  -3.5" is "-3.5", "-10.5 " is "-10.".
void spread(char* dline, const char* line) {
  std::memset(dline, 0, VALUESIZE);
  if (sametext(line, "     0", LINETEXT)) {
    setvalue(dline, "PK");
    return;
  }
  int i = skipblanks(line, 0);
  for (int n = 0; n < 4 && i < LINETEXT && line[i] != '\0'; ++n) dline[n] = line[i++];
}

// moneyline(dline, line): the money-line rule. Up to four digits and minus signs after the
// leading blanks, then an over/under letter in lower case. A plus sign or a decimal point ends
// the value: "  +130" gives nothing, "   8o " gives "8o".
void moneyline(char* dline, const char* line) {
  std::memset(dline, 0, VALUESIZE);
  if (sametext(line, "     0", LINETEXT)) {
    setvalue(dline, "PK");
    return;
  }
  int i = skipblanks(line, 0);
  int n = 0;
  while (n < 4 && i < LINETEXT && (asciidigit(line[i]) || line[i] == '-')) dline[n++] = line[i++];
  if (i < LINETEXT) {
    char c = line[i];
    if (c == 'O' || c == 'U') dline[n] = static_cast<char>(c - 'A' + 'a');
    if (c == 'o' || c == 'u') dline[n] = c;
  }
}

// setopening(f, home): after the last column, the side's opening line from slot 0, once.
void setopening(game* f, int home) {
  line& mainline = home ? f->lines[0].homeline : f->lines[0].visitline;
  line& opening = home ? f->openline.homeline : f->openline.visitline;
  if ((home ? f->openhomelineset : f->openvisitlineset) != 0) return;
  if (strblank(mainline.value, VALUESIZE)) {
    if (lineslogflag)
      savelog("NEWLINES.LOG",
              home ? "Ignored blank home opening line" : "Ignored blank opeing visit line");
    return;
  }
  opening = mainline;
  if (home) {
    f->openhomelineset = 1;
  } else {
    f->openvisitlineset = 1;
  }
  if (lineslogflag)
    savelog("NEWLINES.LOG", home ? "(Opening home lines set)" : "(Opening visit lines set)");
  checkcookie(home ? "set opening home lines" : "set visit opening lines");
}

// xlatecode(dline, line, sline): the line codes, in their order: what xlateline returns for a
// line that is one of them (with dline set as it says), or -1 for a line that is none.
int xlatecode(char* dline, const char* line, const char* sline) {
  if (sametext(line, "   888", LINETEXT)) {
    if (sametext(dline, "NL", VALUESIZE)) return 0;
    setvalue(dline, "");
    return 1;
  }
  if (sametext(line, "   999", LINETEXT)) {
    setvalue(dline, "PPD");
    return 1;
  }
  if (sametext(line, "   555", LINETEXT) || sametext(line, "   550", LINETEXT)) return 0;
  if (sametext(line, "   777", LINETEXT)) {
    setvalue(dline, "OFF");
    return 1;
  }
  if (sametext(line, "   444", LINETEXT)) {
    setvalue(dline, "NL");
    return 1;
  }
  if (sametext(line, "     -", LINETEXT) && sametext(sline, "    +0", 6)) {
    setvalue(dline, "-,EVEN");
    return 1;
  }
  return -1;
}

}  // namespace

// The codes come first and hold for every sport; only then does the sport pick a rule. Every code
// begins with three blanks, so a line that does not is read by the rule at once.
int xlateline(char* dline, const char* line, const char* sline, const game* sport) {
  if (line[0] == ' ' && line[1] == ' ' && line[2] == ' ') {
    int coded = xlatecode(dline, line, sline);
    if (coded >= 0) return coded;
  }
  switch (sportof(sport->sport).linerule) {
    case LineRule::SPREAD:
      spread(dline, line);
      return 1;
    case LineRule::MONEY:
      moneyline(dline, line);
      return 1;
    case LineRule::CODES:
      break;
  }
  return 0;
}

// Columns are taken in the order 1 to 4, each into the slot that names it, so the slots are
// visited 2, 0, 3, 1 and the opening line is looked at once slot 0 has its value of this row.
// The translation buffer is loaded with the stored value before each column: the clear code's
// exception then keeps a stored "NL", whatever the column before it held.
void parselines(const char* row, game* f, int home) {
  char scratch[VALUESIZE];
  for (int k = 1; k <= 4; ++k) {
    int slot = 0;
    while (slot < LINESLOTS && lineslots[slot].wizard != k) ++slot;
    if (slot == LINESLOTS) return;
    line& target = home ? f->lines[slot].homeline : f->lines[slot].visitline;
    checkcookie("switch index");
    std::memcpy(scratch, target.value, VALUESIZE);
    const char* column = row + columnstart(k);
    if (xlateline(scratch, column, column + LINETEXT, f) == 1 &&
        std::strncmp(scratch, target.value, VALUESIZE) != 0) {
      std::memcpy(target.value, scratch, VALUESIZE);
      target.flag = '*';
      target.when = platform::now();
    }
    checkcookie("ad line");
    if (slot == 1) setopening(f, home);
    checkcookie("end-of-parse");
  }
}

int isblank(const char* s, int len) {
  for (int i = 0; i < len && s[i] != '\0'; ++i)
    if (s[i] != ' ') return 0;
  return 1;
}

int strblank(const char* s, int l) {
  for (int i = 0; i < l && s[i] != '\0'; ++i)
    if (!asciiwhite(s[i])) return 0;
  return 1;
}

}  // namespace sports
