// wiretext.h: the wire-text cursor, a place in a story's text and the steps its readers take.
//
// A wire story is one NUL-terminated text whose lines end with a CR; a paragraph ends at a line
// that holds a single blank (CR, blank, CR: ENDMARK). The readers of the injury, news and weather
// stories, of the play-by-play and of the baseball pitchers all walk such a text the same way:
// pass over a line, match a marker where they stand, look for one further on, pass over or take
// a run of some class of characters, one character at a time in between. WireText holds those
// steps, so that each reader says only what its markers and classes are. No step moves past the
// NUL that ends the text, and none reads behind it. The cursor lives in core because story pages
// and feed parsers alike read with it, and the stories may not use the feed.
#pragma once

namespace sports {

// The end of a paragraph: a CR, a line of one blank, and its CR.
inline constexpr const char* ENDMARK = "\r \r";

class WireText {
 public:
  explicit WireText(const char* text) : p_(text) {}

  // here(): the text from the cursor on.
  const char* here() const { return p_; }
  bool atend() const { return *p_ == '\0'; }
  // peek(): the character at the cursor, NUL at the end.
  char peek() const { return *p_; }
  // following(): the character after the one at the cursor, NUL when there is none.
  char following() const { return *p_ != '\0' ? p_[1] : '\0'; }
  // step(): one character on; at the end, nothing.
  void step() {
    if (*p_ != '\0') ++p_;
  }

  // at(marker): the text at the cursor begins with marker, exactly as written.
  bool at(const char* marker) const;
  // atnocase(marker): the same with ASCII letter case ignored.
  bool atnocase(const char* marker) const;
  // skip(marker), skipnocase(marker): past marker and true when the cursor is at it; otherwise
  // false and the cursor stays.
  bool skip(const char* marker);
  bool skipnocase(const char* marker);
  // skippast(marker): past the next place where marker occurs exactly, the cursor's own included,
  // and true; false and the cursor stays when it occurs nowhere further on.
  bool skippast(const char* marker);
  // skipline(): past the next CR, and true; false and the cursor stays when no CR follows.
  bool skipline() { return skippast("\r"); }

  // skipwhile(accept): past the run of characters that accept takes; returns its length.
  template <class Accept>
  int skipwhile(Accept accept) {
    const char* start = p_;
    while (*p_ != '\0' && accept(*p_)) ++p_;
    return static_cast<int>(p_ - start);
  }
  // skipwhile(c): past a run of the character c.
  int skipwhile(char c) {
    return skipwhile([c](char x) { return x == c; });
  }
  // takewhile(accept, out, room): past the run of characters that accept takes, copying its
  // first `room` characters into out (no NUL added); returns the number copied.
  template <class Accept>
  int takewhile(Accept accept, char* out, int room) {
    int n = 0;
    for (; *p_ != '\0' && accept(*p_); ++p_) {
      if (n < room) out[n++] = *p_;
    }
    return n;
  }

 private:
  const char* p_;
};

}  // namespace sports
