// news.h: the news-brief pages.
//
// `donews` is called by the story dispatcher with the whole story; news-brief stories become one
// page per brief, replacing the pages that the previous story of its kind left.
#pragma once

namespace sports {

// donews(story): writes the pages of one NUL-terminated story. Cannot fail; problems go to
// ERRORS.LOG.
void donews(const char* story);

}  // namespace sports
