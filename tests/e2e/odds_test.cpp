// odds_test.cpp: the odds file read by `sports` at the console's W key.
//
// Each test writes a team file, an odds file and sometimes a table to start from, runs `sports`
// with the keys W and Q under a stopped clock, and compares the table it dumped to debug.dat, its
// console output and its logs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sports/core/game.h"
#include "tests/support/harness.h"
#include "tests/support/games.h"

namespace {

using sports::game;
using testsupport::dumpbytes;
using testsupport::makegame;
using testsupport::mkdate;
using testsupport::readdump;

const std::string CLOCK = "@2026-05-14 10:30:00";  // no beep window with /V3600, no new day
constexpr int32_t NOW = 1778754600;                // that time in seconds, UTC
const std::string STAMP = "05/14 10:30 - ";
const std::string READ =
    "Reading Wizrdfile.\r\nopening wizard wizard.all...reading wizard...done.\r\n";

// Teams 1 to 4: baseball teams of two leagues, a football team without a box letter.
const std::string TEAMS =
    " NYY          Yank A\n"
    " BOS          Bost A\n"
    " LAD          Dodg N\n"
    " DAL          Dall  \n";

// One column: a line text of 6 characters and a money text of 8.
std::string col(const std::string& line, const std::string& money = "") {
  return (line + std::string(6, ' ')).substr(0, 6) + (money + std::string(8, ' ')).substr(0, 8);
}

// One odds row: date MMDDYY, sport digit, rotation number, team code, time, pitcher, columns.
std::string row(const std::string& date, char sport, const std::string& rotation,
                const std::string& team, const std::string& time, const std::string& pitcher = "",
                const std::vector<std::string>& cols = {}) {
  std::string r = date + sport + rotation + team + time + "   " +
                  (pitcher + std::string(16, ' ')).substr(0, 16) + "00" + std::string(28, ' ');
  for (const std::string& c : cols) r += c;
  return r + "\n";
}

std::string v(const char* value) { return std::string(value, strnlen(value, 8)); }

// A site without batch files for reading odds files: the team file, and each read's WIZARD.ALL.
struct Odds {
  e2e::Scratch s;
  e2e::Result r;
  explicit Odds(const std::string& teams = TEAMS) { s.write("TEAMS.DAT", teams); }
  // Runs sports with the odds file given and the keys (W, Q by default); returns the table.
  std::vector<game> read(const std::string& odds, std::vector<std::string> args = {},
                         const std::string& keys = "WQ", const std::string& clock = CLOCK) {
    s.write("WIZARD.ALL", odds);
    e2e::Run run;
    run.program = "sports";
    run.args = std::move(args);
    run.args.push_back("/V3600");
    run.dir = s.dir();
    run.input = {{0, keys}};
    run.faketime = clock;
    run.env = {{"TZ", "UTC"}};
    r = e2e::run(run);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    return readdump(s.read("debug.dat"));
  }
  std::string errors() const { return s.read("ERRORS.LOG"); }
};

// Both rows of a game make one record: the date, the odd rotation number as seq, the teams, the
// 12-hour time, the box letter of the home team, the pitchers and the four slots on each side,
// with '*' and the time of the read, and the opening line from slot 0 (column 2).
TEST(OddsRead, BothRowsMakeOneGame) {
  Odds o;
  std::vector<game> t =
      o.read(row("051426", '1', "901", "NYY", "19:05", "J. HALVERSEN",
                 {col("    8o", "  +125"), col("    9u", "  +110"), col("  -135"), col("   444")}) +
             row("051426", '1', "902", "LAD", "19:05", "T. OKAFOR",
                 {col("  -135"), col("  -140"), col("  +120"), col("   999")}));
  EXPECT_EQ(o.r.out.find(READ) != std::string::npos, true) << o.r.out;
  EXPECT_EQ(o.errors(), "");
  ASSERT_EQ(t.size(), 1u);
  const game& g = t[0];
  EXPECT_EQ(std::string(g.sport, 2), "AA");
  const sports::date day = mkdate(5, 14, 2026);
  EXPECT_EQ(std::memcmp(&g.day, &day, sizeof day), 0);
  EXPECT_EQ(g.seq, 901);
  EXPECT_EQ(g.visitteam, 1);
  EXPECT_EQ(g.hometeam, 3);
  EXPECT_EQ(g.box, 'N');
  EXPECT_EQ(std::string(g.time, 5), std::string("7:05\0", 5));
  EXPECT_EQ(std::string(g.visitpitch, 16), "J. HALVERSEN    ");
  EXPECT_EQ(std::string(g.homepitch, 16), "T. OKAFOR       ");
  EXPECT_EQ(g.status, 0);
  EXPECT_EQ(g.cookie, sports::COOKIE);
  const char* visit[4] = {"9u", "NL", "8o", "-135"};  // slots 0 to 3: columns 2, 4, 1, 3
  const char* home[4] = {"-140", "PPD", "-135", ""};
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(v(g.lines[slot].visitline.value), visit[slot]) << slot;
    EXPECT_EQ(v(g.lines[slot].homeline.value), home[slot]) << slot;
    EXPECT_EQ(g.lines[slot].visitline.flag, '*') << slot;
    EXPECT_EQ(int64_t{g.lines[slot].visitline.when}, NOW) << slot;
    EXPECT_EQ(g.lines[slot].homeline.flag, slot == 3 ? ' ' : '*')
        << slot;  // "+120" is no money line
  }
  EXPECT_EQ(g.openvisitlineset, 1);
  EXPECT_EQ(g.openhomelineset, 1);
  EXPECT_EQ(v(g.openline.visitline.value), "9u");
  EXPECT_EQ(v(g.openline.homeline.value), "-140");
  EXPECT_EQ(int64_t{g.openline.homeline.when}, NOW);
}

// Every row that fails is one line in ERRORS.LOG, and the rows behind it are still read: the
// template (a short row, a letter where a digit belongs, a control character in the pitcher
// field, an empty line), the sport digit, the date and the time.
TEST(OddsRead, EachBadRowIsLoggedAndSkipped) {
  Odds o;
  std::vector<game> t =
      o.read("0514261901NYY19:05\n" +                     // ends inside the template
             row("05142x", '1', "903", "NYY", "19:05") +  // a letter in the date
             row("051426", '1', "905", "N-Y", "19:05") +  // team code not letters or digits
             row("051426", '1', "907", "NYY", "19:05", "J.\tSMITH") +  // a tab among the printables
             "\n" + row("051426", '8', "909", "NYY", "19:05") +
             row("051426", '0', "911", "NYY", "19:05") + row("001426", '1', "913", "NYY", "19:05") +
             row("131426", '1', "915", "NYY", "19:05") + row("050026", '1', "917", "NYY", "19:05") +
             row("053226", '1', "919", "NYY", "19:05") + row("051426", '1', "921", "NYY", "48:00") +
             row("051426", '1', "923", "NYY", "12:60") + row("051426", '1', "925", "NYY", "19:05"));
  // The row as the message shows it: its first 100 characters without the line end, set to
  // the right of 100 columns.
  std::string tabrow = row("051426", '1', "907", "NYY", "19:05", "J.\tSMITH");
  auto bad = [](std::string r) {
    if (!r.empty() && r.back() == '\n') r.pop_back();
    r = r.substr(0, 100);
    return STAMP + "Bad wizardrow :" + std::string(100 - r.size(), ' ') + r + "\r\n";
  };
  EXPECT_EQ(o.errors(), bad("0514261901NYY19:05") + bad(row("05142x", '1', "903", "NYY", "19:05")) +
                            bad(row("051426", '1', "905", "N-Y", "19:05")) +
                            bad(tabrow.replace(tabrow.find('\t'), 1, "\\x09")) + bad("") + STAMP +
                            "Bad sport type 8\r\n" + STAMP + "Bad sport type 0\r\n" + STAMP +
                            "Bad date:00142619\r\n" + STAMP + "Bad date:13142619\r\n" + STAMP +
                            "Bad date:05002619\r\n" + STAMP + "Bad date:05322619\r\n" + STAMP +
                            "Bad time:48:00\r\n" + STAMP + "Bad time:12:60\r\n");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].seq, 925);
}

// Bytes no odds file should hold: a NUL ends its row there (the rest of the row reads as
// blanks), a row of more than 199 characters comes in pieces that are each read as a row, a row
// that ends inside column 4 reads blanks from there, and the last row needs no line end. CR LF
// line ends are the file's text mode.
TEST(OddsRead, NulBytesLongRowsAndNoFinalLineEnd) {
  Odds o;
  std::vector<std::string> four = {col("  -120"), col("  -130"), col("  -140"), col("  -150")};
  std::string withnul = row("051426", '1', "901", "NYY", "19:05", "", four);
  withnul[81] = '\0';  // column 2 onwards is gone
  withnul.replace(82, 4, "\x01\xff\0x", 4);
  std::string early = row("051426", '1', "903", "NYY", "19:05");
  early[5] = '\0';
  std::string longrow = row("051426", '1', "905", "BOS", "19:05", "", four);
  longrow.insert(longrow.size() - 1, std::string(250 - (longrow.size() - 1), 'z'));
  longrow.insert(longrow.size() - 1, "\r");
  std::string cut = row("051426", '1', "907", "DAL", "19:05", "", four).substr(0, 114) + "\r\n";
  std::string last = row("051426", '1', "909", "LAD", "19:05", "", four);
  last.pop_back();
  std::vector<game> t = o.read(withnul + early + longrow + cut + last);
  EXPECT_EQ(o.errors(), STAMP + "Bad wizardrow :" + std::string(95, ' ') + "05142\r\n" + STAMP +
                            "Bad wizardrow :" + std::string(49, ' ') + std::string(51, 'z') +
                            "\r\n");
  ASSERT_EQ(t.size(), 4u);  // 901, 905, 907 and 909
  EXPECT_EQ(v(t[0].lines[2].visitline.value), "-120");
  EXPECT_EQ(v(t[0].lines[0].visitline.value), "");
  EXPECT_EQ(t[0].lines[0].visitline.flag, ' ');
  EXPECT_EQ(t[0].openvisitlineset, 0);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(v(t[i].lines[2].visitline.value), "-120") << i;
    EXPECT_EQ(v(t[i].lines[3].visitline.value), "-140") << i;
    EXPECT_EQ(v(t[i].lines[1].visitline.value), i == 2 ? "-15" : "-150") << i;
  }
  EXPECT_EQ(t[1].visitteam, 2);
  EXPECT_EQ(t[2].seq, 907);
  EXPECT_EQ(t[3].visitteam, 3);
}

// Sport digits 1 to 7 make games of AA, AB, AF, AC, AE, AD and AG, kept in the table's sport
// order. AG games get the line codes only, never a spread or a money line.
TEST(OddsRead, SportDigits) {
  Odds o;
  std::string odds;
  for (char d = '1'; d <= '7'; ++d)
    odds += row("051426", d, "101", "NYY", "19:05", "",
                {col("  -110"), col("   777"), col("    +3"), col("   999")});
  std::vector<game> t = o.read(odds);
  ASSERT_EQ(t.size(), 7u);
  const char* order[7] = {"AB", "AF", "AC", "AE", "AA", "AD", "AG"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(std::string(t[i].sport, 2), order[i]);
    EXPECT_EQ(v(t[i].lines[0].visitline.value), "OFF") << order[i];
    EXPECT_EQ(v(t[i].lines[1].visitline.value), "PPD") << order[i];
  }
  EXPECT_EQ(v(t[0].lines[2].visitline.value), "-110");
  EXPECT_EQ(v(t[4].lines[3].visitline.value), "");  // "+3" is no money line
  EXPECT_EQ(v(t[6].lines[2].visitline.value), "");
  EXPECT_EQ(t[6].lines[2].visitline.flag, ' ');
}

// The year rule, times as 12-hour texts, and the early hours filed under the day before, across
// a month's and a year's end. Each row makes a game of its own (rotation numbers differ).
TEST(OddsRead, DatesTimesAndTheEarlyHours) {
  struct Case {
    const char* date;
    const char* time;
    sports::date day;
    const char* text;
  } cases[] = {
      {"051496", "13:05", mkdate(5, 14, 2096), "1:05\0"},
      {"051497", "12:30", mkdate(5, 14, 1997), "12:30"},
      {"050299", "01:30", mkdate(5, 1, 1999), "1:30\0"},
      {"010100", "06:59", mkdate(12, 31, 1999), "6:59\0"},
      {"010100", "07:00", mkdate(1, 1, 2000), "7:00\0"},
      {"030126", "00:10", mkdate(2, 28, 2026), "12:10"},
      {"043126", "19:00", mkdate(4, 31, 2026), "7:00\0"},
      {"051426", "24:10", mkdate(5, 14, 2026), "12:10"},
      {"051426", "47:59", mkdate(5, 14, 2026), "11:59"},
  };
  Odds o;
  std::string odds;
  for (size_t i = 0; i < std::size(cases); ++i)
    odds += row(cases[i].date, '2', std::to_string(101 + 2 * i), "DAL", cases[i].time);
  std::vector<game> t = o.read(odds);
  EXPECT_EQ(o.errors(), "");
  ASSERT_EQ(t.size(), std::size(cases));
  for (const game& g : t) {
    size_t i = static_cast<size_t>(g.seq - 101) / 2;
    ASSERT_LT(i, std::size(cases));
    EXPECT_EQ(std::memcmp(&g.day, &cases[i].day, sizeof g.day), 0)
        << cases[i].date << " " << cases[i].time << ": " << int(g.day.da_mon) << "/"
        << int(g.day.da_day) << "/" << g.day.da_year;
    EXPECT_EQ(std::string(g.time, 5), std::string(cases[i].text, 5)) << cases[i].time;
  }
}

// The game key is sport, date and the odd rotation number of the pair. A home row that comes
// first makes the game with only its home team; rotation number 0 is a home row of seq 0; the
// same rotation number in another sport, even one ranked with it, is another game.
TEST(OddsRead, TheGameKeyFromBothRows) {
  Odds o;
  std::vector<game> t =
      o.read(row("051426", '1', "102", "LAD", "19:05") + row("051426", '1', "000", "BOS", "19:05") +
             row("051426", '6', "051", "NYY", "19:05") + row("051426", '7', "051", "BOS", "19:05") +
             row("051526", '1', "101", "BOS", "19:05") + row("051426", '1', "101", "NYY", "19:05") +
             row("051426", '7', "052", "LAD", "19:05"));
  ASSERT_EQ(t.size(), 5u);
  // Baseball by date and seq, then hockey, then AG, which ranks with hockey.
  EXPECT_EQ(t[0].seq, 0);
  EXPECT_EQ(t[0].visitteam, 0);
  EXPECT_EQ(t[0].hometeam, 2);
  EXPECT_EQ(t[0].box, 'A');
  EXPECT_EQ(t[1].seq, 101);
  EXPECT_EQ(t[1].visitteam, 1);
  EXPECT_EQ(t[1].hometeam, 3);
  EXPECT_EQ(t[2].seq, 101);
  EXPECT_EQ(t[2].day.da_day, 15);
  EXPECT_EQ(t[2].hometeam, 0);
  EXPECT_EQ(t[2].box, ' ');  // no home row yet
  EXPECT_EQ(std::string(t[3].sport, 2), "AD");
  EXPECT_EQ(t[3].visitteam, 1);
  EXPECT_EQ(t[3].hometeam, 0);
  EXPECT_EQ(std::string(t[4].sport, 2), "AG");
  EXPECT_EQ(t[4].visitteam, 2);
  EXPECT_EQ(t[4].hometeam, 3);
}

// A team once known stays; 0 and 995 count as unknown. The box letter follows the home team at
// every home row, even when the team was known before. (The team file holds 1000 teams, so 995
// is a team number the table check lets stand.)
TEST(OddsRead, TeamsOnlyWhenUnknown) {
  std::string teams = TEAMS;
  for (int n = 5; n < 1000; ++n) {
    char line[32];
    std::snprintf(line, sizeof line, " %03d          T%03d %c\n", n, n, n == 12 ? 'Q' : 'Z');
    teams += line;
  }
  Odds o(teams);
  o.s.write("debug.dat", dumpbytes({makegame("AB", mkdate(5, 14, 2026), 101, 995, 12),
                                    makegame("AB", mkdate(5, 14, 2026), 103, 12, 995)}));
  std::vector<game> t =
      o.read(row("051426", '2', "101", "NYY", "19:05") + row("051426", '2', "102", "BOS", "19:05") +
             row("051426", '2', "103", "NYY", "19:05") + row("051426", '2', "104", "BOS", "19:05") +
             row("051426", '2', "105", "XXX", "19:05"));
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].visitteam, 1);
  EXPECT_EQ(t[0].hometeam, 12);
  EXPECT_EQ(t[0].box, 'Q');
  EXPECT_EQ(t[1].visitteam, 12);
  EXPECT_EQ(t[1].hometeam, 2);
  EXPECT_EQ(t[1].box, 'A');
  EXPECT_EQ(t[2].visitteam, 0);  // an unknown code
}

// Baseball pitchers: the 16 characters of the field, unless its first nine are blanks; the
// service's two listed-pitcher texts stand for one pitcher. Other sports and /R take none.
TEST(OddsRead, PitchersAndTheSwitchR) {
  game g = makegame("AA", mkdate(5, 14, 2026), 101, 1, 3);
  std::memcpy(g.visitpitch, "OLD VISITOR", 11);
  std::memcpy(g.homepitch, "OLD HOME", 8);
  game h = makegame("AA", mkdate(5, 14, 2026), 103, 1, 3);
  game k = makegame("AD", mkdate(5, 14, 2026), 105, 1, 3);
  std::string odds = row("051426", '1', "101", "NYY", "19:05", "         X") +
                     row("051426", '1', "102", "LAD", "19:05", "  -150LO anything") +
                     row("051426", '1', "103", "NYY", "19:05", "    +0LO") +
                     row("051426", '1', "104", "LAD", "19:05", "A. VERYLONGNAMEX") +
                     row("051426", '6', "105", "NYY", "19:05", "A. GOALIE");
  {
    Odds o;
    o.s.write("debug.dat", dumpbytes({g, h, k}));
    std::vector<game> t = o.read(odds);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(std::string(t[0].visitpitch, 16), std::string("OLD VISITOR\0\0\0\0\0", 16));
    EXPECT_EQ(std::string(t[0].homepitch, 16), std::string("QUORVANE\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(std::string(t[1].visitpitch, 16), std::string("QUORVANE\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(std::string(t[1].homepitch, 16), "A. VERYLONGNAMEX");
    EXPECT_EQ(t[2].visitpitch[0], '\0');
  }
  {
    Odds o;
    o.s.write("debug.dat", dumpbytes({g, h, k}));
    std::vector<game> t = o.read(odds, {"/R"});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(std::memcmp(t[0].visitpitch, g.visitpitch, 32), 0);
    EXPECT_EQ(std::memcmp(t[1].visitpitch, h.visitpitch, 32), 0);
  }
}

// A game that has started takes nothing from the file: not its teams, time, pitchers or lines.
TEST(OddsRead, AStartedGameIsLeftAlone) {
  game g = makegame("AA", mkdate(5, 14, 2026), 101, 0, 0);
  g.status = 3;
  Odds o;
  o.s.write("debug.dat", dumpbytes({g}));
  std::vector<game> t = o.read(
      row("051426", '1', "101", "NYY", "19:05", "A. PITCHER", {col("  -120"), col("  -130")}) +
      row("051426", '1', "102", "LAD", "19:05", "B. PITCHER", {col("  +120"), col("  +130")}));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(dumpbytes(t), dumpbytes({g}));
}

// Reading the same file again, an hour later, changes nothing, flags and times included; a
// line that did change takes the new time and the opening line stays.
TEST(OddsRead, ASecondReadChangesOnlyWhatChanged) {
  std::string odds = row("051426", '2', "101", "DAL", "19:05", "",
                         {col("    +3"), col("  +3.5"), col("   +4"), col("   555")}) +
                     row("051426", '2', "102", "NYY", "19:05", "",
                         {col("    -3"), col("  -3.5"), col("   -4"), col("   444")});
  Odds o;
  std::vector<game> first = o.read(odds);
  ASSERT_EQ(first.size(), 1u);
  std::vector<game> again = o.read(odds, {}, "WQ", "@2026-05-14 11:30:00");
  EXPECT_EQ(dumpbytes(again), dumpbytes(first));
  odds.replace(odds.find("+3.5"), 4, "+2.5");
  std::vector<game> changed = o.read(odds, {}, "WQ", "@2026-05-14 11:30:00");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(v(changed[0].lines[0].visitline.value), "+2.5");
  EXPECT_EQ(int64_t{changed[0].lines[0].visitline.when}, NOW + 3600);
  EXPECT_EQ(v(changed[0].openline.visitline.value), "+3.5");
  changed[0].lines[0].visitline = first[0].lines[0].visitline;
  EXPECT_EQ(dumpbytes(changed), dumpbytes(first));
}

// With /S the opening lines are logged as they are fixed, and blank ones as they are passed by.
TEST(OddsRead, OpeningLinesLoggedWithS) {
  Odds o;
  o.read(row("051426", '2', "101", "DAL", "19:05", "", {col("    +3"), col("      ")}) +
             row("051426", '2', "101", "DAL", "19:05", "", {col("    +3"), col("    +3")}) +
             row("051426", '2', "102", "NYY", "19:05", "", {col("    -3"), col("   777")}),
         {"/S"});
  const std::string entry = "\r\n***** 05/14 10:30\r\n";
  EXPECT_EQ(o.s.read("NEWLINES.LOG"),
            entry + "***Begin logging***\r\n" + entry + "Ignored blank opeing visit line\r\n" +
                entry + "(Opening visit lines set)\r\n" + entry + "(Opening home lines set)\r\n");
}

// The file missing: a console line and no change. A full table: each new game is refused on
// the console, not in ERRORS.LOG, while the games it holds are still updated.
TEST(OddsRead, MissingFileAndFullTable) {
  {
    Odds o;
    o.s.write("debug.dat", dumpbytes({makegame("AA", mkdate(5, 14, 2026), 101, 0, 0)}));
    e2e::Run run;
    run.program = "sports";
    run.args = {"/V3600"};
    run.dir = o.s.dir();
    run.input = {{0, "WQ"}};
    run.faketime = CLOCK;
    e2e::Result r = e2e::run(run);
    EXPECT_NE(
        r.out.find(
            "Reading Wizrdfile.\r\nopening wizard wizard.all...error opening wizard file.\r\n"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(readdump(o.s.read("debug.dat")).size(), 1u);
  }
  {
    std::vector<game> full;
    for (int i = 0; i < sports::MAXGAMES; ++i)
      full.push_back(makegame("AB", mkdate(5, 14, 2026), 2 * i + 1, 0, 0));
    Odds o;
    o.s.write("debug.dat", dumpbytes(full));
    std::vector<game> t = o.read(row("051426", '2', "001", "DAL", "19:05") +
                                 row("051426", '3', "001", "DAL", "19:05") +
                                 row("051426", '2', "998", "DAL", "19:05"));
    EXPECT_NE(
        o.r.out.find("reading wizard...Too Many Games!!!!\r\nToo Many Games!!!!\r\ndone.\r\n"),
        std::string::npos)
        << o.r.out;
    EXPECT_EQ(o.errors(), "");
    ASSERT_EQ(t.size(), static_cast<size_t>(sports::MAXGAMES));
    EXPECT_EQ(t[0].visitteam, 4);
  }
}

// The table check runs at the start of every row under its label: a damaged record loaded from
// the dump is reported and repaired before the first row is read.
TEST(OddsRead, TheTableIsCheckedBeforeEachRow) {
  game g = makegame("AB", mkdate(5, 14, 2026), 101, 0, 0);
  g.status = 150;
  Odds o;
  o.s.write("debug.dat", dumpbytes({g}));
  std::vector<game> t = o.read(row("051426", '2', "101", "DAL", "19:05"));
  EXPECT_NE(o.r.out.find("reading wizard...*BAD SEQ 0 150 :before template*\r\ndone."),
            std::string::npos)
      << o.r.out;
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].status, 0);
  EXPECT_EQ(t[0].visitteam, 4);
}

// A date the table check repairs to today leaves its game out of order; the row for that game
// still finds it rather than making a second game of the same key.
TEST(OddsRead, ARepairedGameIsStillFound) {
  game bad = makegame("AB", mkdate(13, 14, 2026), 1, 0, 0);  // sorted last, repaired to 05/14/2026
  Odds o;
  o.s.write("debug.dat", dumpbytes({makegame("AB", mkdate(5, 14, 2026), 101, 1, 2),
                                    makegame("AB", mkdate(5, 14, 2026), 103, 1, 2),
                                    makegame("AB", mkdate(5, 14, 2026), 105, 1, 2), bad}));
  std::vector<game> t = o.read(row("051426", '2', "001", "DAL", "19:05"));
  EXPECT_NE(o.r.out.find("*BAD DATE 3 (d/e/7ea) :before template*"), std::string::npos) << o.r.out;
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[3].seq, 1);
  EXPECT_EQ(t[3].visitteam, 4);
}

}  // namespace
