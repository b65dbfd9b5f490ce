// injury.h: the injury pages.
//
// `doinjury` is called by the story dispatcher with the whole story; injury reports become the
// injury pages of their league, replacing the pages that the previous story of its kind left.
#pragma once

namespace sports {

// doinjury(story): writes the pages of one NUL-terminated story. Cannot fail; problems go to
// ERRORS.LOG.
void doinjury(const char* story);

}  // namespace sports
