// pagewriter.cpp: the page writer.
//
// A page is written whole or not at all: one that could not be created is named in the log, and
// one that the disk cut short is named and removed, since a short or empty page would go out to
// the pagers as it stands. A series writes beside the old pages until one of its own is whole,
// and only then clears them away.
#include "sports/core/pagewriter.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/dirsearch.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sports/core/logs.h"
#include "sports/core/metrics.h"
#include "sports/core/settings.h"

namespace sports {

bool PageFile::open(const std::string& name) {
  close();
  name_ = name;
  if (file_.open(name, platform::File::Write, false)) return true;
  error(log_.unopened, name.c_str());
  return false;
}

bool PageFile::openkeeping(const std::string& name) {
  close();
  name_ = name;
  // The open that would write the file in place says whether it holds a page to keep: it refuses
  // a file without a write bit, a link the layer does not follow and anything but a regular file.
  platform::File old;
  if (old.open(name, platform::File::ReadWrite, false)) {
    old.close();
    if (replacement_.begin(platform::followlinks(platform::resolvename(name)).path)) {
      replacing_ = true;
      return true;
    }
  }
  return open(name);
}

int PageFile::put(const char* text, size_t n) {
  if (replacing_) {
    replacement_.write(text, n);
  } else if (file_.isopen()) {
    file_.write(text, n);
  }
  return static_cast<int>(n);
}

int PageFile::printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string text = platform::vformat(format, ap);
  va_end(ap);
  return put(text);
}

int PageFile::credits() { return put(credittext(c1str) + "\n") + put(credittext(c2str) + "\n"); }

bool PageFile::close() {
  if (replacing_) {
    replacing_ = false;
    if (replacement_.commit()) {
      ++pageswritten;
      return true;
    }
    error(log_.unwritten, name_.c_str());  // the old file is as it was
    return false;
  }
  if (!file_.isopen()) return false;
  if (file_.close()) {
    ++pageswritten;
    return true;
  }
  error(log_.unwritten, name_.c_str());
  platform::discardfile(name_);
  return false;
}

PageSeries::PageSeries(const PageLog& log, std::string prefix, int digits, int first,
                       std::string oldpages, int budget)
    : page_(log),
      prefix_(std::move(prefix)),
      digits_(digits),
      first_(first),
      oldpages_(std::move(oldpages)),
      budget_(budget) {}

int PageSeries::newpage() {
  endpage();
  ++pages_;
  char number[16];
  std::snprintf(number, sizeof number, "%0*d", digits_, first_ + pages_ - 1);
  if (oldstands_) {
    page_.openkeeping(prefix_ + number);
  } else {
    page_.open(prefix_ + number);
  }
  used_ = 0;
  return pages_;
}

void PageSeries::heading(const char* title, const std::string& second) {
  char line[32];
  std::snprintf(line, sizeof line, "%-.16s\n", title);
  put(line);
  put(second + "\n");
  used_ += page_.credits();
}

int PageSeries::put(const std::string& text) {
  int n = page_.put(text);
  used_ += n;
  return n;
}

void PageSeries::endpage() {
  if (!page_.close() || !oldstands_) return;
  oldstands_ = false;
  // As DEL: the regular files of the mask in this directory, but those without a write bit.
  std::vector<std::string> doomed;
  platform::DirSearch search(".", oldpages_);
  platform::FindEntry e;
  while (search.next(e)) {
    if (!(e.attrib & platform::FA_RDONLY) && !platform::equalnocase(e.name, page_.name())) {
      doomed.push_back(e.name);
    }
  }
  for (const std::string& name : doomed) platform::removefile(name);
}

}  // namespace sports
