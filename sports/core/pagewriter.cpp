// pagewriter.cpp: the page writer.
//
// A page is written whole or not at all: one that could not be created is named in the log, and
// one that the disk cut short is named and removed, since a short or empty page would go out to
// the pagers as it stands.
#include "sports/core/pagewriter.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "platform/command.h"
#include "platform/text.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"

namespace sports {

bool PageFile::open(const std::string& name) {
  close();
  name_ = name;
  if (file_.open(name, platform::File::Write, false)) return true;
  error(log_.unopened, name.c_str());
  return false;
}

int PageFile::put(const char* text, size_t n) {
  if (file_.isopen()) file_.write(text, n);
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
  if (!file_.isopen()) return false;
  if (file_.close()) return true;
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
  if (page_.isopen()) {
    endpage();
  } else if (pages_ == 0) {
    platform::runcommand("DEL " + oldpages_);
  }
  ++pages_;
  char number[16];
  std::snprintf(number, sizeof number, "%0*d", digits_, first_ + pages_ - 1);
  page_.open(prefix_ + number);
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

void PageSeries::endpage() { page_.close(); }

}  // namespace sports
