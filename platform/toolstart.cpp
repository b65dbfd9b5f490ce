// toolstart.cpp: the opening every program shares.
//
// The version comes from the build (SPORTS_VERSION, set from the project's version), so no
// program carries a number of its own that could fall behind.
#include "platform/toolstart.h"

#include <cstring>

#include "platform/console.h"
#include "platform/files.h"

#ifndef SPORTS_VERSION
#error "SPORTS_VERSION must be defined by the build"
#endif

namespace platform {

const char* const VERSION = SPORTS_VERSION;

bool versionasked(int argc, char** argv) {
  return argc > 1 && std::strcmp(argv[1], "--version") == 0;
}

std::string versiontext(const std::string& name) { return name + " " + VERSION + "\n"; }

int showversion(const std::string& name) {
  cputs(versiontext(name));
  return 0;
}

int toolstart(int argc, char** argv, const Tool& tool) {
  nofilesizesignal();  // a file size limit is a full disk, not the end of the run
  if (versionasked(argc, argv)) return showversion(tool.name);
  cputs(tool.banner);
  if (tool.usage == nullptr) return -1;
  int args = argc - 1;
  if (args < tool.minargs || args > tool.maxargs || (args > 0 && !std::strcmp(argv[1], "--help"))) {
    cputs(tool.usage);
    return tool.helpcode;
  }
  return -1;
}

}  // namespace platform
