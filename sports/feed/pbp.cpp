// pbp.cpp: play-by-play capture.
//
// B_PBP.OUT is a page file, LF line ends and no CR. The first entry written creates it with its
// own sport's headline and the title line; every later entry, of whatever sport, is appended under
// them, since nothing here truncates or removes the file. An entry is two lines: a heading that
// names the game and the play text.
//
// Baseball and football share one cleaning: a run of white space shrinks to its first character,
// CR, blank, CR ends the paragraph, and only an ended paragraph is written. Baseball drops the
// other control characters (a line break without a blank before it thus joins two words), while
// football gives up on the entry. Hockey reads the body line by line for the first goal or note,
// and writes its play with a blank for each line break or other unprintable byte.
//
// Flat.log is a diagnostic trace in text mode (its records are built with the CR of each line end
// in place); the baseball extractor traces each character it handles, with the rest of the text
// behind it. Texts logged here are kept exactly as sites see them, misspellings included.
#include "sports/feed/pbp.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "sports/core/gameclock.h"
#include "sports/core/logs.h"
#include "sports/core/teams.h"

namespace sports {

namespace {

const char* const PBPFILE = "B_PBP.OUT";
const char* const FLATFILE = "Flat.log";
const char* const ENDMARK = "\r \r";  // the end of a paragraph
constexpr int INTROSIZE = 21;
constexpr int LEADSIZE = 16;
constexpr size_t FLATPIECE = 1 << 20;  // trace bytes held before they are written out

// The heading of the last baseball or football entry.
char intro[INTROSIZE];

bool iswhite(unsigned char c) { return platform::asciiwhite(static_cast<char>(c)); }
bool isprintable(unsigned char c) { return c >= 32 && c <= 126; }

// The bytes of a trace record as they stand in Flat.log, a text-mode file: each "\n" of the record
// is "\r\n" there. The shown text itself never holds a line feed (it is shown as "[0a]").
const char* const RECORDSTART = "\r\r\nFLAT ";
const char* const RECORDEND = "<\r\r\n";

// escape(out, text, n): appends n bytes of text as a record shows them: every byte outside 32 to
// 126 as two lower-case hex digits in brackets.
void escape(std::string& out, const char* text, size_t n) {
  static const char HEX[] = "0123456789abcdef";
  const char* t = text;
  const char* end = text + n;
  while (t < end) {
    const char* run = t;
    while (t < end && isprintable(static_cast<unsigned char>(*t))) ++t;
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

// appendflat(records): appends trace records to Flat.log; lost if it cannot be opened. The
// records are in the file's form already, so they are written as they stand.
void appendflat(const std::string& records) {
  if (records.empty()) return;
  platform::appendfile(FLATFILE, records.data(), records.size(), false);
}

// The trace of one extractor call. The baseball extractor traces every character it handles, with
// the rest of the story behind it: some hundreds of records a story, each showing a tail of the
// same text. That text is escaped once, and each record copies the tail it shows; the records
// are gathered and appended when the call ends, so Flat.log gets the same bytes as from one
// printflat a record, for one open of the file.
class FlatTrace {
 public:
  // text: the story the records show tails of.
  explicit FlatTrace(const char* text) : base_(text), size_(std::strlen(text)) {
    shown_.reserve(size_ + size_ / 8);
    offsets_.reserve(size_ + 1);
    for (size_t i = 0; i < size_; ++i) {
      offsets_.push_back(shown_.size());
      escape(shown_, base_ + i, 1);
    }
    offsets_.push_back(shown_.size());
  }
  FlatTrace(const FlatTrace&) = delete;
  FlatTrace& operator=(const FlatTrace&) = delete;
  ~FlatTrace() { appendflat(records_); }
  // add(label, text): one record more; a long trace is written out in pieces on the way.
  void add(const char* label, const char* text) {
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
    if (records_.size() >= FLATPIECE) {
      appendflat(records_);
      records_.clear();
    }
  }

 private:
  const char* base_;
  size_t size_;
  std::string shown_;            // the whole text as the records show it
  std::vector<size_t> offsets_;  // where the tail from each byte starts in shown_
  std::string records_;
};

// playbuffer(): a play buffer of PBPSIZE characters and a NUL, or null after an error line.
std::unique_ptr<char[]> playbuffer() {
  std::unique_ptr<char[]> buf(new (std::nothrow) char[PBPSIZE + 1]);
  if (!buf) error("No memory for PBPBUFFER.");
  return buf;
}

// The common cleaning of a paragraph, one character at a time.
struct Cleaner {
  char* buf;
  int held = 0;
  unsigned char previous = 0;

  // repeatedwhite(c): c is white space right after white space, and is dropped.
  bool repeatedwhite(unsigned char c) const { return iswhite(c) && iswhite(previous); }
  // keep(c): holds c while there is room; either way it is the previous character now.
  void keep(unsigned char c) {
    if (held < PBPSIZE) buf[held++] = static_cast<char>(c);
    previous = c;
  }
  const char* text() {
    buf[held] = '\0';
    return buf;
  }
};

// writeentry(heading, text, headline): one entry, its heading and its play text.
void writeentry(const char* heading, const char* text, const char* headline) {
  putpbp(heading, headline);
  putpbp(text, headline);
}

// The keywords that end a hockey lead, in the order they are tried, and the kind each names.
struct Keyword {
  const char* text;
  const char* what;
};
const Keyword HOCKEYKEYS[] = {
    {" POWER-PLAY GOAL - ", "PP"},
    {" GOAL - ", "GOAL"},
    {" PENALTY-SHOT GOAL - ", "PLTY"},
    {" EMPTY-NET GOAL - ", "EMPT"},
    {"NOTE: ", "NOTE"},
};

}  // namespace

void getaapbp(const char* s, const game* f) {
  FlatTrace trace(s);
  trace.add("in aapbp", s);
  std::unique_ptr<char[]> buf = playbuffer();
  if (!buf) return;

  const char* q = std::strchr(s, '\r');
  if (q == nullptr) return;
  q = std::strchr(q + 1, '\r');
  if (q == nullptr) return;
  ++q;
  while (*q == ' ') ++q;
  trace.add("skiped to", q);
  if (strncasecmp(q, "National ", 9) == 0 || strncasecmp(q, "American ", 9) == 0) {
    q = std::strchr(q, '\r');
    if (q == nullptr) return;
    ++q;
  }
  trace.add("nationaled to", q);
  while (iswhite(static_cast<unsigned char>(*q))) ++q;
  trace.add("Secondskiped to ", q);

  Cleaner clean{buf.get()};
  for (; *q != '\0'; ++q) {
    unsigned char c = static_cast<unsigned char>(*q);
    if (clean.repeatedwhite(c)) {
      trace.add("skipped space", q);
    } else if (std::strncmp(q, ENDMARK, 3) == 0) {
      trace.add("dumping", q);
      if (clean.held > 0) {
        std::snprintf(intro, sizeof intro, "*%.4s-%.4s (%s)", teamshort(f->visitteam),
                      teamshort(f->hometeam), boardstatus(f));
        writeentry(intro, clean.text(), "BASEBALL");
      }
      return;
    } else if (!isprintable(c)) {
      clean.previous = c;
      trace.add("Control char found in Basebaell PBP!", q);
    } else {
      clean.keep(c);
      trace.add("Processed to", q);
    }
  }
}

void getfpbp(const char* s, const char* headline, const game* f) {
  std::unique_ptr<char[]> buf = playbuffer();
  if (!buf) return;

  const char* q = findAndSkip(s, " QUARTER\r \r");
  if (q == nullptr) return;
  Cleaner clean{buf.get()};
  for (; *q != '\0'; ++q) {
    unsigned char c = static_cast<unsigned char>(*q);
    if (clean.repeatedwhite(c)) continue;
    if (std::strncmp(q, ENDMARK, 3) == 0) {
      if (clean.held > 0) {
        std::snprintf(intro, sizeof intro, "*%.4s-%.4s %2.2s %-4.4s", teamshort(f->visitteam),
                      teamshort(f->hometeam), boardstatus(f), remain(f));
        writeentry(intro, clean.text(), headline);
      }
      return;
    }
    if (!isprintable(c)) {
      error("Control char found in Football PBP! [%d]", static_cast<signed char>(c));
      return;
    }
    clean.keep(c);
  }
}

void getadpbp(const char* s, const char* headline) {
  std::unique_ptr<char[]> buf = playbuffer();
  if (!buf) return;

  char lead[LEADSIZE] = "";
  int leadlen = 0;
  const char* what = "";
  int held = 0;
  int state = 0;
  const char* q = s;
  while (*q != '\0' && state != 7) {
    unsigned char c = static_cast<unsigned char>(*q);
    switch (state) {
      case 0:  // looking for a line end
        if (c == '\r') state = 2;
        ++q;
        break;
      case 2:  // the start of a line
        if (c == ' ') {
          ++q;
        } else if (platform::asciiletter(static_cast<char>(c)) || platform::asciidigit(static_cast<char>(c))) {
          std::strcpy(lead, "*");
          leadlen = 1;
          state = 3;
        } else {
          state = 0;
        }
        break;
      case 3: {  // reading the lead, up to the keyword of a play
        const Keyword* found = nullptr;
        for (const Keyword& k : HOCKEYKEYS) {
          if (strncasecmp(q, k.text, std::strlen(k.text)) == 0) {
            found = &k;
            break;
          }
        }
        if (found != nullptr) {
          what = found->what;
          q += std::strlen(found->text);
          lead[leadlen] = '\0';
          held = 0;
          state = 5;
        } else if (!isprintable(c)) {
          state = 0;
        } else {
          if (leadlen < LEADSIZE - 1) lead[leadlen++] = static_cast<char>(c);
          ++q;
        }
        break;
      }
      case 5:  // reading the play
        if (std::strncmp(q, "\r \r ", 4) == 0 || c == 17) {
          buf[held] = '\0';
          writeentry(strcasecmp(what, "NOTE") == 0 ? "*NOTE" : lead, buf.get(), headline);
          state = 7;
        } else {
          // A line break is a blank. So is any other byte that is not printable: a line feed or
          // a control code kept would break the page's lines or reach the pagers as it stands.
          if (held < PBPSIZE) buf[held++] = isprintable(c) ? static_cast<char>(c) : ' ';
          ++q;
        }
        break;
    }
  }
}

void putpbp(const char* s, const char* headline) {
  const std::string header = std::string(headline) + "\n     Play-By-Play\n";
  const std::string entry = std::string(s) + "\n";
  bool existed = true;
  switch (platform::appendfile(PBPFILE, entry.data(), entry.size(), false, &header, &existed)) {
    case platform::Appended::Written: break;
    case platform::Appended::Unopened:
      error(existed ? "Could not open PPFILE!" : "Could not create PPFILE!");
      break;
    // An entry lost to a full disk is as lost as one whose file would not open.
    case platform::Appended::Unwritten: error("Could not write PPFILE!"); break;
  }
}

void printflat(const char* label, const char* text) {
  std::string record;
  addrecord(record, label, text);
  appendflat(record);
}

const char* findAndSkip(const char* s, const char* d) {
  const char* p = std::strstr(s, d);
  return p == nullptr ? nullptr : p + std::strlen(d);
}

}  // namespace sports
