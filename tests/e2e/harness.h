// harness.h: running the built programs in scratch directories.
//
// A Scratch is a fresh temporary directory, removed at the end of the test. run() starts a built
// program in it with keys on standard input (all at once, or in timed pieces), the clock set by
// faketime when asked, and collects its exit code and both outputs; runin() is its plain form, a
// program and its arguments in a scratch directory.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace e2e {

// A fresh temporary directory for one test.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // Writes a file byte for byte, making its directory when needed.
  void write(const std::string& name, const std::string& bytes) const;
  // Reads a whole file; "" when it does not exist.
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The names in the directory, sorted.
  std::vector<std::string> list(const std::string& sub = ".") const;

 private:
  std::string dir_;
};

// One piece of standard input: sent `delayms` milliseconds after the previous piece.
struct Keys {
  int delayms;
  std::string bytes;
};

struct Result {
  int code = -1;       // exit code; 128 + signal when killed
  std::string out;     // standard output
  std::string err;     // standard error output
  bool timedout = false;
};

struct Run {
  std::string program;             // a name in the build's bin directory, or a path
  std::vector<std::string> args;
  std::string dir;                 // working directory
  std::vector<Keys> input;         // standard input, closed after the last piece
  // The clock, as faketime's -f argument: "@2026-12-31 05:59:58" starts the clock there and lets it
  // run ("... x10" ten times as fast), "2026-12-31 05:59:58" stops it there; "" for the real one.
  std::string faketime;
  std::vector<std::pair<std::string, std::string>> env;  // extra environment
  int timeoutms = 20000;           // the program is killed (SIGKILL) after this
  int termafterms = -1;            // when >= 0: SIGTERM this long after the last input piece
  bool keepstdin = false;          // leave standard input open after the last piece
};

// bin(name): the path of a built program.
std::string bin(const std::string& name);

// run(r): starts the program and waits for it to end (or the time-out).
Result run(const Run& r);

// runin(s, program, args): runs the program with args in s, with no input, the real clock and the
// default time-out; what most runs of the small tools need.
Result runin(const Scratch& s, const std::string& program, std::vector<std::string> args);

// crlf(s): s with every "\n" turned into "\r\n", for expected console texts.
std::string crlf(const std::string& s);

}  // namespace e2e
