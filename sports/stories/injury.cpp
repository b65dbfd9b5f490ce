// injury.cpp: the injury pages.
//
// An injury report lists teams, each an indented line "   TEAM NAME -", and under each its
// entries, each from a "*" to the next full stop. Every entry becomes one line of a page, under a
// "*TEAM" line that each page repeats for the team it continues. A page is full once its bytes and
// the next entry's text reach 900; a page closed in the middle of a team's list ends
// "(continues)". The day names, "Wendsday" among them, are the pages' own texts and stay as they
// are.
#include "sports/stories/injury.h"

#include <cstring>
#include <string>

#include "platform/clock.h"
#include "sports/core/wiretext.h"
#include "sports/stories/storypage.h"

namespace sports {

const char* const weekday[7] = {"   Sunday",   "   Monday", "  Tuesday", "  Wendsday",
                                "  Thursday", "   Friday", "  Saturday"};

namespace {

constexpr int PAGEBUDGET = 900;  // bytes on a page before the next entry opens another
constexpr int TEAMMAX = 19;      // characters of a team name kept

// The league of a report: the letter of its page names and the heading of its pages.
struct League {
  char letter;
  const char* heading;
};

// pickleague(x, league): true, with the league filled in, when the story is a report that makes
// pages; false for any other story.
bool pickleague(const char* x, League& league) {
  if (std::strncmp(x, "BC-AAI", 6) == 0) {
    const char* type = x + 5;  // the story-type letter "I" and what follows it
    if (std::strncmp(type, "I;NL", 3) == 0) {
      league = {'Y', "NATIONAL LEAGUE"};
    } else if (std::strncmp(type, "I;AL", 3) == 0) {
      league = {'Z', "AMERICAN LEAGUE"};
    } else if (std::strncmp(type, "I;MLB-INJURY-UPDATE", 18) == 0) {
      league = {'A', "BASEBALL"};
    } else {
      return false;
    }
    return true;
  }
  if (std::strncmp(x, "BC-ACI", 6) == 0 && std::strncmp(x + 5, "I;NBA-INJURY-UPDATE", 17) == 0) {
    league = {'C', "NBA BASKETBALL"};
    return true;
  }
  return false;
}

// The pages of one report while it is read.
class InjuryPages {
 public:
  explicit InjuryPages(const League& league)
      : league_(league),
        series_(STORYPAGELOG, std::string("B_INJURY.") + league.letter, 2, 1,
                std::string("B_INJURY.") + league.letter + "??", PAGEBUDGET) {}

  // teamheading(name): a new team begins; its name line is due before its first entry.
  void teamheading(const char* name) {
    team_ = name;
    teamprinted_ = false;
  }

  // place(text): writes one entry on the current page, or on a new one when it does not fit.
  void place(const char* text) {
    if (!series_.fits(static_cast<int>(std::strlen(text)))) newpage();
    if (!teamprinted_) {
      series_.put("*" + team_ + "\n");
      teamprinted_ = true;
    }
    series_.put(std::string(text) + "\n");
  }

  // finish(): closes the last page; it never ends "(continues)".
  void finish() { series_.endpage(); }

 private:
  // newpage(): ends the current page, with "(continues)" when its team goes on, and opens the
  // next one with its heading lines.
  void newpage() {
    if (series_.isopen() && teamprinted_) series_.put("(continues)");
    int page = series_.newpage();
    if (page == 1) {
      series_.heading(league_.heading, std::string(weekday[platform::dayofweek()]) + " Injuries");
    } else {
      series_.heading(league_.heading, "   Injuries #" + std::to_string(page));
    }
    teamprinted_ = false;
  }

  League league_;
  std::string team_;
  bool teamprinted_ = true;  // the current team's name line is on the current page
  PageSeries series_;
};

// buildentry(from, to, text): fills text, INJBUFFERSIZE bytes, with the entry from..to (both
// included), every run of white space made one space, cut to INJBUFFERSIZE - 1 characters.
void buildentry(const char* from, const char* to, char* text) {
  int len = 0;
  for (const char* q = from; q <= to && len < INJBUFFERSIZE - 1; ++q) {
    if (asciiwhite(*q)) {
      if (q > from && asciiwhite(q[-1])) continue;
      text[len++] = ' ';
    } else {
      text[len++] = *q;
    }
  }
  text[len] = '\0';
}

// teamname(c): what a team heading's name may hold: all up to its dash or the line's end.
bool teamname(char c) { return c != '-' && c != '\r'; }

}  // namespace

void doinjury(const char* x) {
  League league;
  if (!pickleague(x, league)) return;
  InjuryPages pages(league);
  char team[TEAMMAX + 1] = "";
  char text[INJBUFFERSIZE];     // the text of the entry being placed
  const char* entry = nullptr;  // where the entry in progress begins

  WireText t(x + 5);
  while (!t.atend()) {
    if (t.at("\r   ")) {  // a line indented by three blanks or more
      t.step();
      t.skipwhile(' ');
      if (asciiletter(t.peek())) {
        int len = t.takewhile(teamname, team, TEAMMAX);
        if (t.peek() == '-') {
          while (len > 0 && team[len - 1] == ' ') --len;
        }
        team[len] = '\0';
        pages.teamheading(team);
        entry = nullptr;
      }
      continue;  // the character where the heading stopped is looked at afresh
    }
    if (t.peek() == '*') {
      entry = t.here() + 1;
    } else if (t.peek() == '.') {
      if (entry != nullptr && team[0] != '\0') {
        buildentry(entry, t.here(), text);
        pages.place(text);
      }
      entry = nullptr;
    }
    t.step();
  }
  pages.finish();
}

}  // namespace sports
