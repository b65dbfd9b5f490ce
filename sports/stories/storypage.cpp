// storypage.cpp: the character classes of the story readers and the story page files.
#include "sports/stories/storypage.h"

#include "platform/command.h"
#include "sports/core/logs.h"
#include "sports/core/settings.h"

namespace sports {

bool asciiletter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool asciidigit(char c) { return c >= '0' && c <= '9'; }

bool asciiwhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool asciipunct(char c) { return c > ' ' && c < 127 && !asciiletter(c) && !asciidigit(c); }

char asciiupper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

char asciilower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StoryPage::create(const std::string& name) {
  if (file_.open(name, platform::File::Write, false)) return true;
  error("Could not open %s.", name.c_str());
  return false;
}

int StoryPage::put(const std::string& text) {
  if (file_.isopen()) file_.write(text.data(), text.size());
  return static_cast<int>(text.size());
}

int StoryPage::credits() { return put(credittext(c1str) + "\n") + put(credittext(c2str) + "\n"); }

void StoryPage::close() { file_.close(); }

void delpages(const std::string& mask) { platform::runcommand("DEL " + mask); }

}  // namespace sports
