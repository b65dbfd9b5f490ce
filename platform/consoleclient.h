// consoleclient.h: the client's end of the console socket.
//
// The operator's client finds a site's console from its directory alone (CONSOLESOCKET in it),
// connects, sends its hello and reads the first line of the answer, which says whether the site
// took it. Then it relays: the bytes typed on standard input, unchanged and undecoded (the site
// decodes them as it decodes its own keyboard), and the site's console output, which it shows.
// The terminal's raw mode and its restoring on every way out are the console's (console.h).
#pragma once

#include <string>

#include "platform/consolesocket.h"

namespace platform {

// What connecting came to.
enum class Reach {
  ANSWERED,    // the site took the client; `site` names its directory
  NOTRUNNING,  // no site answers there: no socket, a stale one, or the site ended meanwhile
  REFUSED,     // the site refused the client, or the socket's mode keeps it out
  NOSITE,      // the directory is not there
  SILENT,      // connected, but the site did not answer in time (busy in a batch file, say)
};

// A connection to a site's console.
struct ConsoleLink {
  int fd = -1;
  std::string site;  // the site directory as the site named it
  std::string rest;  // what came after the first line, to be shown before anything else
  ConsoleLink() = default;
  ~ConsoleLink();
  ConsoleLink(const ConsoleLink&) = delete;
  ConsoleLink& operator=(const ConsoleLink&) = delete;
};

// consoleconnect(dir, mode, link, why, waitms): connects to the console of the site in dir and
// sends the hello of mode, then waits up to waitms for the first line of the answer. ANSWERED
// with link open; otherwise link stays closed and why says what happened in one line (for
// REFUSED, the site's own line without its "Refused: "). A stop signal (catchstopsignals) ends
// the wait as SILENT.
Reach consoleconnect(const std::string& dir, ClientMode mode, ConsoleLink& link, std::string& why,
                     int waitms);

// What one relay step brought.
struct Pumped {
  std::string site;            // console output of the site
  std::string typed;           // bytes read from standard input, as they came
  bool siteended = false;      // the connection has ended
  bool typingended = false;    // standard input is at its end
  bool stopped = false;        // a stop signal has come
};

// consolepump(link, typing, waitms): waits up to waitms (-1: without limit) for the site's output,
// for standard input when typing is set, or for a stop signal, and takes what came from either.
// Returns at once with nothing when nothing can come any more. Cannot fail; an error of the
// connection ends it as the site's end does.
Pumped consolepump(ConsoleLink& link, bool typing, int waitms);

// consolesend(link, bytes): sends bytes to the site, waiting for room as long as the site takes
// them. False when the connection has ended.
bool consolesend(ConsoleLink& link, const std::string& bytes);

// consolehangup(link): ends the connection. Safe to call twice.
void consolehangup(ConsoleLink& link);

}  // namespace platform
