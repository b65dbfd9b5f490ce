// pitchers.cpp: baseball pitchers and situation.
//
// The paragraph after "PITCHING:" is free text of the wire's own style, read by phrases:
//
//     NORTHGATE - R. ASHCOMBE (6-3) VS. BELLHAVEN - P. DELACROIX (5-4)
//     PITCHERS CONFIRMED ... runners on first and third with two out ...
//
// The situation comment is made of the first runner phrase and the first out phrase found, or of
// the starter's name when the paragraph says who starts, with "Game just under way" and "Pitchers
// confirmed" behind it as far as the 20 characters go. The visiting pitcher is the name after the
// first '-', the home pitcher the name after the '-' that follows "VS.". Phrase searches ignore
// case and let one blank stand for any run of white space. The situation texts are what the pages
// print, and are kept exactly.
#include "sports/feed/pitchers.h"

#include <cstring>

#include "platform/text.h"
#include "sports/core/wiretext.h"
#include "sports/feed/storytext.h"

namespace sports {

const char* const base[9] = {"",           "Man on 1st", "Man on 2nd", "Men on 1&2", "Man on 3rd",
                             "Men on 1&3", "Men on 2&3", "Bases Ld",   "None On"};
const char* const out[4] = {"", "1 Out", "2 Outs", "No Outs"};

namespace {

constexpr int COMMENTSIZE = 20;
constexpr int NAMESIZE = 16;

// A phrase and the table index it stands for.
struct Phrase {
  const char* text;
  int index;
};

// Runner phrases, tried in this order: the longer phrases before the ones they begin with.
const Phrase BASEPHRASES[] = {
    {"LOADED", 7},
    {"NONE ON", 8},
    {"ON FIRST AND SECOND", 3},
    {"ON FIRST AND THIRD", 5},
    {"ON FIRST", 1},
    {"ON SECOND AND THIRD", 6},
    {"ON SECOND", 2},
    {"ON THIRD", 4},
    {"AT FIRST AND SECOND", 3},
    {"AT FIRST AND THIRD", 5},
    {"AT FIRST", 1},
    {"AT SECOND AND THIRD", 6},
    {"AT SECOND", 2},
    {"AT THIRD", 4},
};
const Phrase OUTPHRASES[] = {
    {"NONE OUT", 3},
    {"TWO OUT", 2},
    {"NO OUT", 3},
    {"ONE OUT", 1},
};

using platform::asciiletter;
using platform::asciiwhite;

// isinitial(c): c belongs to a first name or its initials: a letter, a digit or a full stop.
bool isinitial(char c) { return asciiletter(c) || platform::asciidigit(c) || c == '.'; }

// firstphrase(p, table): the index of the first phrase of the table found in p, or 0.
template <size_t N>
int firstphrase(const char* p, const Phrase (&table)[N]) {
  for (const Phrase& phrase : table) {
    if (xstrstr(p, phrase.text) != nullptr) return phrase.index;
  }
  return 0;
}

// starter(p, comment): the comment becomes the name before " STARTS" and " STARTS" itself; left
// alone when "STARTS" has no blank before it anywhere in p.
void starter(const char* p, char* comment) {
  const char* q = xstrstr(p, " STARTS");
  if (q == nullptr) return;
  // Back from the blank over white space, then over the letters of the word before it; a word
  // that is not right before the white space (a bracket between) gives no letters.
  while (q > p && asciiwhite(*q)) --q;
  const char* word = q;
  if (asciiletter(*word)) {
    while (word > p && asciiletter(word[-1])) --word;
  }
  int n = 0;
  while (n < COMMENTSIZE && asciiletter(word[n])) {
    comment[n] = word[n];
    ++n;
  }
  if (n < COMMENTSIZE) comment[n] = '\0';
  strcatn(comment, " STARTS", COMMENTSIZE);
}

// readname(t, name): reads a pitcher's name from t, just after its '-', into name (NAMESIZE
// characters, NUL-padded, no terminator when full): a "WP:" or "LP:" prefix, then the surname
// after the first name or initials. Leaves t where the name ended.
void readname(WireText& t, char* name) {
  std::memset(name, 0, NAMESIZE);
  int n = 0;
  t.skipwhile(asciiwhite);
  const char* prefix = t.here();
  if (t.skip("WP:") || t.skip("LP:")) {
    std::memcpy(name, prefix, 3);
    n = 3;
    t.skipwhile(asciiwhite);
  }
  t.skipwhile(isinitial);
  t.skipwhile(asciiwhite);
  t.takewhile(asciiletter, name + n, NAMESIZE - n);
}

// storepitcher(name, field, f): a name read that is not empty and differs from the stored one
// replaces it and puts the game on the ticker.
void storepitcher(const char* name, char* field, game* f) {
  if (name[0] == '\0' || std::strncmp(name, field, NAMESIZE) == 0) return;
  std::memcpy(field, name, NAMESIZE);
  f->ticker = 1;
}

}  // namespace

void getpitchers(const char* p, game* f) {
  char* comment = f->comment;
  comment[0] = '\0';
  int bases = firstphrase(p, BASEPHRASES);
  int outs = firstphrase(p, OUTPHRASES);
  strcatn(comment, base[bases], COMMENTSIZE);
  if (bases != 0 && outs != 0) strcatn(comment, ", ", COMMENTSIZE);
  strcatn(comment, out[outs], COMMENTSIZE);

  if (xstrstr(p, "STARTS") != nullptr) starter(p, comment);
  if (xstrstr(p, "JUST UNDER WAY") != nullptr) strcatn(comment, "Game just under way", COMMENTSIZE);
  bool confirmed = false;
  if (xstrstr(p, "PITCHERS CONFIRMED") != nullptr || xstrstr(p, "PITCHER'S CONFIRMED") != nullptr) {
    strcatn(comment, "Pitchers confirmed", COMMENTSIZE);
    f->confirmed = 1;
    confirmed = true;
  }

  char pbuffer[NAMESIZE];
  WireText t(p);
  if (!t.skippast("-")) return;
  readname(t, pbuffer);
  storepitcher(pbuffer, f->visitpitch, f);

  const char* vs = xstrstr(t.here(), "VS.");
  if (vs == nullptr) return;
  t = WireText(vs);
  if (!t.skippast("-")) return;
  readname(t, pbuffer);
  storepitcher(pbuffer, f->homepitch, f);

  if (confirmed) {
    std::memcpy(f->visitcpitch, f->visitpitch, NAMESIZE);
    std::memcpy(f->homecpitch, f->homepitch, NAMESIZE);
  }
}

char* strcatn(char* d, const char* s, int len) {
  int n = 0;
  while (n < len && d[n] != '\0') ++n;
  while (n < len && *s != '\0') d[n++] = *s++;
  if (n < len) d[n] = '\0';
  return d;
}

}  // namespace sports
