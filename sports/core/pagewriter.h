// pagewriter.h: the page writer: a page file written whole or removed and its loss logged, and a
// numbered series of pages with its byte budget.
//
// Every page the program hands to the paging transmitter goes through here: the box pages, the
// score and finals boards, the injury, news and weather pages. A page is a file of the current
// directory created anew and written byte for byte; what is put on it is counted whether or not
// its file could be created, so a budget is kept the same way either way. A page that cannot be
// created is named in ERRORS.LOG, and one that the disk cut short (or a rename refused) is named
// too and removed, never left short or empty for the site to send. Each kind of page says so in
// its own words (PageLog). A PageSeries numbers the pages of one story and replaces the series
// that the last story of its kind left: those old pages go only once the new story has a page of
// its own whole on disk, so a story that cannot write (a full disk) leaves its predecessor's
// pages as they were.
#pragma once

#include <cstddef>
#include <string>

#include "platform/files.h"

namespace sports {

// The log lines of one kind of page, each a format with one "%s" for the file's name: for a file
// that cannot be created, and for a page whose bytes did not all reach the disk.
struct PageLog {
  const char* unopened;
  const char* unwritten;
};

// One page file.
class PageFile {
 public:
  explicit PageFile(const PageLog& log) : log_(log) {}
  ~PageFile() { close(); }
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // open(name): closes the page open before, if any, then creates the file name anew for writing,
  // byte for byte, in place of what it held. True when it is open; otherwise logs the unopened
  // line and returns false, and what is put on the page is counted but goes nowhere.
  bool open(const std::string& name);
  // openkeeping(name): as open, but the file that name holds now keeps its contents until this
  // page is whole: the page is written to a new file beside it (beside the file a link leads to)
  // and put in its place by close(), so a page that cannot be written whole leaves the old one as
  // it was. A name that holds no regular file the program may write (none yet, a device, a file
  // without a write bit) is opened as open() opens it, with the same outcome; so is one whose
  // directory takes no new file.
  bool openkeeping(const std::string& name);
  bool isopen() const { return file_.isopen() || replacing_; }

  // put(text, n): writes the n bytes when the page is open. Returns n either way.
  int put(const char* text, size_t n);
  int put(const std::string& text) { return put(text.data(), text.size()); }
  // printf(format, ...): puts one formatted text; returns its length in bytes.
  int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // credits(): puts the two credit lines as text ("%%" shows as "%"), each ended by a line feed;
  // returns the bytes put.
  int credits();

  // close(): ends the page open, if any. True when a page was open and is whole on disk. A page
  // whose bytes did not all reach its file is logged with the unwritten line and removed (a link
  // to a device is left as it stands), or, opened by openkeeping, is never put in place (its
  // write or its rename failed), so the old file stays; false then, and when no page was open.
  // Safe to call twice.
  bool close();

  const std::string& name() const { return name_; }

 private:
  PageLog log_;
  std::string name_;
  platform::File file_;
  platform::Replacement replacement_;
  bool replacing_ = false;  // the page goes to replacement_, not to file_
};

// A numbered series of pages, the pages of one story: prefix + the page number in `digits`
// digits, from `first` on ("B_INJURY.Y" 2 1 gives B_INJURY.Y01, B_INJURY.Y02, ...). oldpages is
// the DOS mask of the series the last story of this kind left ("B_INJURY.Y??"); budget the bytes
// a page may hold before an entry opens the next.
class PageSeries {
 public:
  PageSeries(const PageLog& log, std::string prefix, int digits, int first, std::string oldpages,
             int budget = 0);
  ~PageSeries() { endpage(); }
  PageSeries(const PageSeries&) = delete;
  PageSeries& operator=(const PageSeries&) = delete;

  // fits(n): true when n more bytes leave the current page under its budget; false while no page
  // is begun, so the first entry always opens page 1.
  bool fits(int n) const { return pages_ > 0 && used_ + n < budget_; }
  // newpage(): ends the current page (endpage) and opens the next one, its budget counted from 0.
  // Returns its number in the series, 1 for the first. A page that cannot be created is logged
  // (PageFile::open); its number is used all the same, so the pages after it keep theirs.
  int newpage();
  // heading(title, second): the four heading lines of a page: the title cut to 16 characters, the
  // second line, and the two credit lines.
  void heading(const char* title, const std::string& second);
  // put(text): puts text on the current page and counts it against the budget; returns its bytes.
  int put(const std::string& text);
  // endpage(): closes the current page, if any (PageFile::close). The first page of the series
  // that is whole on disk deletes the series the last story of its kind left, all of oldpages
  // but that page, as DEL deletes (sparing files without a write bit). Until then every page is
  // opened by PageFile::openkeeping, so an old page of its name stays until the new one is whole.
  // Safe to call twice.
  void endpage();

  bool isopen() const { return page_.isopen(); }
  int pages() const { return pages_; }

 private:
  PageFile page_;
  std::string prefix_;
  int digits_;
  int first_;
  std::string oldpages_;
  int budget_;
  int pages_ = 0;  // pages begun
  bool oldstands_ = true;  // no page of the series is whole yet: the old series is left as it is
  int used_ = 0;   // bytes put on the current page
};

}  // namespace sports
