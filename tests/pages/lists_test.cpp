// lists_test.cpp: the game list pages: which games each list takes, its headings, its page
// breaks and the date groups of the current games.
//
// Hockey entries make the page sizes easy to follow: a hockey game with no lines and no start
// time is two lines of 10 characters, "101 -Yank" and "0:00 RSox", on every list but the
// supplement. The fixture's today is Thursday 31 December 2026.
#include "sports/pages/lists.h"

#include <gtest/gtest.h>

#include <string>

#include "sports/pages/buffer.h"
#include "sports/pages/lines.h"
#include "tests/support/pages.h"
#include "tests/support/text.h"

namespace pagetest {
namespace {

using sports::box;
using testsupport::count;

// Adds two helpers to the shared page fixture. The tests fill the game table, set box to the
// number the first page should take, run a list and then check both the box files and the value
// box is left at, which is one past the last page used.
class Lists : public Pages {
 protected:
  // hockey(n, mon, day): n hockey games of that day, rotation numbers from 101.
  void hockey(int n, int mon = 12, int day = 31, int year = 2026, int seq = 101) {
    // Games go in at the end of the table, so a second call for a later day has to come after the
    // first to keep the table in day order.
    for (int i = 0; i < n; ++i) add(newgame("AD", mon, day, year, seq + i));
  }
  // head(text, prefix): as much of text as prefix is long, to compare with it.
  static std::string head(const std::string& text, const std::string& prefix) {
    // If text is shorter than prefix, substr returns all of it, so a page cut short shows up as an
    // ordinary mismatch.
    return text.substr(0, prefix.size());
  }
};

// The two-letter code must equal two neighbouring characters of the sport text. "ABAC" offers AB,
// BA and AC, so "CA" fails although both letters occur in it.
TEST(Strstrn, PairsOfTheSportText) {
  struct Case {
    const char* code;
    const char* sport;
    int match;
  } cases[] = {
      {"AB", "AB", 1},   {"AA", "AB", 0},   {"BA", "AB", 0},   {"AC", "ABAC", 1},
      {"BA", "ABAC", 1},  // every adjacent pair, the middle one included
      {"CA", "ABAC", 0},  {"AB", "", 0},    {"B\0", "AB", 1},  // a one-letter code meets the NUL
      {"C\0", "AB", 0},
  };
  // The length 2 is passed explicitly because a code such as "B\0" would count as one character if
  // measured as a string. Its second byte is compared too, and equals the NUL that ends "AB".
  for (const Case& c : cases) {
    EXPECT_EQ(sports::strstrn(c.code, c.sport, 2), c.match) << c.code << " in " << c.sport;
  }
}

// Runs the four membership tests side by side on the same games, since one game may belong to
// several lists: tomorrow's numbered game with a Pinn line is current, coming and in the
// supplement at once.
TEST_F(Lists, GameTests) {
  // Both lambdas take the game by value and return the changed copy, so today, tomorrow and
  // yesterday stay as they were for the later cases.
  auto pinn = [](game g) {
    setvalue(g.lines[1].homeline, "-150");
    return g;
  };
  auto ended = [](game g, int16_t status) {
    g.status = status;
    return g;
  };
  game today = newgame("AA", 12, 31, 2026, 901);
  game tomorrow = newgame("AA", 1, 1, 2027, 901);
  game yesterday = newgame("AA", 12, 30, 2026, 901);
  struct Case {
    const char* what;
    game g;
    int current, future, final, supp;
  } cases[] = {
      {"today, numbered", today, 1, 0, 0, 1},
      {"today with a Pinn line", pinn(today), 1, 0, 0, 1},  // the coming pages are later days
      {"today, rotation 0", newgame("AA", 12, 31, 2026, 0), 0, 0, 0, 1},
      {"tomorrow, CRIS only", tomorrow, 1, 0, 0, 1},
      {"tomorrow with a Pinn line", pinn(tomorrow), 1, 1, 0, 1},
      {"tomorrow, Pinn, rotation 0", pinn(newgame("AA", 1, 1, 2027, 0)), 0, 0, 0, 1},
      {"yesterday, not started", yesterday, 0, 0, 0, 1},
      {"yesterday, cancelled", ended(yesterday, 96), 0, 0, 1, 0},
  };
  for (Case& c : cases) {
    EXPECT_EQ(sports::currentcheck(&c.g), c.current) << c.what;
    EXPECT_EQ(sports::futurecheck(&c.g), c.future) << c.what;
    EXPECT_EQ(sports::finalcheck(&c.g), c.final) << c.what;
    EXPECT_EQ(sports::supplementcheck(&c.g), c.supp) << c.what;
  }
  // The same game without the flag counted as a coming game in the table above, so suppress alone
  // accounts for the 0 here.
  game g = pinn(tomorrow);
  g.suppress = 1;
  EXPECT_EQ(sports::futurecheck(&g), 0) << "suppressed";
  g = yesterday;
  g.status = 99;
  EXPECT_EQ(sports::finalcheck(&g), 1);
  EXPECT_EQ(sports::supplementcheck(&g), 0);
  // The status is still 99 from the step before. Only the day changes, which shows that an ended
  // game must also be from a day other than today to be a final.
  g.day = sports::today;
  EXPECT_EQ(sports::finalcheck(&g), 0) << "ended today";
  // The day goes back to yesterday so that the status alone decides. 95 is just below the 96 that
  // the table accepts as ended.
  g.status = 95;
  g.day = yesterday.day;
  EXPECT_EQ(sports::finalcheck(&g), 0) << "in play";

  // A line in slot 0 alone still leaves the game blank for the supplement, while a line in any one
  // of slots 1 to 3 is enough to make it not blank.
  game lined = newgame("AA", 12, 31, 2026, 1);
  setvalue(lined.lines[0].visitline, "-150");
  EXPECT_EQ(sports::blanksupp(&lined), 1) << "CRIS alone";
  for (int slot = 1; slot < 4; ++slot) {
    // A fresh game on each pass keeps exactly one slot filled, so a slot that was ignored could
    // not hide behind an earlier one.
    game one = newgame("AA", 12, 31, 2026, 1);
    setvalue(one.lines[slot].homeline, "9");
    EXPECT_EQ(sports::blanksupp(&one), 0) << "slot " << slot;
  }
}

// The third argument selects by the game's box letter. 0 accepts any letter, but a space is a real
// value that matches only a blank box, so 'N' and ' ' each turn the other's games away. The sport
// must match in every case.
TEST_F(Lists, LeagueLetters) {
  game n = newgame("AA", 12, 31, 2026, 1);
  n.box = 'N';
  game a = n;
  a.box = 'A';
  game blank = n;
  blank.box = ' ';
  EXPECT_EQ(sports::sportcheck(&n, "AA", 'N'), 1);
  EXPECT_EQ(sports::sportcheck(&a, "AA", 'N'), 0);
  EXPECT_EQ(sports::sportcheck(&blank, "AA", 'N'), 0);
  EXPECT_EQ(sports::sportcheck(&blank, "AA", ' '), 1);
  EXPECT_EQ(sports::sportcheck(&n, "AA", ' '), 0);
  EXPECT_EQ(sports::sportcheck(&a, "AA", 0), 1);
  EXPECT_EQ(sports::sportcheck(&a, "AB", 0), 0);
}

TEST_F(Lists, EmptyListWritesNothingAndTakesNoNumber) {
  // These games miss each list for a different reason: three calls ask for another sport, the
  // finals need an ended game, and the supplement needs a line in slots 1 to 3.
  hockey(2);
  box = 5;
  sports::currentgames("NBA BASKETBALL", "CRIS-Open Curr", "#%d-CRIS-Open Cur", "AC", 0);
  sports::futuregames("BASEBALL", "p1", "p%d", "AA", ' ');
  sports::finalgames("N.H.L. HOCKEY", "AD", 0);
  sports::noscoretodaygames("NBA BASKETBALL", "p1", "p%d", "AC", 0);
  sports::supplement("N.H.L. HOCKEY", "AD", 0);
  EXPECT_EQ(box, 5);
  EXPECT_FALSE(exists("BOX05.OUT"));
}

TEST_F(Lists, CurrentGamesOneDayOnePageAndItsHeading) {
  hockey(2);
  game later = newgame("AD", 12, 31, 2026, 0);  // no rotation number: not current
  add(later);
  box = 7;
  sports::currentgames("N.H.L. HOCKEY", "CRIS-Open Current", "#%d-CRIS-Open Cur", "AD", 0);
  EXPECT_EQ(box, 8);
  // The first page uses the plain title; the "#%d" format is for the pages after it. This list has
  // a date line where the other lists print the two credit lines.
  EXPECT_EQ(read("BOX07.OUT"),
            "   N.H.L. HOCKEY\n"
            "CRIS-Open Current\n"
            "\n"
            "*Thursday (12/31)\n"
            "101 -Yank\n0:00 RSox\n"
            "102 -Yank\n0:00 RSox\n");
}

TEST_F(Lists, CurrentGamesBreakAtExactly870) {
  // Heading 54 characters, entries 20: 40 entries make 854. Lines on the first entry add 16 or
  // 15 more, so the page holds 870 or 869 before the 41st entry.
  struct Case {
    const char* home;
    int onfirst;
  } cases[] = {{"+130", 40}, {"+13", 41}};
  for (const Case& c : cases) {
    // Emptying the table and setting box back to 1 lets the second case start afresh and write
    // over the same two files.
    sports::gamecount = 0;
    hockey(45);
    setvalue(sports::games[0].lines[0].visitline, "-1234567");  // shows 5 of them: 6 more
    setvalue(sports::games[0].lines[0].homeline, "+1234567");   // 4 of them: 5 more
    // This line is on the second game and settles the total: 11 characters from the first game
    // plus 5 for "+130" give 870, plus 4 for "+13" give 869. A page that has reached 870 takes no
    // further entry; at 869 the 41st still goes on.
    setvalue(sports::games[1].lines[0].homeline, c.home);
    box = 1;
    sports::currentgames("N.H.L. HOCKEY", "CRIS-Open Current", "#%d-CRIS-Open Cur", "AD", 0);
    EXPECT_EQ(box, 3) << c.home;
    std::string first = read("BOX01.OUT");
    EXPECT_EQ(count(first, " -Yank"), c.onfirst) << c.home;
    std::string second = read("BOX02.OUT");
    // The first entry of page 2 follows straight on: 101 + 40 = 141 in the first case, 142 in the
    // second. The date line is repeated above it although the day has not changed.
    std::string next = std::to_string(101 + c.onfirst) + " -Yank\n";
    std::string top = "   N.H.L. HOCKEY\n#2-CRIS-Open Cur\n\n*Thursday (12/31)\n" + next;
    EXPECT_EQ(head(second, top), top) << c.home;
  }
}

TEST_F(Lists, CurrentGamesNewDayOnAFullPageStartsTheNextPage) {
  // 38 entries make 814 characters, under 828: the new day follows on the same page. 39 make
  // 834: the new day opens page 2 under its date line.
  hockey(38);
  hockey(1, 1, 1, 2027, 301);
  box = 1;
  sports::currentgames("N.H.L. HOCKEY", "CRIS-Open Current", "#%d-CRIS-Open Cur", "AD", 0);
  EXPECT_EQ(box, 2);
  std::string page = read("BOX01.OUT");
  // On a shared page a blank line separates the new date from the last entry of the old day.
  std::string tail = "0:00 RSox\n\n*Friday (01/01)\n301 -Yank\n0:00 RSox\n";
  EXPECT_EQ(page.substr(page.size() - tail.size()), tail);
  EXPECT_EQ(count(page, "*"), 2);

  sports::gamecount = 0;
  hockey(39);
  hockey(2, 1, 1, 2027, 301);
  box = 1;
  sports::currentgames("N.H.L. HOCKEY", "CRIS-Open Current", "#%d-CRIS-Open Cur", "AD", 0);
  EXPECT_EQ(box, 3);
  page = read("BOX01.OUT");
  EXPECT_EQ(page.size(), 834u);
  // Each date line has one asterisk, so a count of 1 shows that Friday's date was not left
  // stranded at the foot of page 1.
  EXPECT_EQ(count(page, "*"), 1);
  EXPECT_EQ(read("BOX02.OUT"),
            "   N.H.L. HOCKEY\n#2-CRIS-Open Cur\n\n*Friday (01/01)\n"
            "301 -Yank\n0:00 RSox\n302 -Yank\n0:00 RSox\n");

  // 38 entries and 14 characters of lines make exactly 828: full enough, the new day opens page 2.
  sports::gamecount = 0;
  hockey(38);
  hockey(1, 1, 1, 2027, 301);
  // The additions are 6 + 4 + 4 = 14, and 814 + 14 = 828. With the 814 case above, this fixes the
  // rule: a new day moves to the next page once the page holds 828 or more, earlier than the 870
  // limit for entries.
  setvalue(sports::games[0].lines[0].visitline, "-1234567");  // shows 5 of them: 6 more
  setvalue(sports::games[1].lines[0].homeline, "+13");        // 4 more
  setvalue(sports::games[2].lines[0].homeline, "+13");        // 4 more
  box = 1;
  sports::currentgames("N.H.L. HOCKEY", "CRIS-Open Current", "#%d-CRIS-Open Cur", "AD", 0);
  EXPECT_EQ(box, 3);
  page = read("BOX01.OUT");
  EXPECT_EQ(page.size(), 828u);
  EXPECT_EQ(count(page, "*"), 1);
  EXPECT_EQ(read("BOX02.OUT"),
            "   N.H.L. HOCKEY\n#2-CRIS-Open Cur\n\n*Friday (01/01)\n301 -Yank\n0:00 RSox\n");
}

TEST_F(Lists, SuppressedGamesLeaveOnlyTheCurrentAndComingPages) {
  game g = newgame("AA", 12, 31, 2026, 901);
  g.suppress = 1;
  setvalue(g.lines[1].visitline, "-150");
  add(g);
  game next = newgame("AA", 1, 1, 2027, 903);
  next.suppress = 1;
  setvalue(next.lines[1].visitline, "-150");
  add(next);
  box = 1;
  sports::currentgames("BASEBALL", "p1", "p%d", "AA", 0);
  sports::futuregames("BASEBALL", "p1", "p%d", "AA", 0);
  // Both lists came out empty and used no number, so today's list below gets BOX01 and the
  // supplement BOX02.
  EXPECT_EQ(box, 1);
  sports::noscoretodaygames("BASEBALL", "Today's Open CRIS", "Today's #%d-Open CRIS", "AA", ' ');
  sports::supplement("BASEBALL", "AA", 0);
  EXPECT_EQ(box, 3);
  EXPECT_EQ(count(read("BOX01.OUT"), "901  -Yank"), 1);
  // Both suppressed games appear, today's and tomorrow's, with no date between them. Team names
  // are cut to three letters here.
  EXPECT_EQ(read("BOX02.OUT"),
            "BASEBALL\nPinn-Hilt-Mira\n(c)2026 PagerCo\nInfo 555-0100\n"
            "Yan  -150\nRSo\n"
            "Yan  -150\nRSo\n");
}

TEST_F(Lists, ComingGamesTitleLeftThenRight) {
  for (int i = 0; i < 40; ++i) {
    game g = newgame("AA", 1, 1, 2027, 901 + i);
    // The slot 1 line is what puts the game on this list, yet it is not printed: the entry shows
    // the two teams and two empty lines.
    setvalue(g.lines[1].visitline, "-150");
    add(g);
  }
  box = 1;
  sports::futuregames("BASEBALL", "Future Games-Op CRIS", " Future #%d-Op CRIS", "AA", ' ');
  EXPECT_EQ(box, 3);
  std::string first =
      "BASEBALL\nFuture Games-Op CRIS\n(c)2026 PagerCo\nInfo 555-0100\n"
      "901  -Yank\n      RSox\n\n\n902";
  EXPECT_EQ(head(read("BOX01.OUT"), first), first);
  // The title moves to the right on page 2. The page opens with 935 because the first one took 34
  // games, 901 to 934.
  std::string second =
      "        BASEBALL\n Future #2-Op CRIS\n(c)2026 PagerCo\nInfo 555-0100\n935  -Yank\n";
  EXPECT_EQ(head(read("BOX02.OUT"), second), second);
  // A heading of 60 characters and entries of 24 (four lines, the last two empty): the 34th
  // entry takes the page past 870, to 876.
  EXPECT_EQ(read("BOX01.OUT").size(), 876u);
}

TEST_F(Lists, FinalsOfYesterdayWithTheirHeadings) {
  for (int i = 0; i < 50; ++i) {
    game g = newgame("AD", 12, 30, 2026, 101 + i);
    g.status = 99;
    add(g);
  }
  // This game is last in the table, so if it were taken it would land on page 2 as "001-" and also
  // raise the total of 50.
  game today = newgame("AD", 12, 31, 2026, 1);
  today.status = 99;
  add(today);
  box = 1;
  sports::finalgames("N.H.L. HOCKEY", "AD", 0);
  EXPECT_EQ(box, 3);
  std::string first = read("BOX01.OUT");
  std::string top =
      "   N.H.L. HOCKEY\n Yesterday's Finals\n(c)2026 PagerCo\nInfo 555-0100\n"
      "101-Yank 0\nFNL RSox 0\n";
  EXPECT_EQ(head(first, top), top);
  std::string second = read("BOX02.OUT");
  top = "   N.H.L. HOCKEY\nYesterday Finals #2\n(c)2026 PagerCo\nInfo 555-0100\n";
  EXPECT_EQ(head(second, top), top);
  EXPECT_EQ(count(first, "-Yank") + count(second, "-Yank"), 50);
  EXPECT_EQ(count(second, "001-"), 0) << "the game that ended today";
}

TEST_F(Lists, TodaysGamesInTableOrderAndTeamZero) {
  // Rotation number 0 keeps a game off the current and coming lists, but here it is printed as
  // 000.
  add(newgame("AB", 12, 31, 2026, 0));
  add(newgame("AB", 12, 31, 2026, 101));
  add(newgame("AB", 1, 1, 2027, 103));  // tomorrow
  box = 201;
  sports::noscoretodaygames("NFL PRO FOOTBALL", "Today's Games-CRIS", "Today's #%d-CRIS", "AB",
                            0);
  EXPECT_EQ(box, 202);
  EXPECT_EQ(read("BOX201.OUT"),
            "NFL PRO FOOTBALL\nToday's Games-CRIS\n(c)2026 PagerCo\nInfo 555-0100\n"
            "000  -Yank\n      RSox\n"
            "101  -Yank\n      RSox\n");

  // A game of an unknown team counts for the list but shows no entry.
  sports::gamecount = 0;
  game unknown = newgame("AB", 12, 31, 2026, 105);
  unknown.hometeam = NUL;
  add(unknown);
  sports::noscoretodaygames("NFL PRO FOOTBALL", "Today's Games-CRIS", "Today's #%d-CRIS", "AB",
                            0);
  // box was not set back, so this page follows as BOX202. It holds only the heading and still uses
  // up a number.
  EXPECT_EQ(box, 203);
  EXPECT_EQ(read("BOX202.OUT"),
            "NFL PRO FOOTBALL\nToday's Games-CRIS\n(c)2026 PagerCo\nInfo 555-0100\n");
}

// The limit works differently from the current games, where a page of exactly 870 is already
// closed.
TEST_F(Lists, TodaysGamesBreakOnlyPast870) {
  // Heading 56 characters, entries 22: 37 entries make exactly 870, and the 38th still joins
  // them; 38 make 892, past the limit, so the 39th opens page 2.
  hockey(40);
  box = 1;
  sports::noscoretodaygames("N.H.L. HOCKEY", "Today's NHL", "Today's #%d", "AD", 0);
  EXPECT_EQ(box, 3);
  std::string first = read("BOX01.OUT");
  EXPECT_EQ(first.size(), 892u);
  EXPECT_EQ(count(first, " -Yank"), 38);
  std::string top = "N.H.L. HOCKEY\nToday's #2\n(c)2026 PagerCo\nInfo 555-0100\n139  -Yank\n";
  EXPECT_EQ(head(read("BOX02.OUT"), top), top);
}

TEST_F(Lists, SupplementTitlesAndBreaks) {
  for (int i = 0; i < 60; ++i) {
    game g = newgame("AE", 12, 31, 2026, 501 + i);
    setvalue(g.lines[2].visitline, "-3");
    add(g);
  }
  // Has a line like the others but has started, so the supplement must skip it; the count of 60
  // below would otherwise be 61.
  game started = newgame("AE", 12, 31, 2026, 999);
  setvalue(started.lines[1].visitline, "-3");
  started.status = 2;
  add(started);
  box = 1;
  sports::supplement("COLL BASKETBALL", "AE", 0);
  EXPECT_EQ(box, 3);
  std::string top =
      "COLL BASKETBALL\nPinn-Hilt\n(c)2026 PagerCo\nInfo 555-0100\nYank         -3\nRSox\n";
  EXPECT_EQ(head(read("BOX01.OUT"), top), top);
  top = "COLL BASKETBALL\nPinn-Hilt #2\n(c)2026 PagerCo\nInfo 555-0100\n";
  EXPECT_EQ(head(read("BOX02.OUT"), top), top);
  EXPECT_EQ(count(read("BOX01.OUT") + read("BOX02.OUT"), "Yank"), 60);

  // The same list with a line in slot 3 for another sport: the title gains a third name, teams
  // shrink to three letters, and the later page's number comes without the "#".
  sports::gamecount = 0;
  for (int i = 0; i < 60; ++i) {
    game g = newgame("AC", 12, 31, 2026, 501 + i);
    setvalue(g.lines[3].visitline, "-3");
    add(g);
  }
  box = 1;
  sports::supplement("NBA BASKETBALL", "AC", 0);
  top = "NBA BASKETBALL\nPinn-Hilt-Mira\n(c)2026 PagerCo\nInfo 555-0100\nYan              -3\n";
  EXPECT_EQ(head(read("BOX01.OUT"), top), top);
  top = "NBA BASKETBALL\nPinn-Hilt-Mira 2\n";
  EXPECT_EQ(head(read("BOX02.OUT"), top), top);
}

TEST_F(Lists, PageThatCannotBeWrittenKeepsItsNumber) {
  // A directory of that name makes opening the page file fail while the scratch directory itself
  // stays writable for page 2 and the log.
  std::filesystem::create_directory(dir().path("BOX01.OUT"));
  hockey(45);
  box = 1;
  sports::currentgames("N.H.L. HOCKEY", "CRIS-Open Current", "#%d-CRIS-Open Cur", "AD", 0);
  // The lost page still uses number 1. Without lines the first page takes 41 entries (54 + 41 * 20
  // = 874), and the other 4 go to BOX02 under the "#2" title, as if page 1 had been written.
  EXPECT_EQ(box, 3);
  std::string top = "   N.H.L. HOCKEY\n#2-CRIS-Open Cur\n";
  EXPECT_EQ(head(read("BOX02.OUT"), top), top);
  // Comparing the whole log shows that the failure is reported once, stamped with the fixture's
  // standing clock.
  EXPECT_EQ(read("ERRORS.LOG"), "12/31 12:00 - Couldn't open BOX file:BOX01.OUT\r\n");
}

}  // namespace
}  // namespace pagetest
