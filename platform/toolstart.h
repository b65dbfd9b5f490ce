// toolstart.h: the opening every program shares: the version line, and the batch-file tools'
// banner, help screen and argument count.
//
// Every program answers "--version" as its first argument with one line, its name and the
// version of the build, and does nothing else: no banner, no site, no file touched. The
// batch-file tools open alike besides: from the start a file size limit is a full disk to them
// (nofilesizesignal), then the banner, then the help screen when "--help" comes first or the
// number of arguments is wrong. toolstart() is that opening; a tool that reads its own switches
// (PAGEPACK) asks it for the banner alone.
#pragma once

#include <climits>
#include <string>

namespace platform {

// The version of the build, as the top CMakeLists.txt's project() sets it ("1.0.0").
extern const char* const VERSION;

// versionasked(argc, argv): true when the first argument is "--version". Cannot fail.
bool versionasked(int argc, char** argv);

// versiontext(name): the version line of the program name: the name, a blank, the version and a
// line feed ("PAGEPACK 1.0.0\n"). Cannot fail.
std::string versiontext(const std::string& name);

// showversion(name): writes versiontext(name) to standard output and returns 0, the exit code of
// a run that answered "--version". Cannot fail: an output that cannot be written has nowhere to
// be reported.
int showversion(const std::string& name);

// What a batch-file tool's opening needs to know of the tool.
struct Tool {
  const char* name;    // as built and as versiontext shows it: "ARCHPICK"
  const char* banner;  // the banner line, its line end included
  // The help screen, shown for "--help" as the first argument and for a number of arguments
  // outside minargs to maxargs; nullptr for a tool that reads its own switches and shows its help
  // itself.
  const char* usage;
  int helpcode;        // the exit code of a run that showed the help screen
  int minargs = 0;
  int maxargs = INT_MAX;
};

// toolstart(argc, argv, tool): the opening of a batch-file tool, before it writes anything else.
// A file size limit becomes a full disk (nofilesizesignal). "--version" first: the version line
// and nothing else, and 0 is returned. Otherwise the banner is shown, and when the arguments call
// for the help screen it is shown and tool.helpcode returned. Returns -1 when the tool is to run
// on. Cannot fail.
int toolstart(int argc, char** argv, const Tool& tool);

}  // namespace platform
