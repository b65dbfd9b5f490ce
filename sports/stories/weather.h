// weather.h: the weather pages.
//
// `doweather` is called by the story dispatcher with the whole story of every weather story
// (story type "W"). A story of baseball, pro or college football, NBA or college basketball, or
// hockey ("BC-AAW" to "BC-AFW") becomes the pages B_WEATH.A01 to .F01 and up of its sport: the
// site and the game-time weather of each game, in pager language, written at once and replacing
// the pages that the previous weather story of that sport left; any other story is let be.
#pragma once

namespace sports {

constexpr int WTBUFFSIZE = 501;  // a game's weather text: at most 500 characters and a NUL

// doweather(x): writes the weather pages of the NUL-terminated story x. Cannot fail; a page that
// cannot be created is logged in ERRORS.LOG and its games are lost.
void doweather(const char* x);

// condensewth(s): shortens the weather text s in place into pager language ("75 degrees" becomes
// "75F", "left field" "LF", "m.p.h." "MPH" and so on). Cannot fail.
void condensewth(char* s);

// strtrans(a, b, c): replaces, in place and left to right, every occurrence in a of the non-empty
// text b, compared without regard to ASCII case, with c; a replacement is never searched again.
// c must be no longer than b, so the text never grows; a longer c leaves a as it is.
void strtrans(char* a, const char* b, const char* c);

}  // namespace sports
