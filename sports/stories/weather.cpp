// weather.cpp: the weather pages.
//
// A weather story lists games, each a game line "VISITOR AT SITE, time ...", a line of dashes, the
// weather text over one or more lines, and a line holding a single space. Every game becomes a
// "*SITE" line and its weather text on one line, shortened into pager language. A page is full
// once its bytes and the next game's text with 20 bytes for its site line reach 850.
#include "sports/stories/weather.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "sports/core/wiretext.h"
#include "sports/stories/storypage.h"

namespace sports {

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

// readgames(x, pages): reads the games of the story text x, from the slug's story type on, and
// places each on the pages as its end line comes. Returns at the end of the text, or where no
// line follows that could begin a game.
void readgames(const char* x, WeatherPages& pages) {
  char team[SITEMAX + 1] = "";
  char text[WTBUFFSIZE];  // the weather text of the game being read
  State state = SKIPLINE;
  int len = 0;
  bool space = false;  // the last character put in text is a space

  WireText t(x);
  while (!t.atend()) {
    switch (state) {
      case SKIPLINE:
        if (!t.skipline()) return;
        state = GAMELINE;
        break;
      case GAMELINE:
        if (t.skipnocase(" AT ")) {
          state = SITENAME;
        } else if (gamelinechar(t.peek())) {
          t.step();
        } else {
          state = SKIPLINE;
        }
        break;
      case SITENAME:
        len = t.takewhile(sitechar, team, SITEMAX);
        if (t.peek() == ',') {
          team[len] = '\0';
          for (int i = 0; i < len; ++i) team[i] = asciiupper(team[i]);
          state = GAMEREST;
        } else {
          state = SKIPLINE;
        }
        break;
      case GAMEREST:
        if (!t.skipline()) return;
        state = SEPARATOR;
        break;
      case SEPARATOR:
        if (t.peek() == '\r') {
          t.step();
          len = 0;
          space = true;
          state = TEXT;
        } else if (t.peek() == ' ' || t.peek() == '-') {
          t.step();
        } else {
          state = SKIPLINE;
        }
        break;
      case TEXT: {
        if (t.skip(ENDMARK)) {
          text[len] = '\0';
          condensewth(text);
          pages.place(team, text);
          state = SKIPLINE;
          break;
        }
        char c = t.peek();
        if (asciiwhite(c)) {
          if (len < WTBUFFSIZE - 1 && !space) {
            text[len++] = ' ';
            space = true;
          }
        } else if (len < WTBUFFSIZE - 1) {
          text[len++] = c;
          space = false;
        }
        t.step();
        break;
      }
    }
  }
}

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
  readgames(x + 5, pages);
  pages.finish();
}

}  // namespace sports
