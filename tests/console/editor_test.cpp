// editor_test.cpp: the game viewer and editor of the operator console.
//
// Keys are typed with platform::testkeys and the console output is caught by pointing file
// descriptor 1 at a temporary file for the length of one call. Every test starts from an empty
// game table, a small team table, UTC and a standing test clock.
#include "sports/console/editor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "sports/core/game.h"
#include "sports/core/teams.h"
#include "tests/support/capture.h"
#include "tests/support/clock.h"
#include "tests/support/games.h"
#include "tests/support/teams.h"

namespace sports {
namespace {

using std::string;
using testsupport::capturestdout;
using testsupport::makegame;
using testsupport::mkdate;

// The standing clock reads this instant for a whole test, so a time stamp made by an edit can be
// compared exactly. NOWTEXT is the same instant as the game screen prints it, day of the month
// first; the two must change together.
constexpr int32_t NOW = testsupport::APR12_1600;
const string NOWTEXT = "12 16:00:00";

// Backing store for the global games pointer, which the fixture aims here. It has room for exactly
// MAXGAMES records, so the table-full test fills it to its last entry.
game table[MAXGAMES];

// typed(keys, f): f with these keys at the console; returns its output.
string typed(const string& keys, const std::function<void()>& f) {
  // Loading keys replaces whatever an earlier call left unread, so calls in one test do not run
  // into each other. Keys that f does not read stay behind, and testkeysleft() then tells how far
  // the editor got.
  platform::testkeys(keys);
  return capturestdout(f);
}

// settable(list): the table holds exactly these games, in this order.
void settable(const std::vector<game>& list) {
  // The records go in as listed, without sorting or a bounds check. A test that relies on the
  // table's order has to list its games in that order.
  gamecount = 0;
  for (const game& g : list) games[gamecount++] = g;
}

// samebytes(a, b): true when the two records are equal byte for byte.
bool samebytes(const game& a, const game& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Fixture for all the tests below. It owns the links between the globals games and gamecount and
// the local table, so a test may change records freely and the next one still starts from zeroed
// memory.
class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(table, 0, sizeof table);
    games = table;
    gamecount = 0;
    testsupport::setteams();
  }
  // Unread keys are dropped and the globals are detached from the table, so nothing typed or
  // stored here reaches a later test.
  void TearDown() override {
    platform::testkeys("");
    gamecount = 0;
    games = nullptr;
    testsupport::clearteams();
  }

  // As a member, the clock is set before SetUp runs and is released only after TearDown, so it
  // stands still for the whole test body.
  testsupport::TestClock clock_{NOW};
};

// ---- the line editor ----

struct ReadlineCase {
  const char* name;
  // A std::string and not a char pointer, because a function key arrives as a NUL followed by a
  // second code, and a plain literal would end at that NUL.
  string keys;
  int len;
  // 0 when Enter ended the line, 1 when escape or the end of the keys did.
  int result;
  const char* text;   // b after an Enter
  const char* shown;  // console output
  const char* left;   // keys not read
};

// The length given to readline counts the terminating NUL, so 3 leaves room for two characters.
// With "abc", backspace, "d" the c is dropped without an echo, the backspace takes back b and
// prints "\b \b", and d takes the free place: the buffer holds "ad".
TEST_F(Editor, ReadlineKeys) {
  const ReadlineCase cases[] = {
      {"two fit in len 3", "ab\r", 3, 0, "ab", "ab\n\r", ""},
      {"third ignored", "abc\rz", 3, 0, "ab", "ab\n\r", "z"},
      {"backspace frees a place", "abc\bd\r", 3, 0, "ad", "ab\b \bd\n\r", ""},
      {"backspace on empty prints nothing", "\b\bx\r", 3, 0, "x", "x\n\r", ""},
      {"escape erases what was typed", "ab\x1bq", 5, 1, nullptr, "ab\b \b\b \b", "q"},
      {"end of keys ends like escape", "ab", 5, 1, nullptr, "ab\b \b\b \b", ""},
      {"end of keys on an empty line", "", 5, 1, nullptr, "", ""},
      {"function key ignored", string("\0;a\0H\r", 6), 5, 0, "a", "a\n\r", ""},
      {"end after a function key prefix", string("a\0", 2), 5, 1, nullptr, "a\b \b", ""},
      {"control and high bytes ignored", "\x01\x7f\xe9\tb\r", 5, 0, "b", "b\n\r", ""},
      {"blanks and tildes taken", " ~\r", 5, 0, " ~", " ~\n\r", ""},
      {"len 1 takes nothing", "a\r", 1, 0, "", "\n\r", ""},
  };
  for (const ReadlineCase& c : cases) {
    char b[8];
    // Filling the buffer with X makes a missing terminator visible: the string comparison would
    // run on into the X bytes.
    std::memset(b, 'X', sizeof b);
    int result = -1;
    string out = typed(c.keys, [&] { result = readline(b, c.len); });
    EXPECT_EQ(result, c.result) << c.name;
    // After escape or the end of the keys only the result, the echo and the unread keys are
    // checked; what the buffer then holds is left open.
    if (c.text != nullptr) {
      EXPECT_STREQ(b, c.text) << c.name;
    }
    EXPECT_EQ(out, c.shown) << c.name;
    EXPECT_EQ(platform::testkeysleft(), c.left) << c.name;
  }
}

TEST_F(Editor, ReadlineBelowOneLeavesBufferAndKeys) {
  // With no room even for a NUL, readline returns 0 like an Enter but reads no key, prints nothing
  // and does not touch the buffer. The buffer here has no terminator, hence the comparison by
  // memcmp.
  for (int len : {0, -5}) {
    char b[4] = {'k', 'e', 'e', 'p'};
    int result = -1;
    string out = typed("ab\r", [&] { result = readline(b, len); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(std::memcmp(b, "keep", 4), 0);
    EXPECT_EQ(platform::testkeysleft(), "ab\r");
  }
}

// ---- the game screen ----

// sample(): a game with every kind of field in use, full-width texts included.
game sample() {
  game g = makegame("AA", mkdate(4, 12, 1997), 901);
  g.visitteam = 1;
  g.hometeam = 2;
  g.visitscore = 3;
  g.homescore = 12;
  std::memcpy(g.visitpitch, "Pettitte", 8);
  // Sixteen characters fill the field to its last byte and leave no NUL, so the screen has to stop
  // at the field's width and not at a terminator.
  std::memcpy(g.homepitch, "ABCDEFGHIJKLMNOP", 16);
  g.confirmed = 1;
  std::memcpy(g.comment, "Rain delay", 10);
  g.box = 'C';
  std::memcpy(g.time, "7:05P", 5);
  g.remain = -1;
  // Only some of the line slots are filled. A slot left at time 0 shows as "1 00:00:00", while
  // 860853723 shows as "12 14:02:03", so both forms appear on one screen.
  std::memcpy(g.lines[0].visitline.value, "-150", 4);
  g.lines[0].visitline.when = 860850000;
  std::memcpy(g.lines[0].homeline.value, "+130", 4);
  g.lines[0].homeline.when = 860853723;
  std::memcpy(g.lines[2].visitline.value, "-7", 2);
  g.lines[2].visitline.when = 860764405;
  std::memcpy(g.lines[3].homeline.value, "PK", 2);
  g.lines[3].homeline.when = NOW;
  std::memcpy(g.openline.visitline.value, "-145", 4);
  g.openline.visitline.when = 860764405;
  // Only the visitor's open line counts as set; the home side therefore prints "(NOT SET)" in
  // place of a value and a time.
  g.openvisitlineset = 1;
  g.when = NOW;
  return g;
}

// The exact screen for sample(), compared character by character. The line ends are deliberately
// uneven: most are "\n\r", the OPEN line ends in "\r\n" and the last line adds two bare line
// feeds. Scores are padded with zeros to three digits, so 3 shows as 003.
const string SAMPLESCREEN =
    "SPORT AA    DATE  4/12/1997  VISIT   1   HOME   2 \n\r\n\r"
    "TEAM CODE  -   NYY                    BOS\n\r"
    "SHORT NAME -   Yank                   RSox\n\r"
    "SCORE      -   003                   012\n\r"
    "PITCHER    -   Pettitte              ABCDEFGHIJKLMNOP\n\r"
    "CPITCHER   -                         \n\r"
    "LINE0 CRIS -   -150         12 13:00:00 - +130         12 14:02:03\n\r"
    "LINE1 Pinn -                 1 00:00:00 -               1 00:00:00\n\r"
    "LINE2 Hilt -   -7           11 13:13:25 -               1 00:00:00\n\r"
    "LINE3 Mira -                 1 00:00:00 - PK           12 16:00:00\n\r"
    "OPEN       -   -145         11 13:13:25 - (NOT SET)               \r\n"
    "\n\rCOMMENT                Rain delay\n\r"
    "\n\rCONFIRMED    1\n\r"
    "\n\rSTATUS   0    REMAIN -1    TICKER     0   CHNGTIME 12 16:00:00\n\r"
    "SEQ    901    BOX     C    TIME   7:05P   SUPPRESS           0\n\r\n\n";

TEST_F(Editor, ShowgameScreen) {
  game g = sample();
  EXPECT_EQ(capturestdout([&] { showgame(&g); }), SAMPLESCREEN);
}

TEST_F(Editor, ShowgameFullFieldsAndBadTeams) {
  game g = sample();
  std::memset(g.sport, 'Z', 2);
  g.day.da_mon = -1;  // 8-bit date fields widen with their sign, as every "%u" argument does
  // 200 does not fit a signed byte and becomes -56, which the screen prints in 16 bits as 65536 -
  // 56 = 65480. The month's -1 becomes 65535 in the same way.
  g.day.da_day = static_cast<int8_t>(200);
  std::memset(g.comment, 'c', sizeof g.comment);  // runs into seq: no terminator
  // Both names fill all sixteen bytes, so each must be cut at its own width or the text of
  // whatever follows in the record would show up on the screen.
  std::memset(g.visitcpitch, 'v', sizeof g.visitcpitch);
  std::memset(g.homecpitch, 'h', sizeof g.homecpitch);
  std::memset(g.lines[1].visitline.value, '8', 8);
  // Team numbers outside the table, above or below, still print as they are (-7 as 65529), but the
  // code and short name are taken from entry 0, "000" and "NUL?", so the table is not read out of
  // range.
  g.visitteam = testsupport::TEAMS;  // one past the table
  g.hometeam = -7;
  // The visitor's open line still holds "-145" from sample(); the cleared flag alone must hide it.
  g.openvisitlineset = 0;
  g.openhomelineset = 1;
  std::memset(g.openline.homeline.value, 'o', 8);
  string out = capturestdout([&] { showgame(&g); });
  EXPECT_NE(out.find("SPORT ZZ    DATE 65535/65480/1997  VISIT"), string::npos);
  EXPECT_NE(out.find("VISIT   " + std::to_string(testsupport::TEAMS) + "   HOME 65529 \n\r"),
            string::npos);
  EXPECT_NE(out.find("TEAM CODE  -   000                    000\n\r"), string::npos);
  EXPECT_NE(out.find("SHORT NAME -   NUL?                   NUL?\n\r"), string::npos);
  EXPECT_NE(out.find("CPITCHER   -   vvvvvvvvvvvvvvvv      hhhhhhhhhhhhhhhh\n\r"), string::npos);
  EXPECT_NE(out.find("LINE1 Pinn -   88888888      1 00:00:00 -"), string::npos);
  EXPECT_NE(out.find("OPEN       -                  (NOT SET) - oooooooo      1 00:00:00\r\n"),
            string::npos);
  EXPECT_NE(out.find("\n\rCOMMENT      cccccccccccccccccccc\n\r"), string::npos);
}

TEST_F(Editor, ShowgameNull) {
  EXPECT_EQ(capturestdout([] { showgame(nullptr); }), "");
}

// ---- changing a field ----

const string EDITHEAD =
    "\n\rEDIT\n\r"
    "01 -       Visit Score (n)     15 -           Visitline 1\n\r"
    "02 -        Home Score (n)     16 -            Homeline 1\n\r"
    "03 -            Status (n)     17 -           Visitline 2\n\r"
    "04 -            Remain (n)     18 -            Homeline 2\n\r"
    "05 -          Ticker (0,1)     19 -           Visitline 3\n\r"
    "06 -           Visit Pitch     20 -            Homeline 3\n\r"
    "07 -            Home Pitch     21 -             Confirmed\n\r"
    "08 -          Visit CPitch     22 -               Comment\n\r"
    "09 -           Home CPitch     23 -       Visit Team Code\n\r"
    "10 -               Seq (n)     24 -        Home Team Code\n\r"
    "11 -               Box (c)     25 -       Visit Open Line\n\r"
    "12 -              Time (c)     26 -        Home Open Line\n\r"
    "13 -             Visitline     27 -       Supress? (0=no)\n\r"
    "14 -              Homeline     28 - Open Line Set? (0=no)\n\r"
    "\n\rField to change (1-28, 0 for none) ?";

// editable(): the game every field case starts from: texts full, lines set long ago.
game editable() {
  // Every text starts out full of X, so a shorter new value must also clear the rest of its field.
  // "Clemens" in sixteen bytes has to leave nine NULs; one X left over fails the byte comparison.
  game g = sample();
  std::memset(g.visitpitch, 'X', 16);
  std::memset(g.homepitch, 'X', 16);
  std::memset(g.visitcpitch, 'X', 16);
  std::memset(g.homecpitch, 'X', 16);
  std::memset(g.time, 'X', 5);
  std::memset(g.comment, 'X', 20);
  for (auto& pair : g.lines) {
    std::memset(pair.visitline.value, 'X', 8);
    std::memset(pair.homeline.value, 'X', 8);
    // An old time and a blank flag (32) in every slot, so that an edit which forgets to stamp a
    // slot, or stamps the wrong one, shows up as a difference.
    pair.visitline.when = pair.homeline.when = 1000;
    pair.visitline.flag = pair.homeline.flag = 32;
  }
  g.openline.visitline.when = g.openline.homeline.when = 2000;
  g.openvisitlineset = g.openhomelineset = 0;
  return g;
}

// text(field, width, s): the field holds s, cut to its width and padded with NULs.
void text(char* field, size_t width, const char* s) {
  // Padding the whole width matters because records are compared byte for byte, including what
  // lies behind a text's end. A text as long as the field gets no terminator.
  std::memset(field, 0, width);
  std::memcpy(field, s, strnlen(s, width));
}

struct FieldCase {
  int field;
  const char* value;
  // Applied to a copy of the record as it was before the edit. Whatever this function leaves alone
  // must come out of the edit unchanged.
  std::function<void(game&)> change;  // the expected change to the record
};

TEST_F(Editor, EditEachField) {
  // What an edit of a current line does to its slot: the value is replaced, the flag becomes '*'
  // and the time becomes the clock's. An empty value is stamped as well.
  auto markslot = [](line& l, const char* v) {
    text(l.value, 8, v);
    l.flag = '*';
    l.when = NOW;
  };
  // Numbers are read up to the first character that does not belong, so "  45xyz" gives 45 and an
  // empty value 0. They are kept in 16 bits: 70000 becomes 4464. Texts are cut to their field,
  // "7:05PM" to "7:05P". A team code must match in full, so "NY" gives team 0.
  const FieldCase cases[] = {
      {1, "12", [](game& g) { g.visitscore = 12; }},
      {1, "", [](game& g) { g.visitscore = 0; }},
      {1, "70000", [](game& g) { g.visitscore = 70000 - 65536; }},  // kept in 16 bits
      {2, "-3", [](game& g) { g.homescore = -3; }},
      {3, "99", [](game& g) { g.status = 99; }},
      {4, "  45xyz", [](game& g) { g.remain = 45; }},
      {5, "1", [](game& g) { g.ticker = 1; }},
      {6, "Clemens", [](game& g) { text(g.visitpitch, 16, "Clemens"); }},
      {7, "ABCDEFGHIJKLMNOPQRS", [](game& g) { std::memcpy(g.homepitch, "ABCDEFGHIJKLMNOP", 16); }},
      {8, "", [](game& g) { text(g.visitcpitch, 16, ""); }},
      {9, "Wells", [](game& g) { text(g.homecpitch, 16, "Wells"); }},
      {10, "901", [](game&) {}},
      {11, "Qz", [](game& g) { g.box = 'Q'; }},
      {11, "", [](game& g) { g.box = 0; }},
      {12, "7:05PM", [](game& g) { std::memcpy(g.time, "7:05P", 5); }},
      {13, "-150", [&](game& g) { markslot(g.lines[0].visitline, "-150"); }},
      {14, "+130", [&](game& g) { markslot(g.lines[0].homeline, "+130"); }},
      {15, "PK", [&](game& g) { markslot(g.lines[1].visitline, "PK"); }},
      {16, "-6.5", [&](game& g) { markslot(g.lines[1].homeline, "-6.5"); }},
      {17, "123456789", [&](game& g) { markslot(g.lines[2].visitline, "12345678"); }},
      {18, "", [&](game& g) { markslot(g.lines[2].homeline, ""); }},
      {19, "OFF", [&](game& g) { markslot(g.lines[3].visitline, "OFF"); }},
      {20, "8o", [&](game& g) { markslot(g.lines[3].homeline, "8o"); }},
      {21, "1", [](game& g) { g.confirmed = 1; }},
      {22, "Top of the ninth!!!", [](game& g) { text(g.comment, 20, "Top of the ninth!!!"); }},
      {23, "BOS", [](game& g) { g.visitteam = 2; }},
      {23, "ZZZ", [](game& g) { g.visitteam = 0; }},
      {24, "NYY", [](game& g) { g.hometeam = 1; }},
      {24, "NY", [](game& g) { g.hometeam = 0; }},
      {25, "-145",
       [](game& g) {
         text(g.openline.visitline.value, 8, "-145");
         // Changing an open line stamps the flag and time of the current line on the same side,
         // lines[0], but not that line's value. The open line's own time keeps its old 2000, which
         // is why no change to it is listed here.
         g.lines[0].visitline.flag = '*';
         g.lines[0].visitline.when = NOW;
         g.openvisitlineset = 1;
       }},
      {26, "+125",
       [](game& g) {
         text(g.openline.homeline.value, 8, "+125");
         g.lines[0].homeline.flag = '*';
         g.lines[0].homeline.when = NOW;
         g.openhomelineset = 1;
       }},
      {27, "1", [](game& g) { g.suppress = 1; }},
      {28, "1", [](game& g) { g.openvisitlineset = g.openhomelineset = 1; }},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " value '" << c.value << "'");
    game before = editable();
    // The neighbours sort before and after 901, so the edited game keeps index 1, and a write to
    // the wrong record would show in the table.
    settable({makegame("AA", mkdate(4, 12, 1997), 100), before,
              makegame("AA", mkdate(4, 12, 1997), 999)});
    string keys = std::to_string(c.field) + "\r" + c.value + "\r";
    string out = typed(keys, [] { edit(&games[1]); });
    game expected = before;
    c.change(expected);
    ASSERT_EQ(gamecount, 3);
    EXPECT_TRUE(samebytes(games[1], expected));
    EXPECT_EQ(games[0].seq, 100);
    EXPECT_EQ(games[2].seq, 999);
    // The echo follows the input buffer, which takes 19 characters, and not the width of the
    // field: "123456789" is echoed whole although only eight characters are stored.
    string typedvalue = string(c.value).substr(0, 19);
    string head = EDITHEAD + std::to_string(c.field) + "\n\r\n\rNew value for '" +
                  fields[c.field - 1] + "' ? (ESC for no change)" + typedvalue + "\n\r";
    // The expected screen is drawn from the table after the edit, so this checks that edit() ends
    // by showing the record as it is now stored.
    EXPECT_EQ(out, head + capturestdout([] { showgame(&games[1]); }));
  }
}

TEST_F(Editor, EditVisitLineShowsItsOwnTime) {
  settable({makegame("AA", mkdate(4, 12, 1997), 901)});
  string out = typed("13\r-150\r", [] { edit(&games[0]); });
  EXPECT_NE(out.find("LINE0 CRIS -   -150         " + NOWTEXT + " -               1 00:00:00\n\r"),
            string::npos);
}

TEST_F(Editor, EditOpenLineSetZeroHidesBothSides) {
  game g = sample();
  // Both sides start as set, so the 0 typed for the one field must clear two flags. The visitor's
  // "-145" stays in the record and is only hidden.
  g.openhomelineset = 1;
  settable({g});
  string out = typed("28\r0\r", [] { edit(&games[0]); });
  EXPECT_EQ(games[0].openvisitlineset, 0);
  EXPECT_EQ(games[0].openhomelineset, 0);
  EXPECT_NE(out.find("OPEN       -                  (NOT SET) - (NOT SET)               \r\n"),
            string::npos);
}

TEST_F(Editor, EditUnknownTeamShowsEntryZero) {
  game g = sample();
  settable({g});
  string out = typed("23\rXYZ\r", [] { edit(&games[0]); });
  EXPECT_EQ(games[0].visitteam, 0);
  EXPECT_NE(out.find("TEAM CODE  -   000                    BOS\n\r"), string::npos);
  EXPECT_NE(out.find("SHORT NAME -   NUL?                   RSox\n\r"), string::npos);
}

TEST_F(Editor, EditSeqResortsAndShowsTheMovedGame) {
  game a = makegame("AA", mkdate(4, 12, 1997), 101);
  game b = makegame("AA", mkdate(4, 12, 1997), 300);
  game c = makegame("AA", mkdate(4, 12, 1997), 900);
  std::memcpy(c.comment, "moved", 5);
  settable(
      {makegame("AB", mkdate(4, 12, 1997), 950), a, b, c, makegame("AA", mkdate(4, 13, 1997), 1)});
  // Going from 900 to 100 moves the game from index 3 to index 1, behind the AB game and ahead of
  // 101. The pointer passed in then addresses the game numbered 300, so edit() has to find the
  // moved record again before it shows it; the last check guards against showing 300.
  string out = typed("10\r100\r", [] { edit(&games[3]); });
  ASSERT_EQ(gamecount, 5);
  EXPECT_EQ(games[0].seq, 950);
  EXPECT_EQ(games[1].seq, 100);
  EXPECT_EQ(std::memcmp(games[1].comment, "moved", 5), 0);
  EXPECT_EQ(games[2].seq, 101);
  EXPECT_EQ(games[3].seq, 300);
  EXPECT_EQ(games[4].seq, 1);
  EXPECT_NE(out.find("COMMENT                     moved\n\r"), string::npos);
  EXPECT_NE(out.find("SEQ    100    BOX"), string::npos);
  EXPECT_EQ(out.find("SEQ    300"), string::npos);
}

TEST_F(Editor, EditChangesTheBrowsedTwin) {
  game a = makegame("AA", mkdate(4, 12, 1997), 5);
  // The twins agree in sport, day and number and differ only in the comment. A search by order
  // alone could settle on the first, so a pointer into the table must select exactly the record it
  // points at.
  game b = a;
  std::memcpy(b.comment, "second", 6);
  settable({a, b});
  typed("1\r7\r", [] { edit(&games[1]); });
  EXPECT_EQ(games[0].visitscore, 0);
  EXPECT_EQ(games[1].visitscore, 7);
}

TEST_F(Editor, EditFindsTheStoredGameByOrder) {
  // A copy of a stored game edits the stored game that compares equal to it.
  game g = makegame("AA", mkdate(4, 12, 1997), 5);
  settable({makegame("AA", mkdate(4, 11, 1997), 5), g, makegame("AB", mkdate(4, 12, 1997), 5)});
  // The copy lies outside the table, so its address is of no help and the stored game has to be
  // found by comparison. Its neighbours differ from it only in the day or only in the sport.
  game copy = g;
  typed("2\r4\r", [&] { edit(&copy); });
  EXPECT_EQ(games[1].homescore, 4);
  EXPECT_EQ(games[0].homescore, 0);
  EXPECT_EQ(games[2].homescore, 0);
}

TEST_F(Editor, EditFindsAGameThatARepairLeftOutOfOrder) {
  // The table check mends a date or a rotation number in place, without sorting: the game keeps
  // its place and the table is out of order around it.
  settable({makegame("AA", mkdate(4, 12, 1997), 2), makegame("AA", mkdate(4, 12, 1997), 4),
            makegame("AA", mkdate(4, 12, 1997), 6), makegame("AA", mkdate(4, 12, 1997), 8),
            makegame("AA", mkdate(4, 12, 1997), 10)});
  // These two changes put the games at index 1 and 3 out of order, where a search that trusts the
  // sorting could pass them by. Each is edited twice, first through its place in the table and
  // then through a copy outside it.
  games[1].day = mkdate(4, 12, 1996);
  games[3].seq = 1;
  for (int i : {1, 3}) {
    string out = typed("1\r5\r", [i] { edit(&games[i]); });
    EXPECT_EQ(out.find("RECORD HAS BEEN DELETED"), string::npos) << i;
    EXPECT_EQ(games[i].visitscore, 5) << i;
    game copy = games[i];
    typed("2\r3\r", [&] { edit(&copy); });
    EXPECT_EQ(games[i].homescore, 3) << i;
  }
  for (int i : {0, 2, 4}) EXPECT_EQ(games[i].visitscore + games[i].homescore, 0) << i;
}

TEST_F(Editor, EditRejectsFieldNumbers) {
  for (const char* value : {"", "0", "29", "-3", "abc"}) {
    settable({sample()});
    game before = games[0];
    // The answer "1" and the value "5" wait behind the bad number. They must still be unread
    // afterwards, which shows that edit() gave up without asking for a field again or for a value.
    string out = typed(string(value) + "\r1\r5\r", [] { edit(&games[0]); });
    EXPECT_EQ(out, EDITHEAD + value + "\n\r\n\rNo fields changed\n\r") << value;
    EXPECT_TRUE(samebytes(games[0], before)) << value;
    EXPECT_EQ(platform::testkeysleft(), "1\r5\r") << value;
  }
}

TEST_F(Editor, EditLastFieldListedAndChangeable) {
  settable({sample()});
  string out = typed("28\r1\r", [] { edit(&games[0]); });
  EXPECT_NE(out.find("14 -              Homeline     28 - Open Line Set? (0=no)\n\r\n\rField"),
            string::npos);
  EXPECT_EQ(games[0].openhomelineset, 1);
}

TEST_F(Editor, EditEscapeAndEndOfKeys) {
  settable({sample()});
  game before = games[0];
  // Escape at the first prompt ends the edit without a message; at the second prompt it adds "No
  // changes made". The end of the keys acts like escape in both places.
  EXPECT_EQ(typed("1\x1b", [] { edit(&games[0]); }), EDITHEAD + "1\b \b");
  EXPECT_EQ(typed("3\r9\x1b", [] { edit(&games[0]); }),
            EDITHEAD + "3\n\r\n\rNew value for 'Status (n)' ? (ESC for no change)9\b \b" +
                "\n\rNo changes made\n\r");
  EXPECT_EQ(typed("3\r99", [] { edit(&games[0]); }),
            EDITHEAD + "3\n\r\n\rNew value for 'Status (n)' ? (ESC for no change)99\b \b\b \b" +
                "\n\rNo changes made\n\r");
  EXPECT_EQ(typed("", [] { edit(&games[0]); }), EDITHEAD);
  EXPECT_TRUE(samebytes(games[0], before));
}

TEST_F(Editor, EditDeletedRecord) {
  // This game, number 5, was never stored; 4 and 6 lie on either side of where it would be. The
  // loss is noticed only once the new value has been typed, so both prompts appear before the
  // message, and neither neighbour may take the edit.
  game gone = makegame("AA", mkdate(4, 12, 1997), 5);
  settable({makegame("AA", mkdate(4, 12, 1997), 4), makegame("AA", mkdate(4, 12, 1997), 6)});
  game t0 = games[0], t1 = games[1];
  string out = typed("1\r5\r", [&] { edit(&gone); });
  EXPECT_EQ(out, EDITHEAD + "1\n\r\n\rNew value for 'Visit Score (n)' ? (ESC for no change)5\n\r" +
                     "\n\rRECORD HAS BEEN DELETED!!!\n\r");
  EXPECT_TRUE(samebytes(games[0], t0));
  EXPECT_TRUE(samebytes(games[1], t1));
}

// ---- adding a game ----

const string ADDPROMPTS[] = {"Sport        (cc)?\n\r", "Date-Month   (nn)?\n\r",
                             "Date-Day?    (nn)?\n\r", "Date-Year? (nnnn)?\n\r",
                             "Seq?       (nnn)?\n\r"};

TEST_F(Editor, AddgameInsertsInOrder) {
  settable({makegame("AA", mkdate(4, 12, 1997), 100), makegame("AA", mkdate(4, 12, 1997), 999)});
  // The year prompt takes four digits, so the 5 in "19975" is neither echoed nor kept. The new
  // game has to land between 100 and 999.
  string out = typed("AA\r04\r12\r19975\r901\r", [] { addgame(); });
  EXPECT_EQ(out, ADDPROMPTS[0] + "AA\n\r" + ADDPROMPTS[1] + "04\n\r" + ADDPROMPTS[2] + "12\n\r" +
                     ADDPROMPTS[3] + "1997\n\r" + ADDPROMPTS[4] + "901\n\r\n\rGame Added\n\r");
  ASSERT_EQ(gamecount, 3);
  EXPECT_TRUE(samebytes(games[1], makegame("AA", mkdate(4, 12, 1997), 901)));
  EXPECT_EQ(games[2].seq, 999);
}

TEST_F(Editor, AddgameKeepsCaseAndPads) {
  // An answer left empty counts as 0, here the number and in the next call the whole date as well.
  // The sport is stored as typed, and a single letter is followed by a NUL.
  typed("aa\r4\r7\r1997\r\r", [] { addgame(); });
  ASSERT_EQ(gamecount, 1);
  EXPECT_TRUE(samebytes(games[0], makegame("aa", mkdate(4, 7, 1997), 0)));
  typed("B\r\r\r\r12\r", [] { addgame(); });
  ASSERT_EQ(gamecount, 2);
  // Day 0/0/0 sorts before 1997 among the games of the same rank.
  EXPECT_TRUE(samebytes(games[0], makegame("B", mkdate(0, 0, 0), 12)));
  EXPECT_EQ(games[0].sport[1], '\0');
}

TEST_F(Editor, AddgameEscapeAtEachPrompt) {
  const char* answers[] = {"AA\r", "04\r", "12\r", "1997\r", "901\r"};
  // Each round answers one more prompt before the escape. Nothing may be added at any point, and
  // the keys after the escape must stay unread.
  for (int stop = 0; stop < 5; ++stop) {
    gamecount = 0;
    string keys, shown;
    for (int i = 0; i < stop; ++i) {
      keys += answers[i];
      // The answer's own "\r" is dropped because Enter is echoed as "\n\r".
      shown += ADDPROMPTS[i] + string(answers[i], std::strlen(answers[i]) - 1) + "\n\r";
    }
    string out = typed(keys + "\x1b" + "more", [] { addgame(); });
    EXPECT_EQ(out, shown + ADDPROMPTS[stop]) << stop;
    EXPECT_EQ(gamecount, 0) << stop;
    EXPECT_EQ(platform::testkeysleft(), "more") << stop;
  }
  // The end of the keys gives up the same way.
  EXPECT_EQ(typed("AA\r04", [] { addgame(); }),
            ADDPROMPTS[0] + "AA\n\r" + ADDPROMPTS[1] + "04\b \b\b \b");
  EXPECT_EQ(gamecount, 0);
}

TEST_F(Editor, AddgameTableFull) {
  // A full table is refused before the first prompt, so no key is read and nothing is written past
  // the last entry.
  for (int i = 0; i < MAXGAMES; ++i) games[i] = makegame("AA", mkdate(4, 12, 1997), i);
  gamecount = MAXGAMES;
  EXPECT_EQ(typed("AA\r", [] { addgame(); }), "Too Many Games!!!!\r\n");
  EXPECT_EQ(gamecount, MAXGAMES);
  EXPECT_EQ(platform::testkeysleft(), "AA\r");
}

// ---- deleting ----

TEST_F(Editor, DeletegameYesRemovesAndCloses) {
  for (const char* key : {"y", "Y"}) {
    settable({makegame("AA", mkdate(4, 12, 1997), 1), makegame("AA", mkdate(4, 12, 1997), 2),
              makegame("AA", mkdate(4, 12, 1997), 3)});
    // Taken before the deletion, since afterwards index 1 holds the game that followed.
    string screen = capturestdout([] { showgame(&games[1]); });
    string out = typed(key, [] { deletegame(1); });
    EXPECT_EQ(out, screen + "\n\rDelete this game (y/n) ?Deleted.\n\r");
    ASSERT_EQ(gamecount, 2);
    EXPECT_EQ(games[0].seq, 1);
    EXPECT_EQ(games[1].seq, 3);
  }
}

TEST_F(Editor, DeletegameOtherKeysAbort) {
  const string keys[] = {"n", "\r", "", string("\0S", 2)};
  for (const string& k : keys) {
    settable({makegame("AA", mkdate(4, 12, 1997), 1), makegame("AA", mkdate(4, 12, 1997), 2)});
    string screen = capturestdout([] { showgame(&games[1]); });
    // One key decides, without Enter. For the empty string the "x" itself is the answer, so
    // nothing is left over; in the other cases it must remain.
    string out = typed(k + "x", [] { deletegame(1); });
    EXPECT_EQ(out, screen + "\n\rDelete this game (y/n) ?Aborted\n\r");
    EXPECT_EQ(gamecount, 2);
    // A function key is taken whole, so its second code never reaches the main loop.
    EXPECT_EQ(platform::testkeysleft(), k.empty() ? "" : "x");
  }
  settable({makegame("AA", mkdate(4, 12, 1997), 1)});
  typed("", [] { deletegame(0); });
  EXPECT_EQ(gamecount, 1);
}

TEST_F(Editor, DeletegameLastGameEmptiesTable) {
  settable({makegame("AD", mkdate(4, 12, 1997), 1)});
  typed("y", [] { deletegame(0); });
  EXPECT_EQ(gamecount, 0);
}

TEST_F(Editor, DeletegameIndexOutsideTable) {
  settable({makegame("AA", mkdate(4, 12, 1997), 1)});
  // With one game stored, 1 is the first index past the end. For an index out of range nothing is
  // shown and the waiting "y" is not read.
  for (int index : {1, -1, MAXGAMES}) {
    EXPECT_EQ(typed("y", [&] { deletegame(index); }), "");
    EXPECT_EQ(gamecount, 1);
    EXPECT_EQ(platform::testkeysleft(), "y");
  }
}

// ---- killing a sport ----

const string KILLPROMPT = "\n\r2 Letter sport code to Delete (cc) ? ";

TEST_F(Editor, KillsportRemovesEveryGameOfTheSport) {
  std::vector<game> list = {
      makegame("AA", mkdate(4, 12, 1997), 1), makegame("AD", mkdate(4, 12, 1997), 2),
      makegame("AD", mkdate(4, 12, 1997), 3), makegame("aa", mkdate(4, 12, 1997), 4),
      makegame("AD", mkdate(4, 13, 1997), 5), makegame("A", mkdate(4, 13, 1997), 6)};
  settable(list);
  // The typed code is raised to upper case but the stored one is not. "ad" therefore removes the
  // three AD games, on both days and though they are not all next to each other.
  EXPECT_EQ(typed("ad\r", [] { killsport(); }), KILLPROMPT + "ad\n\rDeleted 3 games.\n\r");
  ASSERT_EQ(gamecount, 3);
  EXPECT_EQ(games[0].seq, 1);
  EXPECT_EQ(games[1].seq, 4);
  EXPECT_EQ(games[2].seq, 6);

  // Typed lower case, the code is taken in upper case: the stored "aa" game stays.
  EXPECT_EQ(typed("aa\r", [] { killsport(); }), KILLPROMPT + "aa\n\rDeleted 1 games.\n\r");
  ASSERT_EQ(gamecount, 2);
  EXPECT_EQ(std::memcmp(games[0].sport, "aa", 2), 0);

  // One letter matches no game, not even one stored with a single letter.
  EXPECT_EQ(typed("A\r", [] { killsport(); }), KILLPROMPT + "A\n\rDeleted 0 games.\n\r");
  EXPECT_EQ(typed("ZZ\r", [] { killsport(); }), KILLPROMPT + "ZZ\n\rDeleted 0 games.\n\r");
  EXPECT_EQ(gamecount, 2);
}

TEST_F(Editor, KillsportEscapeAndEndOfKeys) {
  settable({makegame("AD", mkdate(4, 12, 1997), 1)});
  // Escape drops a code that was already complete. The message comes from killsport() after
  // readline has erased the two letters.
  EXPECT_EQ(typed("AD\x1b\r", [] { killsport(); }),
            KILLPROMPT + "AD\b \b\b \b\r\nNo sports killed.\r\n");
  EXPECT_EQ(typed("AD", [] { killsport(); }), KILLPROMPT + "AD\b \b\b \b\r\nNo sports killed.\r\n");
  EXPECT_EQ(gamecount, 1);
}

// ---- operator pruning ----

const string PRUNEPROMPT = "\n\rDate to delete up until (MM/DD/YYYY) ?";

TEST_F(Editor, DopruneRemovesGamesBeforeTheDate) {
  settable({makegame("AA", mkdate(4, 11, 1997), 1), makegame("AA", mkdate(4, 12, 1997), 2),
            makegame("AA", mkdate(4, 13, 1997), 3), makegame("AB", mkdate(3, 30, 1997), 4)});
  // The limit itself is kept: 4/11 and 3/30 go, 4/12 stays. The 3/30 game stands behind later
  // dates, so pruning cannot stop at the first game it keeps. The input takes eleven characters,
  // one more than a full date, and the extra x does not disturb the year.
  string out = typed("04/12/1997xx\r", [] { doprune(); });
  EXPECT_EQ(out, PRUNEPROMPT + "04/12/1997x\n\rPruned 2 games.\r\n\n\rPruned until 4/12/1997.\n\r");
  ASSERT_EQ(gamecount, 2);
  EXPECT_EQ(games[0].seq, 2);
  EXPECT_EQ(games[1].seq, 3);
}

TEST_F(Editor, DopruneIgnoresWhatBackspaceTookBack) {
  settable({makegame("AA", mkdate(4, 11, 1997), 1)});
  // Eight backspaces leave only "04" of the ten characters. Day and year must then read as 0 and
  // not as the old characters that may still lie in the buffer; a limit of 4/0/0 precedes every
  // game, so none is removed.
  string out = typed("04/12/1997\b\b\b\b\b\b\b\b\r", [] { doprune(); });
  EXPECT_NE(out.find("\n\rPruned until 4/0/0.\n\r"), string::npos);
  EXPECT_EQ(gamecount, 1);
}

TEST_F(Editor, DopruneEmptyEscapeAndEnd) {
  settable({makegame("AA", mkdate(4, 11, 1997), 1)});
  // Enter on an empty line says that nothing was pruned, while escape and the end of the keys only
  // erase what was typed and print no message.
  EXPECT_EQ(typed("\r", [] { doprune(); }), PRUNEPROMPT + "\n\rNothing Pruned\n\r");
  EXPECT_EQ(typed("04\x1b", [] { doprune(); }), PRUNEPROMPT + "04\b \b\b \b");
  EXPECT_EQ(typed("04/12", [] { doprune(); }),
            PRUNEPROMPT + "04/12" + "\b \b\b \b\b \b\b \b\b \b");
  EXPECT_EQ(gamecount, 1);
}

}  // namespace
}  // namespace sports
