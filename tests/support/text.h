// text.h: looking for texts in what a program printed or wrote.
//
// Most checks compare whole outputs; where a run prints something a varying number of times (a
// status line every turn, say), the tests count or look for the part they are about.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// contains(text, what): true when what occurs in text.
inline bool contains(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}

// count(text, what): how many times what occurs in text, overlapping occurrences included.
inline int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// splitlines(text): the lines of text without their line feeds; a last line without one is
// kept, and a text that ends with a line feed has no empty line after it. Cannot fail.
inline std::vector<std::string> splitlines(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    rows.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  if (start < text.size()) rows.push_back(text.substr(start));
  return rows;
}

}  // namespace testsupport
