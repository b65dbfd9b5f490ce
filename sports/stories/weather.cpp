// weather.cpp: the weather pages.
//
// A weather story lists games, each a game line "VISITOR AT SITE, time ...", a line of dashes, the
// weather text over one or more lines, and a line holding a single space. Every game becomes a
// "*SITE" line and its weather text on one line, shortened into pager language. A page is full
// once its bytes and the next game's text with 20 bytes for its site line reach 850.
#include "sports/stories/weather.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "sports/stories/storypage.h"

namespace sports {

char wtbuff[WTBUFFSIZE];

namespace {

constexpr int PAGEBUDGET = 850;  // bytes on a page before the next game opens another
constexpr int SITELINE = 20;     // what a game's site line is reckoned at
constexpr int SITEMAX = 19;      // characters of a site name kept

// The headings of the sports, by the letter after "BC-A".
struct Sport {
  char letter;
  const char* heading;
};
constexpr Sport SPORTS[] = {{'A', "BASEBALL"},       {'B', "NFL FOOTBALL"},
                            {'C', "NBA BASKETBALL"}, {'D', "NHL HOCKEY"},
                            {'E', "COLL BASKETBALL"}, {'F', "COLL FOOTBALL"}};

// The shortenings of condensewth, in the order they are made.
constexpr const char* PAIRS[][2] = {
    {"- ", "-"},
    {" A ", " "},
    {" AT ", " "},
    {" THE ", " "},
    {"GAME-TIME TEMPERATURE: ", ""},
    {" M.P.H.", "MPH"},
    {" M.P.H", "MPH"},
    {" DEGREES.", "F"},
    {" DEGREES", "F"},
    {"NORTH", "N"},
    {"SOUTH", "S"},
    {"EAST", "E"},
    {"WEST", "W"},
    {" PERCENT", "%"},
    {"-PERCENT", "%"},
    {"CENTER FIELD", "CF"},
    {"LEFT FIELD", "LF"},
    {"RIGHT FIELD", "RF"},
    {"LEFT", "L"},
    {"RIGHT", "R"},
    {" BLOWING", ""},
};

// The reader's states: the rest of a line passed over, the game line before and after " AT ",
// the rest of the game line, the separator line, the weather text.
enum State { SKIPLINE, GAMELINE, SITENAME, GAMEREST, SEPARATOR, TEXT };

// picksport(x): the sport of a weather story, or nullptr for any other story.
const Sport* picksport(const char* x) {
  if (std::strncmp(x, "BC-A", 4) != 0 || x[4] == '\0' || x[5] != 'W') return nullptr;
  for (const Sport& s : SPORTS) {
    if (s.letter == x[4]) return &s;
  }
  return nullptr;
}

// gamelinechar(c): true for what a game line may hold before " AT ".
bool gamelinechar(char c) {
  return asciiletter(c) || asciidigit(c) || c == ' ' || c == '\'' || c == '.' || c == '(' ||
         c == ')';
}

// sitechar(c): true for what a site name may hold.
bool sitechar(char c) { return asciiletter(c) || asciidigit(c) || c == ' ' || c == '.'; }

// at(p): true when p begins " AT ", in any case.
bool at(const char* p) {
  return p[0] == ' ' && asciiupper(p[1]) == 'A' && asciiupper(p[2]) == 'T' && p[3] == ' ';
}

// The pages of one story while it is read.
class WeatherPages {
 public:
  explicit WeatherPages(const Sport& sport)
      : sport_(sport),
        series_(STORYPAGELOG, std::string("B_WEATH.") + sport.letter, 2, 1,
                std::string("B_WEATH.") + sport.letter + "??", PAGEBUDGET) {}

  // place(site, text): writes one game on the current page, or on a new one when it does not fit.
  void place(const char* site, const char* text) {
    if (!series_.fits(static_cast<int>(std::strlen(text)) + SITELINE)) newpage();
    series_.put("*" + std::string(site) + "\n");
    series_.put(std::string(text) + "\n");
  }

  // finish(): closes the last page.
  void finish() { series_.endpage(); }

 private:
  // newpage(): ends the current page and opens the next one with its heading lines; the first
  // shows the hour of the story.
  void newpage() {
    int page = series_.newpage();
    char second[32];
    if (page == 1) {
      platform::time t;
      platform::gettime(t);
      unsigned hour = t.ti_hour;
      const char* ampm = hour >= 12 ? "pm" : "am";
      if (hour > 12) hour -= 12;
      std::snprintf(second, sizeof second, "    Weather-%u%s", hour, ampm);
    } else {
      std::snprintf(second, sizeof second, "     Weather #%d", page);
    }
    series_.heading(sport_.heading, second);
  }

  const Sport& sport_;
  PageSeries series_;
};

}  // namespace

void strtrans(char* a, const char* b, const char* c) {
  size_t blen = std::strlen(b), clen = std::strlen(c);
  if (blen == 0 || clen > blen) return;
  char* out = a;
  const char* in = a;
  while (*in != '\0') {
    size_t i = 0;
    while (i < blen && asciilower(in[i]) == asciilower(b[i])) ++i;  // stops at the NUL of a
    if (i == blen) {
      std::memmove(out, c, clen);
      out += clen;
      in += blen;
    } else {
      *out++ = *in++;
    }
  }
  *out = '\0';
}

void condensewth(char* s) {
  for (const auto& pair : PAIRS) strtrans(s, pair[0], pair[1]);
}

void doweather(const char* x) {
  const Sport* sport = picksport(x);
  if (sport == nullptr) return;
  WeatherPages pages(*sport);
  char team[SITEMAX + 1] = "";
  State state = SKIPLINE;
  int len = 0;
  bool space = false;  // the last character put in wtbuff is a space

  const char* p = x + 5;
  while (*p != '\0') {
    switch (state) {
      case SKIPLINE:
        if (*p == '\r') state = GAMELINE;
        ++p;
        break;
      case GAMELINE:
        if (at(p)) {
          p += 4;
          len = 0;
          state = SITENAME;
        } else if (gamelinechar(*p)) {
          ++p;
        } else {
          state = SKIPLINE;
        }
        break;
      case SITENAME:
        if (*p == ',') {
          team[len] = '\0';
          for (int i = 0; i < len; ++i) team[i] = asciiupper(team[i]);
          state = GAMEREST;
        } else if (sitechar(*p)) {
          if (len < SITEMAX) team[len++] = *p;
          ++p;
        } else {
          state = SKIPLINE;
        }
        break;
      case GAMEREST:
        if (*p == '\r') state = SEPARATOR;
        ++p;
        break;
      case SEPARATOR:
        if (*p == '\r') {
          ++p;
          len = 0;
          space = true;
          state = TEXT;
        } else if (*p == ' ' || *p == '-') {
          ++p;
        } else {
          state = SKIPLINE;
        }
        break;
      case TEXT:
        if (std::strncmp(p, "\r \r", 3) == 0) {
          p += 3;
          wtbuff[len] = '\0';
          condensewth(wtbuff);
          pages.place(team, wtbuff);
          state = SKIPLINE;
        } else if (asciiwhite(*p)) {
          if (len < WTBUFFSIZE - 1 && !space) {
            wtbuff[len++] = ' ';
            space = true;
          }
          ++p;
        } else {
          if (len < WTBUFFSIZE - 1) {
            wtbuff[len++] = *p;
            space = false;
          }
          ++p;
        }
        break;
    }
  }
  pages.finish();
}

}  // namespace sports
