// sportsctl.cpp: sportsctl, the operator's client of a running site.
//
// A site runs `sports` as a service with no terminal; its console is a socket in the site
// directory (platform/consolesocket.h). sportsctl reaches it from the site directory alone, or a
// name under /srv/sports: `attach` relays the operator's terminal, raw, to the console and the
// console back, as at the site's own keyboard; `keys` sends a script's keys and prints the
// console's answer; `status` shows the site's figures as one screen. It never runs a site itself.
//
// Exit codes: 0 done, 1 the site is not running (or went away), 2 bad arguments, 3 refused.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/consoleclient.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/signals.h"
#include "platform/text.h"
#include "platform/toolstart.h"

namespace sportsctl {

constexpr int DONE = 0;
constexpr int NOTRUNNING = 1;
constexpr int BADARGS = 2;
constexpr int REFUSED = 3;

constexpr const char* SITES = "/srv/sports";  // where a site given by its name lives
constexpr unsigned char DETACHKEY = 0x1d;     // Ctrl-]: never sent
constexpr int ANSWERWAITMS = 30000;  // a site busy in a batch file answers when it is done
constexpr int QUIETMS = 700;         // keys: the console has said what it had to say
constexpr int KEYSLONGESTMS = 10000; // keys: however much the console goes on writing
constexpr int STATUSWAITMS = 10000;

// sitedir(arg): the directory of SITE: the argument itself when it holds a "/" or is "." or "..",
// else the site of that name under SITES.
std::string sitedir(const std::string& arg) {
  if (arg.find('/') != std::string::npos || arg == "." || arg == "..") return arg;
  return platform::joinpath(SITES, arg);
}

// unescape(arg, out): appends the keys of one KEYS argument to out, its escapes replaced. False
// for an escape that is not one of those the usage names.
bool unescape(const std::string& arg, std::string& out) {
  for (size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] != '\\') {
      out += arg[i];
      continue;
    }
    if (++i >= arg.size()) return false;
    switch (arg[i]) {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 'e': out += '\x1b'; break;
      case 'b': out += '\b'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        auto hex = [](char c) {
          if (c >= '0' && c <= '9') return c - '0';
          if (c >= 'a' && c <= 'f') return c - 'a' + 10;
          if (c >= 'A' && c <= 'F') return c - 'A' + 10;
          return -1;
        };
        if (i + 2 >= arg.size()) return false;
        int hi = hex(arg[i + 1]), lo = hex(arg[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// say(text): one message of sportsctl's own on the standard error output.
void say(const std::string& text) { platform::eputs("sportsctl: " + text + "\n"); }

// reachcode(reach, why): the exit code of a connection that was not answered, its reason said.
int reachcode(platform::Reach reach, const std::string& why) {
  say(why);
  switch (reach) {
    case platform::Reach::REFUSED: return REFUSED;
    case platform::Reach::NOSITE: return BADARGS;
    default: return NOTRUNNING;
  }
}

// attach(dir): the operator's session. Returns the exit code: 0 when the operator detached or
// the site stopped on the operator's Q, 1 when the connection ended otherwise.
int attach(const std::string& dir) {
  platform::catchstopsignals();
  platform::ConsoleLink link;
  std::string why;
  platform::Reach reach =
      platform::consoleconnect(dir, platform::ClientMode::ATTACH, link, why, ANSWERWAITMS);
  if (reach != platform::Reach::ANSWERED) return reachcode(reach, why);
  platform::consoleinit();  // raw, restored on every way out
  platform::cputs(std::string(platform::ATTACHED) + link.site + "\r\n");
  platform::cputs("sportsctl: Ctrl-] detaches; Q asks before it stops the site.\r\n");
  platform::cputs(link.rest);

  bool typing = true;
  bool asking = false;   // "Stop the site?" waits for its answer
  char quitkey = 'Q';
  bool quitsent = false;
  for (;;) {
    platform::Pumped got = platform::consolepump(link, typing, typing ? -1 : QUIETMS);
    platform::cputs(got.site);
    std::string send;
    bool detach = got.stopped;
    for (char c : got.typed) {
      if (detach) break;
      unsigned char b = static_cast<unsigned char>(c);
      if (asking) {
        asking = false;
        bool yes = c == 'y' || c == 'Y';
        platform::cputs(yes ? "y\r\n" : "n\r\n");
        if (yes) {
          send += quitkey;
          quitsent = true;
        }
      } else if (b == DETACHKEY) {
        detach = true;
      } else if (c == 'q' || c == 'Q') {
        asking = true;
        quitkey = c;
        platform::cputs("\r\nStop the site? (y/n)");
      } else {
        send += c;
      }
    }
    if (!send.empty() && !platform::consolesend(link, send)) got.siteended = true;
    if (got.typingended) typing = false;
    // Input that has ended (a pipe) detaches once the console has gone quiet.
    if (!typing && got.site.empty() && !got.siteended) detach = true;
    if (got.siteended) {
      platform::consolesuspend();
      platform::cputs(quitsent ? "\nsportsctl: the site has stopped.\n"
                               : "\nsportsctl: the site's console has gone.\n");
      return quitsent ? DONE : NOTRUNNING;
    }
    if (detach) {
      platform::consolehangup(link);
      platform::consolesuspend();
      platform::cputs("\nsportsctl: detached; the site goes on.\n");
      return DONE;
    }
  }
}

// keys(dir, keys): sends the keys and prints the console's answer until it has been quiet for a
// moment. Returns the exit code: 0 once the keys are sent.
int keys(const std::string& dir, const std::string& keys) {
  platform::catchstopsignals();
  platform::ConsoleLink link;
  std::string why;
  platform::Reach reach =
      platform::consoleconnect(dir, platform::ClientMode::KEYS, link, why, ANSWERWAITMS);
  if (reach != platform::Reach::ANSWERED) return reachcode(reach, why);
  platform::cputs(link.rest);
  if (!platform::consolesend(link, keys)) {
    say("the site in " + dir + " ended the connection before the keys were sent");
    return NOTRUNNING;
  }
  int64_t until = platform::elapsedms() + KEYSLONGESTMS;
  while (platform::elapsedms() < until) {
    platform::Pumped got = platform::consolepump(link, false, QUIETMS);
    platform::cputs(got.site);
    if (got.site.empty() || got.siteended || got.stopped) break;
  }
  return DONE;
}

// Figures: the samples of the status answer, by name, and the comment lines' texts.
struct Figures {
  std::map<std::string, int64_t> values;
  std::string laststory;
  int64_t get(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? 0 : it->second;
  }
};

// readfigures(text): the samples of a status answer: "name{labels} value" lines; comments and
// anything else are left out, but for "# Last story: ".
Figures readfigures(const std::string& text) {
  Figures f;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::string story = "# Last story: ";
    if (line.rfind(story, 0) == 0) {
      f.laststory = platform::escapename(line.substr(story.size()));
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    size_t name = line.find_first_of("{ ");
    size_t value = line.rfind(' ');
    if (name == std::string::npos || value == std::string::npos || value + 1 >= line.size()) continue;
    bool exact = true;
    const char* digits = line.c_str() + value + 1;
    int64_t v = static_cast<int64_t>(platform::readdecimal(digits, &exact));
    if (exact) f.values[line.substr(0, name)] = v;
  }
  return f;
}

// when(t, withdate): a time stamp as the operator reads it, "12/31/2026 10:31:40" or
// "10:31:40"; "never" for 0.
std::string when(int64_t t, bool withdate = true) {
  if (t <= 0) return "never";
  std::tm tm = platform::localtm(t);
  char buf[32];
  std::strftime(buf, sizeof buf, withdate ? "%m/%d/%Y %H:%M:%S" : "%H:%M:%S", &tm);
  return buf;
}

// row(label, text): one line of the status screen.
void row(const char* label, const std::string& text) {
  char head[16];
  std::snprintf(head, sizeof head, "%-12s ", label);
  platform::cputs(head + text + "\n");
}

// status(dir): the status screen. Returns 0 for a running site, 1 for one that is not running,
// 3 when the site refused.
int status(const std::string& dir) {
  platform::catchstopsignals();
  platform::ConsoleLink link;
  std::string why;
  platform::Reach reach =
      platform::consoleconnect(dir, platform::ClientMode::STATUS, link, why, STATUSWAITMS);
  if (reach == platform::Reach::NOTRUNNING) {
    row("Site", platform::escapename(dir));
    std::string running = "no";
    platform::DirSearch dump(dir, "debug.dat");
    platform::FindEntry e;
    if (dump.next(e)) running += " (the table was last written " + when(e.mtime) + ")";
    row("Running", running);
    return NOTRUNNING;
  }
  if (reach != platform::Reach::ANSWERED) return reachcode(reach, why);
  std::string text = link.rest;
  int64_t until = platform::elapsedms() + STATUSWAITMS;
  while (link.fd >= 0 && platform::elapsedms() < until) {
    platform::Pumped got = platform::consolepump(link, false, STATUSWAITMS);
    text += got.site;
    if (got.stopped) break;
  }
  Figures f = readfigures(text);
  int64_t today = f.get("sports_today");
  char date[16];
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", static_cast<int>(today / 100 % 100),
                static_cast<int>(today % 100), static_cast<int>(today / 10000));
  row("Site", link.site);
  row("Running", "since " + when(f.get("sports_start_time_seconds")));
  row("Today", date);
  row("Pruned", std::to_string(f.get("sports_pruned")));
  row("Newday", std::to_string(f.get("sports_newday")));
  row("Stories", std::to_string(f.get("sports_stories_taken_today")) + " taken today, " +
                     std::to_string(f.get("sports_stories_taken_total")) + " in this run");
  std::string last = when(f.get("sports_last_story_timestamp_seconds"));
  if (!f.laststory.empty()) last += " " + f.laststory;
  row("Last story", last);
  row("Last beep", when(f.get("sports_last_beep_timestamp_seconds")) + ", " +
                       std::to_string(f.get("sports_beeps_total")) + " beeps in this run");
  row("Pages", std::to_string(f.get("sports_pages_written_total")) + " written");
  row("Errors", std::to_string(f.get("sports_errors_total")) + " counted, " +
                    std::to_string(f.get("sports_log_lines_lost_total")) + " log lines lost");
  row("Odds rows", std::to_string(f.get("sports_odds_rows_read")) + " read at the last beep");
  row("Games", std::to_string(f.get("sports_games")) + " in the table");
  row("Consoles", std::to_string(f.get("sports_console_clients")) + " attached");
  return DONE;
}

const char USAGE[] =
    "Usage: sportsctl attach SITE\n"
    "       sportsctl keys SITE KEYS...\n"
    "       sportsctl status SITE\n"
    "       sportsctl --help | --version\n"
    "SITE is a site directory (with a /: ./east, /srv/sports) or the name of a site under\n"
    "/srv/sports (east for /srv/sports/east).\n"
    "  attach  the terminal to the site's console, raw; Ctrl-] detaches, and Q asks\n"
    "          \"Stop the site? (y/n)\" before it is sent.\n"
    "  keys    sends KEYS as typed at the console and prints its answer; \\r is Enter, \\e ESC,\n"
    "          \\b Backspace, \\t Tab, \\\\ a backslash, \\xNN any byte.\n"
    "  status  the site's state: running since when, today, the stories, beeps, pages, errors.\n"
    "Exit codes: 0 = done, 1 = the site is not running, 2 = bad arguments, 3 = refused.\n";

// run(argc, argv): the whole program; returns the exit code.
int run(int argc, char** argv) {
  platform::nofilesizesignal();  // a file size limit is a full disk, not the end of the run
  std::vector<std::string> args(argv + 1, argv + argc);
  if (platform::versionasked(argc, argv)) return platform::showversion("sportsctl");
  if (args.size() == 2 && args[0] == "attach") return attach(sitedir(args[1]));
  if (args.size() == 2 && args[0] == "status") return status(sitedir(args[1]));
  if (args.size() >= 3 && args[0] == "keys") {
    std::string bytes;
    for (size_t i = 2; i < args.size(); ++i) {
      if (!unescape(args[i], bytes)) {
        say("bad escape in " + platform::escapename(args[i]));
        return BADARGS;
      }
    }
    return keys(sitedir(args[1]), bytes);
  }
  bool help = args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "-?");
  (help ? platform::cputs(USAGE) : platform::eputs(USAGE));
  return BADARGS;
}

}  // namespace sportsctl

int main(int argc, char** argv) {
  platform::openstandardfds();
  return sportsctl::run(argc, argv);
}
