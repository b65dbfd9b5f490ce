// storypage.h: what the injury, news and weather pages share.
//
// The story readers sort the wire's bytes into a few character classes, 7-bit ASCII only: a byte
// above 127 is none of them, whatever the locale. Each page they write is a StoryPage: a file of
// the current directory created anew and written byte for byte, which counts every byte handed
// to it, so a page's budget is kept the same way whether or not its file could be created.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/text.h"

namespace sports {

// The character classes of the story readers: the layer's ASCII classes.
using platform::asciidigit;
using platform::asciiletter;
using platform::asciilower;
using platform::asciipunct;
using platform::asciiupper;
using platform::asciiwhite;

// One page file of a story page series.
class StoryPage {
 public:
  // create(name): creates the file `name` anew for writing, byte for byte. Returns true when it is
  // open; otherwise logs "Could not open NAME." through error() and returns false, and what is
  // put on the page is counted but goes nowhere.
  bool create(const std::string& name);
  bool isopen() const { return file_.isopen(); }
  // put(text): writes the text when the file is open. Returns its length in bytes either way.
  int put(const std::string& text);
  // credits(): puts the two credit lines, each ended by a line feed; returns the bytes put.
  int credits();
  // close(): closes the file when it is open. A page whose bytes did not all reach the file (a
  // full disk) is logged as "Could not write NAME." through error() and removed, so no page is
  // ever left short.
  void close();

 private:
  platform::File file_;
  std::string name_;
};

// delpages(mask): runs "DEL mask" through the command interpreter, which removes the pages of the
// current directory that match it. The mask names no directory: the pages stand in this one.
void delpages(const std::string& mask);

}  // namespace sports
