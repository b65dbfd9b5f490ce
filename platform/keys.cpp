// keys.cpp: turning a terminal's key sequences into PC keys.
//
// A control sequence is ESC [, parameter bytes (0x30 to 0x3F), intermediate bytes (0x20 to 0x2F)
// and one final byte (0x40 to 0x7E); ESC O is followed by exactly one byte. The Linux console's
// F1 to F5 (ESC [ [ A to E) are the one form outside that grammar. Sequences that never end are
// cut off after MAXSEQUENCE bytes and dropped, so a noisy line cannot stall the keyboard.
#include "platform/keys.h"

namespace platform {

namespace {

constexpr unsigned char ESC = 27;
constexpr unsigned char DEL = 127;       // what a terminal's Backspace key sends
constexpr unsigned char BACKSPACE = 8;   // what the PC's Backspace key gave
constexpr size_t MAXSEQUENCE = 16;

KeyDecode scan(int code, size_t used) { return {KeyDecode::Scan, code, used}; }
KeyDecode drop(size_t used) { return {KeyDecode::Drop, 0, used}; }
KeyDecode more() { return {KeyDecode::More, 0, 0}; }

// letterkey(c): the scan code of a cursor key's final letter, or 0.
int letterkey(unsigned char c) {
  switch (c) {
    case 'A': return KEY_UP;
    case 'B': return KEY_DOWN;
    case 'C': return KEY_RIGHT;
    case 'D': return KEY_LEFT;
    case 'H': return KEY_HOME;
    case 'F': return KEY_END;
    default: return 0;
  }
}

// tildekey(n): the scan code of ESC [ n ~, or 0.
int tildekey(int n) {
  switch (n) {
    case 1: case 7: return KEY_HOME;
    case 2: return KEY_INS;
    case 3: return KEY_DEL;
    case 4: case 8: return KEY_END;
    case 5: return KEY_PGUP;
    case 6: return KEY_PGDN;
    case 11: case 12: case 13: case 14: case 15: return KEY_F1 + (n - 11);  // F1 to F5
    case 17: case 18: case 19: case 20: case 21: return KEY_F1 + 5 + (n - 17);  // F6 to F10
    default: return 0;
  }
}

// csi(p, n): a sequence that begins ESC [.
KeyDecode csi(const unsigned char* p, size_t n) {
  if (n < 3) return more();
  if (p[2] == '[') {  // Linux console F1 to F5
    if (n < 4) return more();
    if (p[3] >= 'A' && p[3] <= 'E') return scan(KEY_F1 + (p[3] - 'A'), 4);
    return drop(4);
  }
  size_t i = 2;
  int number = 0;
  bool plain = true;  // only digits so far: no modifiers, no private markers
  for (; i < n && i < MAXSEQUENCE; ++i) {
    unsigned char c = p[i];
    if (c >= 0x40 && c <= 0x7E) break;
    if (c < 0x20 || c > 0x3F) return drop(i);  // not part of a sequence: cut it off here
    if (c >= '0' && c <= '9' && number < 1000) {
      number = number * 10 + (c - '0');
    } else {
      plain = false;
    }
  }
  if (i >= MAXSEQUENCE) return drop(i);
  if (i >= n) return more();
  size_t used = i + 1;
  unsigned char final = p[i];
  if (!plain) return drop(used);
  if (final == '~') {
    int code = tildekey(number);
    return code ? scan(code, used) : drop(used);
  }
  int code = letterkey(final);
  // "ESC [ A" and "ESC [ 1 A" are the same key; any other number is a modified form.
  if (code && (i == 2 || (i == 3 && number == 1))) return scan(code, used);
  return drop(used);
}

}  // namespace

KeyDecode decodekey(const unsigned char* p, size_t n) {
  if (n == 0) return more();
  // A NUL from the terminal (Ctrl-@) would read as the prefix of a function key with no scan code
  // behind it, and the next key would be taken for one.
  if (p[0] == 0) return drop(1);
  if (p[0] == DEL) return {KeyDecode::Plain, BACKSPACE, 1};
  if (p[0] != ESC) return {KeyDecode::Plain, p[0], 1};
  if (n == 1) return more();
  if (p[1] == '[') return csi(p, n);
  if (p[1] == 'O') {
    if (n < 3) return more();
    unsigned char c = p[2];
    if (c >= 'P' && c <= 'S') return scan(KEY_F1 + (c - 'P'), 3);
    int code = letterkey(c);
    return code ? scan(code, 3) : drop(3);
  }
  return {KeyDecode::Plain, ESC, 1};
}

size_t decodekeys(const unsigned char* p, size_t n, bool flush, std::vector<int>& keys) {
  size_t at = 0;
  while (at < n) {
    KeyDecode k = decodekey(p + at, n - at);
    if (k.kind == KeyDecode::More) {
      if (!flush) break;
      if (n - at == 1) keys.push_back(ESC);
      return n;
    }
    if (k.kind == KeyDecode::Plain) {
      keys.push_back(k.value);
    } else if (k.kind == KeyDecode::Scan) {
      keys.push_back(0);
      keys.push_back(k.value);
    }
    at += k.used;
  }
  return at;
}

}  // namespace platform
