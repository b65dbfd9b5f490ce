// oddsread.cpp: the odds file reader on its own, for the instruction count per row.
//
// Loads TEAMS.DAT from the current directory, takes an empty game table and reads the odds file
// named on the command line with readwizardfile, as the main loop does at a beep; with "again"
// it reads the file a second time into the table the first read left, as every later beep does.
// bench/run counts the instructions of the reads alone with callgrind (--toggle-collect).
#include <cstdio>
#include <cstring>
#include <memory>

#include "sports/core/game.h"
#include "sports/core/teams.h"
#include "sports/odds/wizard.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: oddsread FILE [again]\n");
    return 2;
  }
  std::unique_ptr<sports::game[]> table(new sports::game[sports::MAXGAMES]());
  sports::games = table.get();
  sports::readteams("TEAMS.DAT");
  sports::readwizardfile(argv[1]);
  if (argc > 2 && std::strcmp(argv[2], "again") == 0) sports::readwizardfile(argv[1]);
  std::printf("\n%u games\n", static_cast<unsigned>(sports::gamecount));
  return 0;
}
