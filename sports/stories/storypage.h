// storypage.h: what the injury, news and weather pages share.
//
// The story readers sort the wire's bytes into a few character classes, 7-bit ASCII only: a byte
// above 127 is none of them, whatever the locale. Each kind writes its pages as a series of the
// page writer (core/pagewriter.h), and all three name a page they lose in the same words.
#pragma once

#include "platform/text.h"
#include "sports/core/pagewriter.h"

namespace sports {

// The character classes of the story readers: the layer's ASCII classes.
using platform::asciidigit;
using platform::asciiletter;
using platform::asciilower;
using platform::asciipunct;
using platform::asciiupper;
using platform::asciiwhite;

// The log lines of a story page that cannot be created or was cut short: "Could not open
// B_INJURY.Y01.", "Could not write B_NEWS.000.".
inline constexpr PageLog STORYPAGELOG{"Could not open %s.", "Could not write %s."};

}  // namespace sports
