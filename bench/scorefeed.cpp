// scorefeed.cpp: the site of the story benchmark.
//
// Writes, in the current directory, a team file, a full table of today's games as debug.dat (175
// games: NFL, NBA, NHL and MLB in turn) and N score stories for those games into the feed
// directory, each of the shape the wire sends: a slug with its score line and a body of some
// lines, with a play for the sports that have play-by-play. Every story changes its game's
// score, so every story goes the whole way: found, applied, ticker marked, body handed on.
//
// usage: scorefeed N feeddir
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "sports/core/game.h"

namespace {

using sports::game;

constexpr int TEAMS = 350;  // two a game
const char* const SPORTS[] = {"AB", "AC", "AD", "AA"};

std::string code(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}

// story(g, i): the i-th story for game g.
std::string story(const game& g, int i) {
  std::string v = code(g.visitteam), h = code(g.hometeam);
  char score[32];
  std::snprintf(score, sizeof score, "%03d%03d%02d", i % 100, (i / 100) % 100, 1 + i % 4);
  std::string slug = "BC-" + std::string(g.sport, 2) + "E;SCORE +" + v + ":" + h + "*" + score;
  std::string filler = "   The home side had the better of the early going and kept the ball \r"
                       "for long spells, but could not turn it into goals before the break.\r \r";
  if (std::memcmp(g.sport, "AB", 2) == 0) {
    return slug + "R7:30\r   " + v + " 14, " + h + " 10, 3RD QUARTER\r \r" +
           "Ike Brannock threw a 31-yard touchdown pass to Lev Ostrowski on \r"
           "third and six, and the visitors lead early in the third quarter.\r \r" + filler;
  }
  if (std::memcmp(g.sport, "AD", 2) == 0) {
    return slug + "R8:14\r   " + v + " 2, " + h + " 1, second period\r \r   SECOND PERIOD\r" +
           "   11:46 " + v + " GOAL - Anders Lindqvist 7 (Bram Moreau,\rKofi Osei), wrist shot "
           "from the slot.\r \r" + filler;
  }
  if (std::memcmp(g.sport, "AA", 2) == 0) {
    return slug + "\r" + v + " at " + h + "\rPITCHING: " + v + " - J. HALVERSEN (4-2) VS. " + h +
           " - T. OKAFOR (3-3)\r \r   National League, top of the 7th\r   The visitors have "
           "runners on first and third with two out after \rMarco Quintero doubled.\r \r" + filler;
  }
  return slug + "R5:12\r   " + v + " 88, " + h + " 80, third quarter\r \r" + filler + filler;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scorefeed N feeddir\n");
    return 2;
  }
  int n = std::atoi(argv[1]);
  std::string feed = argv[2];
  mkdir(feed.c_str(), 0755);

  FILE* teams = std::fopen("TEAMS.DAT", "w");
  if (teams == nullptr) return 1;
  for (int t = 1; t <= TEAMS; ++t) std::fprintf(teams, " %s          T%03d A\n", code(t).c_str(), t);
  std::fclose(teams);

  std::time_t now = std::time(nullptr);
  std::tm tm;
  localtime_r(&now, &tm);
  static game table[sports::MAXGAMES];
  std::memset(table, 0, sizeof table);
  for (int i = 0; i < sports::MAXGAMES; ++i) {
    game& g = table[i];
    std::memcpy(g.sport, SPORTS[i % 4], 2);
    g.day.da_year = static_cast<int16_t>(tm.tm_year + 1900);
    g.day.da_mon = static_cast<int8_t>(tm.tm_mon + 1);
    g.day.da_day = static_cast<int8_t>(tm.tm_mday);
    g.visitteam = static_cast<int16_t>(1 + 2 * i);
    g.hometeam = static_cast<int16_t>(2 + 2 * i);
    g.seq = static_cast<int16_t>(100 + i);
    g.remain = -1;
    g.box = 'A';
    g.cookie = sports::COOKIE;
  }
  FILE* dump = std::fopen("debug.dat", "wb");
  if (dump == nullptr || std::fwrite(table, sizeof table, 1, dump) != 1) return 1;
  std::fclose(dump);

  for (int i = 0; i < n; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/S%06d.TSN", feed.c_str(), i);
    FILE* f = std::fopen(name, "wb");
    if (f == nullptr) return 1;
    std::string s = story(table[i % sports::MAXGAMES], i);
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
  }
  return 0;
}
