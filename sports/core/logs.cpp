// logs.cpp: the error and event logs and the text logs.
//
// Every entry is written whole before the call returns, so the logs are complete on disk after
// each call, and the site may read, move or delete them between calls (the layer's appendfile
// keeps a log open only while its path still names it). ERRORS.LOG and EVENTS.LOG are text
// files (each line feed becomes CR LF on disk); the text logs of savelog are written byte for byte.
//
// Flat.log is a diagnostic trace in text mode: its records are built with the CR of each line end
// in place and appended byte for byte. One story writes at most 64 KB of it (logs.h, FlatTrace).
//
// The form of the log lines and of the trace records is what sites' log readers rely on: it is
// kept exactly.
#include "sports/core/logs.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace sports {

int16_t missederror = 0;
int32_t errorcount = 0;

namespace {

const char* const FLATFILE = "Flat.log";
constexpr size_t FLATSTORYCAP = 64 * 1024;  // what one story may write to Flat.log

// The size of the last record printflat wrote: the story's entry, which a trace continues.
size_t entrysize = 0;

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

// The bytes of a trace record as they stand in Flat.log, a text-mode file: each "\n" of the record
// is "\r\n" there. The shown text itself never holds a line feed (it is shown as "[0a]").
const char* const RECORDSTART = "\r\r\nFLAT ";
const char* const RECORDEND = "<\r\r\n";
// The last record of a trace that reached the story's cap.
const char CUTRECORD[] =
    "\r\r\nFLAT trace cut >the rest of this story's trace is left out (64 KB a story)<\r\r\n";
constexpr size_t CUTRECORDSIZE = sizeof CUTRECORD - 1;

// escape(out, text, n): appends n bytes of text as a record shows them: every byte outside 32 to
// 126 as two lower-case hex digits in brackets.
void escape(std::string& out, const char* text, size_t n) {
  static const char HEX[] = "0123456789abcdef";
  const char* t = text;
  const char* end = text + n;
  while (t < end) {
    const char* run = t;
    while (t < end && platform::asciiprint(*t)) ++t;
    out.append(run, static_cast<size_t>(t - run));
    if (t == end) break;
    unsigned char c = static_cast<unsigned char>(*t++);
    const char hex[4] = {'[', HEX[c >> 4], HEX[c & 15], ']'};
    out.append(hex, 4);
  }
}

// addrecord(out, label, text): appends one trace record to out, as Flat.log holds it.
void addrecord(std::string& out, const char* label, const char* text) {
  out += RECORDSTART;
  out += label;
  out += " >";
  escape(out, text, std::strlen(text));
  out += RECORDEND;
}

// The last write to Flat.log failed, and that was said in ERRORS.LOG. A story writes several
// records, so a full disk is said once for each stretch of failed writes, not once a record.
bool flatfailing = false;

// flatwritten(result): notes how a write to Flat.log went. The first write of a stretch that does
// not reach the file whole is said, "Couldn't write log file.", as a story log's is. A Flat.log
// that cannot be opened loses its records without a word.
void flatwritten(platform::Appended result) {
  if (result == platform::Appended::Written) {
    flatfailing = false;
  } else if (result == platform::Appended::Unwritten && !flatfailing) {
    flatfailing = true;
    error("Couldn't write log file.");
  }
}

// appendflat(records): appends trace records to Flat.log; lost if it cannot be opened. The
// records are in the file's form already, so they are written as they stand.
void appendflat(const std::string& records) {
  if (records.empty()) return;
  flatwritten(platform::appendfile(FLATFILE, records.data(), records.size(), false));
}

// appendtrace(records): appends the records of a trace as appendflat does, but to the file that
// the records before them went to (the story's IN PROCESS record), even if Flat.log has been
// renamed since: a log rotated in the middle of a story gets the story's trace whole, in one file.
void appendtrace(const std::string& records) {
  if (records.empty()) return;
  flatwritten(platform::appendmore(FLATFILE, records.data(), records.size(), false));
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

void printflat(const char* label, const char* text) {
  std::string record;
  addrecord(record, label, text);
  appendflat(record);
  entrysize = record.size();
}

FlatTrace::FlatTrace(const char* text)
    : base_(text), size_(std::strlen(text)),
      budget_(entrysize < FLATSTORYCAP ? FLATSTORYCAP - entrysize : 0) {
  // The entry is continued once: a trace without one before it has the whole cap.
  entrysize = 0;
  shown_.reserve(size_ + size_ / 8);
  offsets_.reserve(size_ + 1);
  for (size_t i = 0; i < size_; ++i) {
    offsets_.push_back(shown_.size());
    escape(shown_, base_ + i, 1);
  }
  offsets_.push_back(shown_.size());
}

FlatTrace::~FlatTrace() { appendtrace(records_); }

void FlatTrace::add(const char* label, const char* text) {
  if (cut_) return;
  size_t before = records_.size();
  std::less_equal<const char*> atmost;
  if (atmost(base_, text) && atmost(text, base_ + size_)) {
    records_ += RECORDSTART;
    records_ += label;
    records_ += " >";
    records_.append(shown_, offsets_[static_cast<size_t>(text - base_)]);
    records_ += RECORDEND;
  } else {
    addrecord(records_, label, text);
  }
  // The cut record always has its room, so the story's bytes never pass the cap.
  if (records_.size() + CUTRECORDSIZE > budget_) {
    records_.resize(before);
    records_.append(CUTRECORD, CUTRECORDSIZE);
    cut_ = true;
  }
}

}  // namespace sports
