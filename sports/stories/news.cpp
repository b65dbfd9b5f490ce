// news.cpp: the news-brief pages.
//
// A briefs story is a header line "=== As of ... ===", then sections, each under a heading
// "=== SPORT ===", of paragraphs that end at a line holding a single space; a line "===" starts
// the next paragraph of the same sport. Each paragraph whose text up to its last full stop is
// longer than 200 characters becomes one brief, cut after that full stop, under its sport's name;
// a paragraph "Next check ..." is the wire's note to itself and never one. The console lines
// "IN NEWS" and "GOT NEWS SPORT [...]" are what an operator watches for and are kept as they are.
#include "sports/stories/news.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "sports/core/logs.h"
#include "sports/core/wiretext.h"
#include "sports/stories/storypage.h"

namespace sports {

namespace {

constexpr int SPORTMAX = 16;   // characters of a sport name kept
constexpr int BRIEFMIN = 200;  // a paragraph must be longer than this up to its last full stop

// The reader's states.
enum State { MARKER, HEADER, SPORTNAME, PARAGRAPH };

// The briefs of one story while it is read.
class Briefs {
 public:
  explicit Briefs(char* buffer) : buffer_(buffer) {
    platform::time t;
    platform::gettime(t);
    hour_ = t.ti_hour;
    minute_ = t.ti_min;
    ampm_ = "AM";
    if (hour_ >= 12) {
      hour_ -= 12;
      ampm_ = "PM";
    }
    if (hour_ == 0) hour_ = 12;
    std::strcpy(sport_, "General");
  }

  void read(const char* b);  // reads the whole story; see below

 private:
  // startparagraph(): an empty paragraph begins.
  void startparagraph() {
    blen_ = 0;
    vlen_ = 0;
  }
  // add(c): appends c to the paragraph while there is room.
  void add(char c) {
    if (blen_ >= NEWSBUFFERSIZE - 1) return;
    buffer_[blen_++] = c;
    if (c == '.') vlen_ = blen_;
  }
  void finishparagraph();

  char* buffer_;        // the paragraph, NEWSBUFFERSIZE bytes
  int16_t blen_ = 0;    // characters in the paragraph
  int16_t vlen_ = 0;    // characters up to and including its last full stop
  char sport_[SPORTMAX + 1];
  PageSeries series_{STORYPAGELOG, "B_NEWS.", 3, 0, "B_NEWS.*"};  // B_NEWS.000 and up
  unsigned hour_ = 12;  // the clock when the story came, 1 to 12, and AM or PM
  unsigned minute_ = 0;
  const char* ampm_ = "AM";
};

// read(b): reads the story b by the markers above, writing each brief as its paragraph ends.
void Briefs::read(const char* b) {
  State state = MARKER;
  int sportlen = 0;
  WireText t(b);
  while (!t.atend()) {
    switch (state) {
      case MARKER:
        if (t.skip("=== As of")) {
          state = HEADER;
        } else if (t.skip("===\r")) {
          startparagraph();
          state = PARAGRAPH;
        } else if (t.skip("=== ")) {
          sportlen = 0;
          state = SPORTNAME;
        } else {
          t.step();
        }
        break;
      case HEADER:
        if (!t.skippast(" ===\r")) return;  // the header line never ends: nothing follows it
        state = MARKER;
        break;
      case SPORTNAME:
        if (t.skip(" ===\r")) {
          sport_[sportlen] = '\0';
          platform::cprintf("GOT NEWS SPORT [%s]\r\n", sport_);
          startparagraph();
          state = PARAGRAPH;
        } else if (asciiletter(t.peek()) || t.peek() == ' ') {
          if (sportlen < SPORTMAX) sport_[sportlen++] = t.peek();
          t.step();
        } else {
          error("malformed sport in news story");
          std::strcpy(sport_, "General");
          state = MARKER;
        }
        break;
      case PARAGRAPH: {
        if (t.skip(ENDMARK)) {
          finishparagraph();
          state = MARKER;
          break;
        }
        char c = t.peek();
        if (asciiletter(c) || asciidigit(c) || asciipunct(c)) {
          add(c);
        } else if (asciiwhite(c) && !asciiwhite(t.following())) {
          add(' ');  // a run of white space is one blank, where the run ends
        }
        t.step();
        break;
      }
    }
  }
}

// finishparagraph(): writes the paragraph as the next brief when it is one.
void Briefs::finishparagraph() {
  buffer_[blen_] = '\0';
  if (vlen_ <= BRIEFMIN || std::strncmp(buffer_, "Next check", 10) == 0) return;
  buffer_[vlen_] = '\0';
  if (std::strcmp(sport_, "COLLEGE BASKETBA") == 0) std::strcpy(sport_, "COLL BASKETBALL");

  // One page a brief, closed before the story is read on, so its loss is logged in turn.
  int number = series_.newpage();
  char second[32];
  std::snprintf(second, sizeof second, "  Brief #%d, %u:%02u%s", number, hour_, minute_, ampm_);
  series_.heading(sport_, second);
  series_.put(buffer_);
  series_.endpage();
}

}  // namespace

void donews(const char* b) {
  if (std::strncmp(b, "BC-AZH;BRIEFS", 13) != 0 && std::strncmp(b, "BC-AZH;HEADLINE", 15) != 0) {
    return;
  }
  platform::cputs("IN NEWS\r\n");
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[NEWSBUFFERSIZE]);
  if (!buffer) {
    error("No memory for buffer in donews()");
    return;
  }
  Briefs briefs(buffer.get());
  briefs.read(b);
}

}  // namespace sports
