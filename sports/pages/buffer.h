// buffer.h: the page buffer and the box files.
//
// Every box page is built line by line in one static buffer, `beepbuff`, and written whole to the
// box file of the next free number, BOX00.OUT and up. `bprintf` appends a line without its
// trailing blanks, `bzap` empties the page, `bdump` writes it; `box` is the running box number
// that the page builders share during one `dump`. `pageseries` is the one way a listing breaks
// its entries into pages.
#pragma once

#include <cstdint>

namespace sports {

constexpr int BEEPBUFFSIZE = 6500;  // room of the page buffer, its NUL included
constexpr int PAGELIMIT = 870;      // a listing starts a new page past about this many characters

// The page being built: lines, each ended by a line feed, then a NUL.
extern char beepbuff[BEEPBUFFSIZE];
// Where the next text goes: always at the NUL that ends the text so far.
extern char* beepnext;
// Characters on the page so far, line feeds included: what the page builders' break tests read.
extern int16_t beeplen;
// The number of the next box file to write. (Not the `box` letter of a game.)
extern int16_t box;

// bprintf(format, ...): formats its arguments, drops the trailing white space of what this call
// produced, ends it with one line feed and appends it to the page; adds the count to `beeplen`
// and returns it (the line feed included). Text that would run past the end of `beepbuff` is cut
// at the last character that fits with its line feed; a full buffer takes nothing and gives 0.
// An empty line is bprintf("%s", ""): the compiler checks the formats and refuses an empty one.
int bprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// bzap(): empties the page. Cannot fail.
void bzap();

// bdump(n): writes the page, byte for byte, to "BOX%02d.OUT" (n below 100) or "BOX%03d.OUT" in
// the current directory, replacing what the file held. The page and `box` are left as they are.
// Written by the page writer (core/pagewriter.h): a file that cannot be created is reported with
// error() and the page is lost; one that the disk cut short is reported and removed.
void bdump(int16_t n);

// printcredits(): the two credit lines c1str and c2str, each as one line of the page, printed as
// text ("%%" shows as "%"). Cannot fail.
void printcredits();

// pageseries(count, heading, full, entry): writes the entries 0 to count - 1 of a listing as
// box pages from `box` on and leaves `box` at the next free number. heading(page) writes the
// heading of page 1 or of a continuation page; before entry i, full(i) says whether the page
// must end first; entry(i) writes the entry. A listing of no entries writes nothing and leaves
// `box` as it is. Returns the number of pages written.
template <class Heading, class Full, class Entry>
int pageseries(int count, Heading&& heading, Full&& full, Entry&& entry) {
  if (count <= 0) return 0;
  int page = 1;
  bzap();
  heading(page);
  for (int i = 0; i < count; i++) {
    if (full(i)) {
      bdump(box);
      box++;
      page++;
      bzap();
      heading(page);
    }
    entry(i);
  }
  bdump(box);
  box++;
  return page;
}

}  // namespace sports
