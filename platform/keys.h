// keys.h: turning a terminal's key sequences into PC keys.
//
// A terminal sends function and cursor keys as escape sequences; the programs expect what the PC
// keyboard gave, 0 and a scan code. decodekey() reads one key from the front of the bytes the
// terminal has sent so far; decodekeys() decodes all the keys of a run of bytes with it, the loop
// the console runs over what the terminal sent. Both are pure functions, so the console feeds
// them from its buffer and the tests and the fuzz target from theirs. Used by the console only.
#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// Scan codes of the keys the programs know.
constexpr int KEY_F1 = 59;  // F1 to F10 are 59 to 68
constexpr int KEY_HOME = 71;
constexpr int KEY_UP = 72;
constexpr int KEY_PGUP = 73;
constexpr int KEY_LEFT = 75;
constexpr int KEY_RIGHT = 77;
constexpr int KEY_END = 79;
constexpr int KEY_DOWN = 80;
constexpr int KEY_PGDN = 81;
constexpr int KEY_INS = 82;
constexpr int KEY_DEL = 83;

struct KeyDecode {
  enum Kind {
    Plain,  // `value` is an ordinary key (a byte, or 27 for ESC followed by a non-sequence)
    Scan,   // a function or cursor key: the programs get 0, then `value`
    Drop,   // a complete sequence that is no key the programs know: discard it
    More    // the bytes so far begin a sequence: wait a little for the rest
  };
  Kind kind = Plain;
  int value = 0;
  size_t used = 0;  // bytes taken from the front (0 with More)
};

// decodekey(p, n): the first key in the n > 0 bytes at p. Knows the xterm and Linux console
// forms: ESC [ A to D, H, F; ESC O A to D, H, F, P to S; ESC [ n ~ for Home, Ins, Del, End, PgUp,
// PgDn and F1 to F10; ESC [ [ A to E for F1 to F5. A sequence with modifiers (ESC [ 1 ; 5 A) or
// of any other kind is dropped whole. ESC followed by anything else is the ESC key by itself.
// The Backspace key, which a terminal sends as DEL (127), is the PC's Backspace (8). Cannot fail.
KeyDecode decodekey(const unsigned char* p, size_t n);

// decodekeys(p, n, flush, keys): decodes the keys at the front of the n bytes at p and appends
// them to keys, a function or cursor key as 0 and its scan code. Stops before a sequence that is
// not finished yet and returns the number of bytes used, so the caller keeps the rest until more
// bytes come. With flush (no more came in time) an unfinished sequence ends: a lone ESC is the ESC
// key, anything longer is dropped, and every byte is used. Cannot fail.
size_t decodekeys(const unsigned char* p, size_t n, bool flush, std::vector<int>& keys);

}  // namespace platform
