// triggers.h: running the clock and weekday triggers in their end-to-end tests.
//
// CLOCKHIT, TICKGATE and WEEKPICK each read the clock once, print a banner line and then one
// message or a help screen, and answer through their exit code. trigger() runs one of them in a
// fresh directory under a stopped fake clock; expectanswer() checks the exit code and the whole
// console output, banner and line ends included, byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace e2e {

// trigger(program, args, clock): runs the built program with args at the stopped local time
// clock, "yyyy-mm-dd hh:mm:ss", in a fresh directory, and returns its outcome. A trigger keeps
// no files, so one left behind fails the calling test.
inline Result trigger(const std::string& program, const std::vector<std::string>& args,
                      const std::string& clock) {
  Scratch s;
  Run r;
  r.program = program;
  r.args = args;
  r.dir = s.dir();
  r.faketime = clock;
  Result res = run(r);
  EXPECT_TRUE(s.list().empty()) << program << " left files behind";
  return res;
}

// arglabel(clock, args): the clock and each argument in brackets, naming a case in a failure.
inline std::string arglabel(const std::string& clock, const std::vector<std::string>& args) {
  std::string label = clock;
  for (const auto& a : args) label += " [" + a + "]";
  return label;
}

// expectanswer(r, code, out, label): r exited with code, wrote exactly out on the standard
// output and nothing on the standard error output.
inline void expectanswer(const Result& r, int code, const std::string& out,
                         const std::string& label) {
  EXPECT_EQ(r.out, out) << label;
  EXPECT_EQ(r.code, code) << label;
  EXPECT_EQ(r.err, "") << label;
}

}  // namespace e2e
