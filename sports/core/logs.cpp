// logs.cpp: the error and event logs and the text logs.
//
// Every entry is written whole before the call returns, so the logs are complete on disk after
// each call, and the site may read, move or delete them between calls (the layer's appendfile
// keeps a log open only while its path still names it). ERRORS.LOG and EVENTS.LOG are text
// files (each line feed becomes CR LF on disk); the text logs of savelog are written byte for byte.
//
// The form of the log lines is what sites' log readers rely on: it is kept exactly.
#include "sports/core/logs.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace sports {

int16_t missederror = 0;
int32_t errorcount = 0;

namespace {

// stamp(format): the current local time formatted by strftime with format.
std::string stamp(const char* format) {
  std::tm tm = platform::localtm(platform::now());
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

// countmissed(): one more lost line. The counter stops at its top rather than wrapping, so the
// end-of-run report can never turn a flood of lost lines into a small or negative figure.
void countmissed() {
  if (missederror < INT16_MAX) ++missederror;
}

// logline(fname, end, format, ap): one time-stamped line in the text log fname, closed by end.
// A file that cannot be opened loses the line and counts it in missederror; so does a line whose
// write fails (a full disk), since it is just as lost.
void logline(const char* fname, const char* end, const char* format, va_list ap) {
  std::string text = stamp("%m/%d %H:%M") + " - " + (format ? platform::vformat(format, ap) : std::string()) + end;
  if (platform::appendfile(fname, text.data(), text.size(), true) != platform::Appended::Written) {
    countmissed();
  }
}

}  // namespace

void error(const char* format, ...) {
  if (errorcount < INT32_MAX) ++errorcount;
  va_list ap;
  va_start(ap, format);
  logline("ERRORS.LOG", "\n", format, ap);
  va_end(ap);
}

// The extra carriage return goes through text mode untouched, so event lines end CR CR LF.
void event(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  logline("EVENTS.LOG", "\r\n", format, ap);
  va_end(ap);
}

void savelog(const char* fname, const char* s) {
  if (fname == nullptr) {
    error("Couldn't open log file.");
    return;
  }
  std::string entry = "\r\n" + stamp("***** %m/%d %H:%M") + "\r\n";
  if (s != nullptr) entry += s;
  entry += "\r\n";
  // An entry cut short by a full disk is reported as lost.
  switch (platform::appendfile(fname, entry.data(), entry.size(), false)) {
    case platform::Appended::Written: break;
    case platform::Appended::Unopened: error("Couldn't open log file."); break;
    case platform::Appended::Unwritten: error("Couldn't write log file."); break;
  }
}

}  // namespace sports
