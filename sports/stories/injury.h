// injury.h: the injury pages.
//
// `doinjury` is called by the story dispatcher with the whole story of every baseball or NBA
// injury report ("BC-AAI", "BC-ACI"). A National League, American League, major-league or NBA
// report becomes the pages B_INJURY.Y01, .Z01, .A01 or .C01 and up of its league, written at once
// and replacing the pages that the previous report of that league left; any other story is let be.
#pragma once

namespace sports {

constexpr int INJBUFFERSIZE = 201;  // an entry's text: at most 200 characters and a NUL

extern const char* const weekday[7];  // day names of the first page, 0 Sunday; spelled as shown

// doinjury(x): writes the injury pages of the NUL-terminated story x. Cannot fail; a page that
// cannot be created is logged in ERRORS.LOG and its entries are lost.
void doinjury(const char* x);

}  // namespace sports
