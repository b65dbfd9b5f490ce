// teams_fuzz.cpp: the team file loader and the team lookups on arbitrary files.
//
// The input is written as TEAMS.DAT and loaded into an empty team table. The table must then be
// what a plain reading of the file gives: text-mode line ends, pieces of at most 79 characters,
// the code from columns 1 to 3 and the short name from columns 14 to 17 with every unprintable
// byte stored as a blank, the box letter from column 19, a code seen again updating its entry.
// Where a line ends before the short name's columns, what the entry holds there is the loader's
// choice, so it is only held to be printable. Then findteam is asked about slices of the input,
// short, exact and terminated, and every team number around the table goes through teamentry and
// the three field lookups. The loader ends the process on a file with too many codes, so an
// input that could hold that many is passed over.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sports/core/teams.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using sports::MAXTEAMS;

constexpr size_t MAXINPUT = 100 * 1024;
constexpr size_t PIECE = 79;  // the most the loader reads of a line at once

// The expected table, entry by entry.
struct Team {
  char code[3];
  char shortname[4];
  bool known[4];  // false where the line ended before that column of the short name
  char box;
};

// printable(c): the bytes the loader keeps as they are.
bool printable(char c) { return c >= 32 && c <= 126; }
// filtered(c): c as the loader keeps it: a blank in place of a byte it does not keep.
char filtered(char c) { return printable(c) ? c : ' '; }

// pieces(data, size): the file as the loader reads it: "\r\n" read as "\n", then cut after each
// line feed and after every 79 bytes of a line.
std::vector<std::string> pieces(const uint8_t* data, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') {
      text += '\n';
      ++i;
    } else {
      text += static_cast<char>(data[i]);
    }
  }
  std::vector<std::string> out;
  std::string piece;
  for (char c : text) {
    piece += c;
    if (c == '\n' || piece.size() == PIECE) {
      out.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) out.push_back(piece);
  return out;
}

// expected(lines): the table the loader must build from these pieces, entry 0 first.
std::vector<Team> expected(const std::vector<std::string>& lines) {
  std::vector<Team> table(1);
  std::memcpy(table[0].code, "000", 3);
  std::memcpy(table[0].shortname, "NUL?", 4);
  for (bool& k : table[0].known) k = true;
  table[0].box = '?';
  for (const std::string& l : lines) {
    auto at = [&l](size_t col) { return col < l.size() ? l[col] : '\0'; };
    char code[3] = {at(1), at(2), at(3)};
    size_t n = 0;
    if (strnlen(code, 3) == 3) {
      for (size_t i = 0; i < table.size(); ++i) {
        if (std::memcmp(table[i].code, code, 3) == 0) {
          n = i;
          break;
        }
      }
    }
    if (n == 0) {
      n = table.size();
      table.emplace_back();
    }
    Team& t = table[n];
    for (int i = 0; i < 3; ++i) t.code[i] = filtered(code[i]);
    for (int i = 0; i < 4; ++i) {
      t.known[i] = 14u + i < l.size();
      t.shortname[i] = filtered(at(14u + i));
    }
    t.box = l.size() >= 20 ? l[19] : '\0';
  }
  return table;
}

// firstmatch(s): the team number findteam must give for the text at s.
int firstmatch(const char* s) {
  if (strnlen(s, 3) < 3) return 0;
  for (int i = 0; i < sports::teamcount; ++i)
    if (std::memcmp(sports::teamcodes[i], s, 3) == 0) return i;
  return 0;
}

// lookup(bytes, len, terminated): findteam on a copy of the bytes in a block of exactly their
// size (and one more for the terminator), so reading past the text is the sanitizer's to see.
void lookup(const uint8_t* bytes, size_t len, bool terminated) {
  size_t blocksize = len + (terminated ? 1 : 0);
  std::unique_ptr<char[]> s(new char[blocksize]);
  std::memcpy(s.get(), bytes, len);
  if (terminated) s[len] = '\0';
  // findteam reads no more than three characters; a shorter text must be terminated.
  if (!terminated && len < 3) return;
  int16_t n = sports::findteam(s.get());
  FUZZ_CHECK(n == firstmatch(s.get()));
}

// checknumber(n): teamentry and the field lookups on one team number.
void checknumber(int n) {
  bool valid = n >= 0 && n < sports::teamcount;
  FUZZ_CHECK(sports::validteam(n) == valid);
  int e = sports::teamentry(n);
  FUZZ_CHECK(e == (valid ? n : 0));
  FUZZ_CHECK(sports::teamcode(n) == sports::teamcodes[e]);
  FUZZ_CHECK(sports::teamshort(n) == sports::shortteams[e]);
  FUZZ_CHECK(sports::teamboxof(n) == sports::teambox[e]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > MAXINPUT) return 0;
  std::vector<std::string> lines = pieces(data, size);
  // Each piece adds at most one code; entry 0 takes one of the MAXTEAMS places.
  if (lines.size() > static_cast<size_t>(MAXTEAMS - 1)) return 0;

  static const std::string file = fuzz::scratchdir() + "/TEAMS.DAT";
  fuzz::writefile(file, data, size);
  sports::teamcount = 0;
  std::memset(sports::teamcodes, 0, sizeof sports::teamcodes);
  std::memset(sports::shortteams, 0, sizeof sports::shortteams);
  std::memset(sports::teambox, 0, sizeof sports::teambox);
  sports::readteams(file);

  std::vector<Team> want = expected(lines);
  FUZZ_CHECK(sports::teamcount == static_cast<int16_t>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    FUZZ_CHECK(std::memcmp(sports::teamcodes[i], want[i].code, 3) == 0);
    for (int k = 0; k < 4; ++k) {
      char c = sports::shortteams[i][k];
      FUZZ_CHECK(printable(c));
      if (want[i].known[k]) FUZZ_CHECK(c == want[i].shortname[k]);
    }
    FUZZ_CHECK(sports::teambox[i] == want[i].box);
  }

  // Slices of the input at up to 64 places spread over it, and the code of every line.
  size_t step = size / 64 + 1;
  for (size_t at = 0; at < size; at += step) {
    size_t left = size - at;
    for (size_t len = 0; len <= 4 && len <= left; ++len) {
      lookup(data + at, len, true);
      lookup(data + at, len, false);
    }
  }
  for (const std::string& l : lines) {
    if (l.size() >= 4) lookup(reinterpret_cast<const uint8_t*>(l.data()) + 1, 3, false);
  }

  for (int n = -3; n < sports::teamcount + 3; ++n) checknumber(n);
  for (int n : {-32768, -32767, MAXTEAMS - 1, MAXTEAMS, MAXTEAMS + 1, 32767}) checknumber(n);
  return 0;
}
