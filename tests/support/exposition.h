// exposition.h: checking a text against the Prometheus text format, line by line.
//
// The metrics file and the status answer of `sports` are read by a monitoring system's parser; a
// line it cannot take loses the whole file. checkexposition() holds each line to the format's
// grammar: "# HELP name text", "# TYPE name type" (before the name's samples, once), other
// comments, and samples "name{label="value",...} value" with the format's escapes; every line ends
// with a line feed, and a counter's name ends in _total. samplevalue() reads one sample back.
#pragma once

#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace testsupport {

// checkexposition(text): "" when every line keeps the grammar; else the first line that does not,
// with why.
inline std::string checkexposition(const std::string& text) {
  if (text.empty()) return "empty text";
  if (text.back() != '\n') return "the last line has no line feed";
  static const std::string NAME = "[a-zA-Z_:][a-zA-Z0-9_:]*";
  static const std::regex help("# HELP (" + NAME + ") (?:[^\\\\\n]|\\\\[\\\\n])*");
  static const std::regex type("# TYPE (" + NAME + ") (counter|gauge|histogram|summary|untyped)");
  static const std::regex sample(
      "(" + NAME + ")(?:\\{(?:[a-zA-Z_][a-zA-Z0-9_]*=\"(?:[^\"\\\\\n]|\\\\[\\\\\"n])*\""
      "(?:,[a-zA-Z_][a-zA-Z0-9_]*=\"(?:[^\"\\\\\n]|\\\\[\\\\\"n])*\")*,?)?\\})?"
      " (?:[-+]?(?:[0-9]+(?:\\.[0-9]*)?(?:[eE][-+]?[0-9]+)?|Inf|NaN))(?: -?[0-9]+)?");
  std::map<std::string, std::string> types;
  std::set<std::string> helped, sampled;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    at = end + 1;
    std::smatch m;
    if (std::regex_match(line, m, help)) {
      if (!helped.insert(m[1]).second) return "a second HELP: " + line;
    } else if (std::regex_match(line, m, type)) {
      if (types.count(m[1])) return "a second TYPE: " + line;
      if (sampled.count(m[1])) return "TYPE after the samples: " + line;
      if (m[2] == "counter" && !std::regex_search(m[1].str(), std::regex("_total$"))) {
        return "a counter not named _total: " + line;
      }
      types[m[1]] = m[2];
    } else if (line.rfind("# HELP", 0) == 0 || line.rfind("# TYPE", 0) == 0) {
      return "a bad HELP or TYPE line: " + line;
    } else if (line.rfind("#", 0) == 0) {
      // a comment
    } else if (std::regex_match(line, m, sample)) {
      sampled.insert(m[1]);
    } else {
      return "not a line of the format: " + line;
    }
  }
  return "";
}

// samplevalue(text, name): the value of the first sample of name, as a whole number; -1 when
// there is none.
inline long long samplevalue(const std::string& text, const std::string& name) {
  size_t at = 0;
  while ((at = text.find(name, at)) != std::string::npos) {
    bool linestart = at == 0 || text[at - 1] == '\n';
    size_t after = at + name.size();
    if (linestart && after < text.size() && (text[after] == '{' || text[after] == ' ')) {
      size_t nl = text.find('\n', at);
      std::string line = text.substr(at, nl - at);
      return std::atoll(line.substr(line.rfind(' ') + 1).c_str());
    }
    at = after;
  }
  return -1;
}

}  // namespace testsupport
