// consolesocket.h: the console socket, through which an operator's client reaches a running site.
//
// `sports` listens on a Unix stream socket in its site directory, CONSOLESOCKET, so a site run by
// hand and one run by a service manager are attached the same way, found from the directory
// alone. Who may connect: root, the user the program runs as and the members of the site
// directory's group; the socket's mode says so (0660) and each connection's peer credentials are
// checked besides. At most MAXCLIENTS at once.
//
// A client opens with one hello line naming what it wants (attach, keys or status); after it
// every byte it sends is a key typed at the console, decoded by the console's own key reading
// (keys.h), escape sequences included. What the console writes goes to every attached client as
// well as to standard output, through a bounded buffer per client: a client that stops reading is
// dropped once CLIENTBUFFER bytes wait for it, and the loop never waits for one. A status client
// gets the site's figures and the connection ends.
//
// The console (console.cpp) and the one wait (wait.cpp) take the socket's descriptors into their
// waits and hand what came back here; the program above sees only the claim at the start, the
// lines for its event log, the figures it is asked for, and the count of clients.
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The socket's name in the site directory: hidden, so no directory search, shell glob or DOS mask
// of the site's batch files ever meets it.
constexpr const char* CONSOLESOCKET = ".console";
constexpr int MAXCLIENTS = 8;
constexpr size_t CLIENTBUFFER = 64 * 1024;  // console output that may wait for one client
constexpr size_t HELLOMAX = 64;             // the longest hello line, its line feed included

// What a client asks for in its hello line.
enum class ClientMode {
  NONE,    // no hello yet, or a bad one
  ATTACH,  // an operator's session: the site's state drawn at once, then keys and the console
  KEYS,    // a script's keys: the console from now on, no state drawn
  STATUS,  // the site's figures, then the end of the connection
};

// hello(mode): the hello line a client sends first: "sportsctl 1 attach\n" and its kin. "" for
// NONE. Cannot fail.
std::string hello(ClientMode mode);

// parsehello(line): the mode a hello line (without its line feed) asks for; NONE when it is no
// hello of this protocol's version. Cannot fail.
ClientMode parsehello(const std::string& line);

// The first line of the server's answer: ATTACHED and the site directory once the hello has come
// (an attach client shows it; the others do not), or REFUSED and why, after which the connection
// ends. A status client then gets the figures, and the connection ends.
constexpr const char* ATTACHED = "Attached to the site in ";
constexpr const char* REFUSED = "Refused: ";

// The bytes one client sends: its hello line, then keys. take() decodes them with the console's
// key reading, an escape sequence split between two reads kept for the next; flush() ends an
// unfinished one when nothing more came in time (a lone ESC is the ESC key). Pure: the server and
// the fuzz target feed it alike.
class ClientInput {
 public:
  // take(p, n): n more bytes. Cannot fail; once the hello was bad, bytes are ignored.
  void take(const unsigned char* p, size_t n);
  // flush(): as decodekeys with flush: nothing of a sequence is left waiting.
  void flush();
  // mode(): NONE while the hello line is incomplete or after a bad one (see bad()).
  ClientMode mode() const { return mode_; }
  // bad(): the first line was no hello, or longer than HELLOMAX.
  bool bad() const { return bad_; }
  // unfinished(): bytes of an escape sequence wait for the rest.
  bool unfinished() const { return !pending_.empty(); }
  // keys: the keys decoded so far, a function or cursor key as 0 and its scan code; the taker
  // empties it.
  std::vector<int> keys;

 private:
  ClientMode mode_ = ClientMode::NONE;
  bool bad_ = false;
  std::string line_;                    // the hello line so far
  std::vector<unsigned char> pending_;  // key bytes not decoded yet
};

// How claiming the site directory went.
enum class Claim {
  CLAIMED,  // this run owns the directory and listens on its socket
  RUNNING,  // another run of the program owns it: this one must not start
  NOSOCKET, // this run owns the directory, but its socket could not be made (why says so)
};

// consoleclaim(why): takes the current directory for this run, so two runs never share a site: a
// lock on the directory (held until the program ends, whatever ends it), then the socket, a stale
// one left by a killed run replaced. RUNNING, with why naming the other run's process, when
// another run holds the lock or answers on the socket. NOSOCKET, with the reason, when the lock
// was had but the socket cannot be made (a name in its way that is no socket, say); the run may go
// on without it. The socket is removed at exit. Call once.
Claim consoleclaim(std::string& why);

// consolesite(): the site directory, as consoleclaim found the current directory; "" before it.
const std::string& consolesite();

// consolerelease(): hands each client what waits for it as far as it takes it at once, ends every
// connection and removes the socket. Safe to call twice, and without a claim.
void consolerelease();

// setconsolelog(log): from now on each client's arrival, departure, refusal and drop is told to
// log as one line of text (no line end), for the program's event log. Null: nothing is told.
void setconsolelog(void (*log)(const std::string& line));

// setconsolestatus(status): the function that gives a status client its answer, the site's
// figures as text; called when such a client's hello comes. Null: the answer is empty.
void setconsolestatus(std::string (*status)());

// consoleclients(): the attach and keys clients connected now. Cannot fail.
int consoleclients();

// consoleattaches(): how many attach clients have come so far in this run, so the program can
// tell that one came since it last looked and draw its state for it. Cannot fail.
unsigned long consoleattaches();

// consolemark(): what the console writes from now on is the screen a late attacher is shown
// after the line naming the site (the program marks just before its status line, so the screen
// is the status line, or an open prompt's form after it). Only the last SCREENMAX bytes are kept.
constexpr size_t SCREENMAX = 8 * 1024;
void consolemark();

// What console.cpp and wait.cpp use.

// socketlistening(): true while the socket is open: a key may still come from a client.
bool socketlistening();

// socketwatch(fds): appends the socket's descriptors to a wait's set: the socket itself, each
// client for what it sends, and each client with output waiting, for room. The console calls it
// only when it has no key waiting, so a client's keys are read one piece at a time as the loop
// takes them, and one that floods gets no more than a turn's key. Cannot fail.
void socketwatch(std::vector<pollfd>& fds);

// socketwaitms(): the milliseconds until a client's unfinished escape sequence is to be ended as
// a lone ESC; -1 when none waits. A wait is to end by then and call socketserve.
int socketwaitms();

// socketserve(fds, first, keys): after a wait on fds, whose entries from `first` on came from
// socketwatch: accepts and checks new clients, reads hellos and keys, writes waiting output, ends
// what has ended, and ends the escape sequences that are due. The keys decoded go to the end of
// `keys`, a client's whole read at a time. Returns true when anything came that the program may
// want to act on (a key, an attach); false for housekeeping alone. Cannot fail.
bool socketserve(const std::vector<pollfd>& fds, size_t first, std::vector<int>& keys);

// socketcopy(p, n): console output for the clients: written at once to each attached client as
// far as it takes it, the rest kept for later; a client for which more than CLIENTBUFFER bytes
// would wait is dropped (and logged). Also kept as the screen (see consolemark). Cannot fail.
void socketcopy(const char* p, size_t n);

// socketgonems(): milliseconds since the last attach or keys client left; -1 while one is
// connected or none ever was. Cannot fail.
int64_t socketgonems();

// peerallowed(uid, gid, groups, selfuid, dirgid): the rule for who may use the console: root, the
// user the program runs as (selfuid), and a member of the site directory's group (dirgid) as its
// primary group or among its groups. Pure, for the tests.
bool peerallowed(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, uid_t selfuid,
                 gid_t dirgid);

}  // namespace platform
