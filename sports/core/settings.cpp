// settings.cpp: the run's switches, credit lines and cross-subsystem flags.
#include "sports/core/settings.h"

namespace sports {

int logflag = 0;
int lineslogflag = 0;
int readpitcherflag = 1;
int copyright = 0;

// The site's copyright and information lines, shown under the headings of the pages.
const char* const C1DEFAULT = "(c)2026 PagerCo";
const char* const C2DEFAULT = "Info 555-0100";

std::string c1str = C1DEFAULT;
std::string c2str = C2DEFAULT;

std::string credittext(const std::string& line) {
  std::string text;
  text.reserve(line.size());
  for (size_t i = 0; i < line.size(); i++) {
    text += line[i];
    if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%') i++;
  }
  return text;
}

}  // namespace sports
