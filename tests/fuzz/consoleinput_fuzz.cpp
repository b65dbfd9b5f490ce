// consoleinput_fuzz.cpp: what a client of the console socket sends, on arbitrary bytes.
//
// The bytes are a client's: a hello line, then keys. They are taken by the server's ClientInput
// whole, and again in pieces (the input's own bytes pick where they are cut), as reads of a socket
// may cut them anywhere. Both must come to the same mode and the same keys; the keys must be
// exactly those the console's key reading (decodekeys, the key fuzz target's) makes of the bytes
// after the hello line, every 0 followed by a scan code; a status client and a bad hello give no
// key at all.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/consolesocket.h"
#include "platform/keys.h"
#include "tests/fuzz/fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::ClientInput whole;
  whole.take(data, size);
  whole.flush();
  FUZZ_CHECK(!whole.unfinished());

  platform::ClientInput pieces;
  size_t at = 0, turn = 0;
  while (at < size) {
    size_t len = 1 + data[turn++ % size] % 16;
    if (len > size - at) len = size - at;
    pieces.take(data + at, len);
    at += len;
  }
  pieces.flush();
  FUZZ_CHECK(pieces.mode() == whole.mode());
  FUZZ_CHECK(pieces.bad() == whole.bad());
  FUZZ_CHECK(pieces.keys == whole.keys);

  if (whole.mode() == platform::ClientMode::NONE || whole.mode() == platform::ClientMode::STATUS) {
    FUZZ_CHECK(whole.keys.empty());
    return 0;
  }
  // A good hello is a line of its own, shorter than HELLOMAX; what follows it is keys.
  size_t newline = 0;
  while (newline < size && data[newline] != '\n') ++newline;
  FUZZ_CHECK(newline < size && newline < platform::HELLOMAX);
  std::vector<int> expected;
  platform::decodekeys(data + newline + 1, size - newline - 1, true, expected);
  FUZZ_CHECK(whole.keys == expected);
  for (size_t i = 0; i < expected.size(); ++i) {
    FUZZ_CHECK(expected[i] >= 0 && expected[i] <= 255);
    if (expected[i] == 0) {
      FUZZ_CHECK(i + 1 < expected.size() && expected[i + 1] != 0);
      ++i;
    }
  }
  return 0;
}
