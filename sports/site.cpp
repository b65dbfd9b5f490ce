// site.cpp: the site directory this run takes, and the figures it shows its operators.
//
// The console texts here are what an administrator reads when a start is refused; their line
// ends are the console's.
#include "sports/site.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/consolesocket.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sports/console/status.h"
#include "sports/core/game.h"
#include "sports/core/logs.h"
#include "sports/core/metrics.h"
#include "sports/events.h"
#include "sports/feed/intake.h"
#include "sports/odds/wizard.h"

namespace sports {
namespace {

constexpr size_t SLUGSHOWN = 40;  // characters of the last story's first line in the figures

bool metricsfailed = false;  // the metrics file's last write failed (logged once until one works)

// shellword(arg): an argument as a shell line shows it: quoted when it holds anything but
// letters, digits and / . _ - = + : , @ %; bytes that are not printable ASCII as \xNN.
std::string shellword(const char* arg) {
  std::string word = platform::escapename(arg);
  bool plain = !word.empty();
  for (char c : word) {
    if (!platform::asciiletter(c) && !platform::asciidigit(c) && !std::strchr("/._-=+:,@%", c)) {
      plain = false;
    }
  }
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// foreignsite(argc, argv): true, after saying so with the command that runs it as the owner, when
// root runs in a site directory that belongs to another user: it would leave files there (logs,
// pages, the dump) that the owner's own runs, the service's among them, cannot write.
bool foreignsite(int argc, char** argv) {
  std::string owner = platform::foreignowner(".");
  if (owner.empty()) return false;
  std::string again = "runuser -u " + owner + " -- sports";
  for (int i = 1; i < argc; ++i) again += " " + shellword(argv[i]);
  platform::errorprintf("This site directory belongs to %s; run by root, sports would leave files "
                        "in it that %s cannot write.\n\r",
                        owner.c_str(), owner.c_str());
  platform::errorprintf("Run it as %s: %s\n\r", owner.c_str(), again.c_str());
  platform::errorprintf("(With %s root runs it all the same.)\n\r", ALLOWROOT);
  return true;
}

// consolelogline(line): a line of the console socket's for EVENTS.LOG.
void consolelogline(const std::string& line) { event("%s", line.c_str()); }

// figures(running): the site's figures now; running is false for the last ones of the run.
Figures figures(bool running) {
  Figures f;
  f.site = platform::consolesite();
  f.running = running;
  runfigures(f);
  f.today = today;
  f.pruned = prunedflag();
  f.newday = newdayflag();
  f.pages = pageswritten;
  f.errors = errorcount;
  f.lostlines = missederror;
  f.oddsrows = wizardrows;
  f.games = gamecount;
  f.clients = platform::consoleclients();
  return f;
}

// statusanswer(): what a status client of the console socket gets.
std::string statusanswer() { return metricstext(figures(true)); }

}  // namespace

int takesite(int argc, char** argv, const Switches& sw) {
  if (!sw.allowroot && foreignsite(argc, argv)) return 2;
  std::string why;
  switch (platform::consoleclaim(why)) {
    case platform::Claim::CLAIMED:
      break;
    case platform::Claim::RUNNING:
      platform::errorprintf("Not started: %s.\n\r", why.c_str());
      return SITETAKEN;
    case platform::Claim::NOSOCKET:
      platform::errorprintf("No console socket: %s.\n\r", why.c_str());
      error("No console socket: %s", why.c_str());
      break;
  }
  platform::setconsolelog(consolelogline);
  platform::setconsolestatus(statusanswer);
  return 0;
}

std::string storyslug() {
  std::string slug;
  for (const char* p = inbuffer; p && *p && *p != '\r' && *p != '\n' && slug.size() < SLUGSHOWN;
       ++p) {
    slug += *p;
  }
  return slug;
}

void writefigures(const Switches& sw, bool running) {
  if (sw.metrics.empty()) return;
  if (writemetrics(sw.metrics, figures(running))) {
    metricsfailed = false;
    return;
  }
  if (!metricsfailed) {
    error("Could not write the metrics file %s.", platform::escapename(sw.metrics).c_str());
  }
  metricsfailed = true;
}

}  // namespace sports
