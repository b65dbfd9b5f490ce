// news.h: the news-brief pages.
//
// `donews` is called by the story dispatcher with the whole story of every "BC-AZH" story. A
// briefs or headline story ("BC-AZH;BRIEFS", "BC-AZH;HEADLINE") becomes one page per brief,
// B_NEWS.000 and up, written at once and replacing the briefs of the previous such story; any
// other story is let be.
#pragma once

namespace sports {

constexpr int NEWSBUFFERSIZE = 871;  // a paragraph: at most 870 characters and a NUL

// donews(b): writes the brief pages of the NUL-terminated story b. Cannot fail; problems are
// logged in ERRORS.LOG.
void donews(const char* b);

}  // namespace sports
