// wholecheck.h: the table check's switch for the tests.
//
// The tests that hold the watched table check against the whole one run the same steps twice,
// once with every check made whole. The switch lives in the table check's module, which no
// header of the program declares it in: only the tests can reach it, through this header.
#pragma once

namespace sports::detail {

// checkeverygame(every): while every is true, each table check looks at every game in use, watch
// or no watch; false (as the program always has it) puts the watches back to work. Cannot fail.
void checkeverygame(bool every);

}  // namespace sports::detail
