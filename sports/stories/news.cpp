// news.cpp: the news-brief pages.
//
// Until the page writer is built a story of this kind writes no page.
#include "sports/stories/news.h"

namespace sports {

void donews(const char*) {}

}  // namespace sports
