// storypage.cpp: the story page files.
//
// A page is written whole or not at all: one that could not be created is named in the log, and
// one that the disk cut short is named and removed.
#include "sports/stories/storypage.h"

#include "platform/command.h"
#include "sports/core/logs.h"
#include "sports/core/metrics.h"
#include "sports/core/settings.h"

namespace sports {

bool StoryPage::create(const std::string& name) {
  name_ = name;
  if (file_.open(name, platform::File::Write, false)) return true;
  error("Could not open %s.", name.c_str());
  return false;
}

int StoryPage::put(const std::string& text) {
  if (file_.isopen()) file_.write(text.data(), text.size());
  return static_cast<int>(text.size());
}

int StoryPage::credits() { return put(credittext(c1str) + "\n") + put(credittext(c2str) + "\n"); }

void StoryPage::close() {
  // A page cut short (a full disk) would go out to the pagers as it stands, an empty one too: it
  // is removed, and its loss shows in the log.
  if (!file_.isopen()) return;
  if (file_.close()) {
    ++pageswritten;
  } else {
    error("Could not write %s.", name_.c_str());
    platform::discardfile(name_);
  }
}

void delpages(const std::string& mask) { platform::runcommand("DEL " + mask); }

}  // namespace sports
