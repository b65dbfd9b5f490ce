// dumpbench.cpp: the page output benchmark.
//
// Fills the table with 175 games of every sport and state, as full as a busy day makes it, and
// times `dump` on it in a scratch directory: the ticker, both boards and every list, at 14:05 on
// a standing clock, so the supplement is written too. Beside it, the plain loop writes the very
// bytes that one dump wrote into the same number of files with open, write and close, nothing
// else. Prints the time of each per run and their ratio.
//
// Usage: dumpbench [runs]   (default 200)
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "sports/core/game.h"
#include "sports/core/teams.h"
#include "sports/pages/schedule.h"

namespace {

namespace fs = std::filesystem;
using sports::game;

constexpr int64_t AT1405 = 1798725900;  // Thu 31 Dec 2026 14:05:00 UTC

void settext(char* field, size_t width, const char* text) {
  std::memset(field, 0, width);
  std::memcpy(field, text, strnlen(text, width));
}

void setline(sports::line& l, const char* text, int32_t when) {
  settext(l.value, sizeof l.value, text);
  l.flag = 42;
  l.when = when;
}

// filltable(): 175 games over seven sports, three days and every state, with lines in every
// slot, opening lines, pitchers for baseball, and news for the ticker on every third game.
void filltable() {
  static const char* const SPORTS[] = {"AB", "AF", "AC", "AE", "AA", "AA", "AA", "AD", "AI"};
  static const char BOXES[] = {' ', ' ', ' ', ' ', 'N', 'A', ' ', ' ', ' '};
  static const int16_t STATES[] = {0, 0, 2, 5, 94, 99, 97};
  sports::gamecount = 0;
  for (int i = 0; i < sports::MAXGAMES; ++i) {
    game g{};
    sports::blankgame(&g);
    int s = i % 9;
    std::memcpy(g.sport, SPORTS[s], 2);
    g.box = BOXES[s];
    g.day = {2026, static_cast<int8_t>(30 + (i / 9) % 2), 12};
    if ((i / 18) % 3 == 2) g.day = {2027, 1, 1};
    g.visitteam = static_cast<int16_t>(1 + i % 8);
    g.hometeam = static_cast<int16_t>(1 + (i + 3) % 8);
    g.seq = static_cast<int16_t>(101 + 2 * i);
    g.status = STATES[i % 7];
    g.visitscore = static_cast<int16_t>(i % 11);
    g.homescore = static_cast<int16_t>(i % 7);
    g.remain = static_cast<int16_t>(i % 4 == 0 ? -1 : 60 * (i % 15) + i % 60);
    g.when = static_cast<int32_t>(AT1405 - 60 * (i % 10));
    g.ticker = static_cast<int16_t>(i % 3 == 0);
    settext(g.time, sizeof g.time, i % 2 ? " 7:05" : "12:30");
    int32_t fresh = static_cast<int32_t>(AT1405 - 600), old = 1;
    for (int slot = 0; slot < sports::LINESLOTS; ++slot) {
      setline(g.lines[slot].visitline, slot % 2 ? "-3.5" : "-110", i % 5 ? old : fresh);
      setline(g.lines[slot].homeline, slot % 2 ? "41.5" : "+100", old);
    }
    setline(g.openline.visitline, "-3", old);
    setline(g.openline.homeline, "40", old);
    g.openvisitlineset = g.openhomelineset = 1;
    if (s >= 4 && s <= 6) {
      settext(g.visitpitch, sizeof g.visitpitch, "Visiting Pitcher");
      settext(g.homepitch, sizeof g.homepitch, "Home Pitcher");
      settext(g.visitcpitch, sizeof g.visitcpitch, "Confirmed V");
      settext(g.homecpitch, sizeof g.homecpitch, "Confirmed H");
      g.confirmed = static_cast<int16_t>(i % 2);
      settext(g.comment, sizeof g.comment, "2 out, 1st & 3rd");
    }
    sports::games[sports::gamecount++] = g;
  }
  sports::sortgames();
}

// teams(): eight teams and the unknown one.
void teams() {
  const char* shorts[] = {"NUL?", "Yank", "Bost", "Mets", "Cubs", "Dall", "NYGi", "Lake", "Celt"};
  for (int i = 0; i < 9; ++i) std::memcpy(sports::shortteams[i], shorts[i], 4);
  sports::teamcount = 9;
}

// pagefiles(): every page file in the current directory, name and bytes.
std::vector<std::pair<std::string, std::string>> pagefiles() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::directory_iterator(".")) {
    std::string name = e.path().filename();
    if (name.rfind("BOX", 0) != 0 && name.rfind("B_", 0) != 0) continue;
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    files.emplace_back(name, s.str());
  }
  return files;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  std::string tmpl = (fs::temp_directory_path() / "sports-dumpbench-XXXXXX").string();
  std::vector<char> dir(tmpl.begin(), tmpl.end());
  dir.push_back('\0');
  if (!mkdtemp(dir.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  fs::current_path(dir.data());
  setenv("TZ", "UTC", 1);
  platform::settestclock(AT1405);
  std::vector<game> table(sports::MAXGAMES);
  sports::games = table.data();
  teams();
  sports::today = {2026, 31, 12};

  // The console lines of dump go nowhere while it is timed.
  std::fflush(stdout);
  int console = dup(1);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);

  filltable();
  std::vector<game> full(table);
  sports::dump();
  auto files = pagefiles();
  size_t bytes = 0;
  for (const auto& f : files) bytes += f.second.size();

  auto t0 = std::chrono::steady_clock::now();
  for (int r = 0; r < runs; ++r) {
    std::copy(full.begin(), full.end(), table.begin());  // the ticker takes the news each time
    sports::dump();
  }
  auto t1 = std::chrono::steady_clock::now();
  for (int r = 0; r < runs; ++r) {
    for (const auto& [name, text] : files) {
      int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) continue;
      ssize_t w = write(fd, text.data(), text.size());
      (void)w;
      close(fd);
    }
  }
  auto t2 = std::chrono::steady_clock::now();

  dup2(console, 1);
  close(console);
  close(null);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir.data());

  double d = seconds(t0, t1) / runs, p = seconds(t1, t2) / runs;
  // One line for bench/run: files, bytes, ms per dump, ms per plain run, ratio.
  std::printf("%zu %zu %.3f %.3f %.2f\n", files.size(), bytes, d * 1e3, p * 1e3,
              d / p);
  return 0;
}
