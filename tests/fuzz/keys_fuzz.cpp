// keys_fuzz.cpp: the terminal key decoder on arbitrary bytes.
//
// The bytes are what a terminal sent. They are decoded with the console's own loop, decodekeys,
// the bytes of an unfinished sequence kept for the next read, and once more with the same bytes
// arriving in pieces (the input's own bytes pick where they are cut). Every key that comes out
// must be a byte, every 0 followed by one of the scan codes the programs know; the loop must use
// only bytes that are there and stop only before an escape sequence; and the pieces must give the
// very keys the whole did, since a terminal's reads can split a sequence anywhere.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/keys.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

// isscancode(v): true for F1 to F10, Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins and Del.
bool isscancode(int v) {
  if (v >= platform::KEY_F1 && v <= platform::KEY_F1 + 9) return true;
  switch (v) {
    case platform::KEY_HOME: case platform::KEY_UP: case platform::KEY_PGUP:
    case platform::KEY_LEFT: case platform::KEY_RIGHT: case platform::KEY_END:
    case platform::KEY_DOWN: case platform::KEY_PGDN: case platform::KEY_INS:
    case platform::KEY_DEL:
      return true;
    default:
      return false;
  }
}

// Decoder: the console's queue of bytes not yet decoded and the keys decoded so far.
struct Decoder {
  std::vector<unsigned char> pending;
  std::vector<int> keys;

  // feed(p, n, flush): adds bytes and decodes what it can, as the console does. With flush (no
  // more bytes came in time) an unfinished sequence ends.
  void feed(const uint8_t* p, size_t n, bool flush) {
    if (n > 0) pending.insert(pending.end(), p, p + n);
    size_t used = platform::decodekeys(pending.data(), pending.size(), flush, keys);
    FUZZ_CHECK(used <= pending.size());
    // Only an escape sequence can be unfinished.
    FUZZ_CHECK(used == pending.size() || pending[used] == 27);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
  }
};

// checkkeys(keys): every key is a byte, and every 0 is followed by a scan code.
void checkkeys(const std::vector<int>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    FUZZ_CHECK(keys[i] >= 0 && keys[i] <= 255);
    if (keys[i] == 0) {
      FUZZ_CHECK(i + 1 < keys.size() && isscancode(keys[i + 1]));
      ++i;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  Decoder whole;
  whole.feed(bytes.data(), bytes.size(), true);
  FUZZ_CHECK(whole.pending.empty());
  checkkeys(whole.keys);

  // The same bytes in pieces of 1 to 8 bytes, the lengths taken in turn from the input itself.
  Decoder pieces;
  size_t at = 0, turn = 0;
  while (at < bytes.size()) {
    size_t len = 1 + bytes[turn++ % bytes.size()] % 8;
    if (len > bytes.size() - at) len = bytes.size() - at;
    pieces.feed(bytes.data() + at, len, false);
    at += len;
  }
  pieces.feed(nullptr, 0, true);
  FUZZ_CHECK(pieces.keys == whole.keys);
  return 0;
}
