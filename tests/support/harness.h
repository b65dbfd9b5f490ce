// harness.h: running the built programs in scratch directories.
//
// The whole-program tests' part of the test support. run() starts a built program in a scratch
// directory (tests/support/scratch.h) with keys on standard input (all at once, in timed pieces,
// or each piece once the program has printed a given text), the clock set by faketime when
// asked, and collects its exit code and both outputs; runin() is its plain form, a program and
// its arguments in a scratch directory. A Site is the scratch directory of a `sports` run: a team
// file and batch files that record their calls.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/scratch.h"

namespace e2e {

using testsupport::Scratch;

// One piece of standard input. It is sent `delayms` milliseconds after the previous piece; when
// `after` is given, `delayms` after the program's standard output, since the previous piece was
// sent, first holds that text. Waiting for what the program shows (its status line shows the
// time of each turn) keeps a test of a fast fake clock independent of how busy the machine is.
struct Keys {
  int delayms;
  std::string bytes;
  std::string after = "";
};

struct Result {
  int code = -1;       // exit code; 128 + signal when killed
  std::string out;     // standard output
  std::string err;     // standard error output
  bool timedout = false;
};

// How a program is run, beyond what it is and where.
struct Options {
  std::vector<std::pair<std::string, std::string>> env = {};  // extra environment
  int timeoutms = 20000;           // the program is killed (SIGKILL) after this
  int termafterms = -1;            // when >= 0: SIGTERM this long after the last input piece
  bool keepstdin = false;          // leave standard input open after the last piece
  // When set, called with the standard output so far every `tickms` while the program runs and
  // whenever output came; returning true sends SIGTERM (once). A test that moves its own clock
  // (Run::clockfile) moves it here.
  std::function<bool(const std::string& out)> tick = {};
  int tickms = 2;
  // When uid is not 0: the program runs as that user and group, with no further groups (a test
  // that runs as root and needs a user whom permissions stop; tests/support/users.h).
  uid_t uid = 0;
  gid_t gid = 0;
};

struct Run : Options {
  std::string program;             // a name in the build's bin directory, or a path
  std::vector<std::string> args;
  std::string dir;                 // working directory
  std::vector<Keys> input;         // standard input, closed after the last piece
  // The clock, as faketime's -f argument: "@2026-12-31 05:59:58" starts the clock there and lets it
  // run ("... x10" ten times as fast), "2026-12-31 05:59:58" stops it there; "" for the real one.
  std::string faketime;
  // Or the path of a clock file in faketime's form ("2026-12-31 05:59:58 x240": stopped there,
  // sleeps 240 times as short) that the program and every process it starts read again on each
  // call, so that the test moves the clock by rewriting the file (atomically: write beside it,
  // rename over it). "" for none.
  std::string clockfile;
};

// bin(name): the path of a built program.
std::string bin(const std::string& name);

// run(r): starts the program and waits for it to end (or the time-out). Every byte of the input
// is written, however the program reads it, unless the program closes its input first. Throws
// std::runtime_error when the program cannot be started at all, or a clock file is asked for and
// faketime's library is not installed.
Result run(const Run& r);

// runin(s, program, args): runs the program with args in s, with no input, the real clock and the
// default time-out; what most runs of the small tools need.
Result runin(const Scratch& s, const std::string& program, std::vector<std::string> args);

// crlf(s): s with every "\n" turned into "\r\n", for expected console texts.
std::string crlf(const std::string& s);

// A program that runs in the background while the test does other things: run() in a thread of
// its own, its standard output shown to the test as it comes, and SIGTERM when the test says so.
// The run's tick (Options::tick) is the Background's own.
class Background {
 public:
  explicit Background(Run r);
  // Stops the program (SIGTERM) and waits for its end.
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  // waitfor(text, ms, from): true once the standard output from byte `from` on holds text; false
  // when ms milliseconds pass first, or the program ends without it.
  bool waitfor(const std::string& text, int ms, size_t from = 0);
  // out(): the standard output so far.
  std::string out();
  // stop(): SIGTERM (once), then the result once the program has ended. Later calls give the
  // same result.
  Result stop();
  // ended(): true once the program has ended by itself or been stopped.
  bool ended();

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::string out_;
  bool stopping_ = false;
  bool done_ = false;
  Result result_;
  std::thread thread_;
};

// The demo site in the source tree, and the two ways the demo lays it out in a scratch directory.
extern const std::string DEMOSITE;
enum class Stories {
  INFEED,  // the site's files at the top and its stories (*.TSN) in feed/, as `scripts/demo --live`
           // does
  ASIS,    // the whole site as it stands (its stories in stories/, the day's schedule in day/) and
           // an empty feed/, as the demo's day does
};
// copydemosite(s, stories, site): the demo site (or another site directory laid out as the
// demo's is) laid out in s. Throws when a file cannot be copied.
void copydemosite(const Scratch& s, Stories stories, const std::string& site = DEMOSITE);

// A site for `sports`: two teams (1 NYY, 2 BOS), and WIZARD.BAT, BEEP.BAT and NEWDAY.BAT, each
// appending one line per call to a log of its own (WIZARD.LOG; BEEP.LOG with its arguments;
// NEWDAY.LOG with the date).
struct Site {
  Scratch s;
  Site();
  // run(args, keys, clock, options): runs `sports` with args in the site, keys on its standard
  // input and the clock as Run::faketime.
  Result run(std::vector<std::string> args, std::vector<Keys> keys, const std::string& clock = "",
             const Options& options = {}) const;
  // lines(name): how many line feeds the site's file holds; 0 when it does not exist.
  int lines(const std::string& name) const;
};

}  // namespace e2e
