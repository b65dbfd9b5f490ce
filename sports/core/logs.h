// logs.h: the error and event logs, the text logs and the Flat.log trace.
//
// `error` and `event` write one time-stamped line to ERRORS.LOG or EVENTS.LOG, each complete on
// disk when the call returns; a line that cannot be written is counted in `missederror`.
// `savelog` appends a time-stamped entry with a whole text to any log. `printflat` and
// `FlatTrace` keep the diagnostic trace Flat.log of the dispatcher and the baseball play-by-play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sports {

extern int16_t missederror;  // error and event lines lost because the log could not be opened
extern int32_t errorcount;   // error() calls of this run, whether their line was written or not

// error(format, ...): one line in ERRORS.LOG: "%m/%d %H:%M - ", the message, CR LF.
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// event(format, ...): the same in EVENTS.LOG, each line ending CR CR LF.
void event(const char* format, ...) __attribute__((format(printf, 1, 2)));
// savelog(fname, s): appends "\r\n***** %m/%d %H:%M\r\n", s and "\r\n" to fname in binary mode;
// when fname cannot be opened writes "Couldn't open log file." with error(), and "Couldn't write
// log file." when the entry did not reach it whole (a full disk).
void savelog(const char* fname, const char* s);

// printflat(label, text): appends one trace record, the label and the text with every byte outside
// 32 to 126 shown as "[xx]", to Flat.log. A Flat.log that cannot be opened loses the record. One
// that does not take the record whole (a full disk) loses it too, and the first such write of a
// stretch of them (this or a FlatTrace's) is said with error(): "Couldn't write log file.".
void printflat(const char* label, const char* text);

// The trace of one call that follows a text step by step: the baseball play-by-play traces every
// character it handles, with the rest of the story behind it, some hundreds of records a story,
// each showing a tail of the same text. That text is escaped once, and each record copies the
// tail it shows; the records are gathered and appended when the trace ends, so Flat.log gets the
// same bytes as from one printflat a record, for one open of the file. The records continue the
// story's entry: they go to the file that the record before them went to (the dispatcher's IN
// PROCESS record), even when Flat.log was renamed since, so a log rotated while a story is taken
// holds the story's trace whole, in one file.
//
// One story writes at most 64 KB to Flat.log, its entry and its trace together: a story of control
// bytes would otherwise write some 7 MB, one record per byte, each with the rest of the story. The
// trace has what the record before it left of the 64 KB; the record that would not fit whole, with
// room left for one more, and every record after it give way to one last record that says the
// trace was cut:
//   "\r\r\nFLAT trace cut >the rest of this story's trace is left out (64 KB a story)<\r\r\n"
// A real story's trace (some 23 KB) is far under the cap and written whole.
class FlatTrace {
 public:
  // text: the NUL-terminated text the records show tails of; it must outlive the trace.
  explicit FlatTrace(const char* text);
  FlatTrace(const FlatTrace&) = delete;
  FlatTrace& operator=(const FlatTrace&) = delete;
  // Appends the records not yet written to Flat.log; lost if it cannot be opened or written, as
  // printflat's record is.
  ~FlatTrace();
  // add(label, text): one record more, as printflat(label, text) would write it, while the
  // story's 64 KB last; after the cut it does nothing. Cannot fail.
  void add(const char* label, const char* text);

 private:
  const char* base_;
  size_t size_;
  std::string shown_;            // the whole text as the records show it
  std::vector<size_t> offsets_;  // where the tail from each byte starts in shown_
  std::string records_;
  size_t budget_;                // what the story's entry left of its 64 KB
  bool cut_ = false;             // the last record says the trace was cut
};

}  // namespace sports
