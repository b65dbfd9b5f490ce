// pageview_test.cpp: whole runs of PAGEVIEW on directories of page files.
//
// The page files are written by the tests in the formats sports writes them (LF line ends, the
// heading first); the preview is read back screen by screen, its markup taken off again, and
// compared with the rows a pager shows: the heading in rows of 16 columns, every other line in
// rows of 20, grouped by kind in page-number order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/harness.h"
#include "tests/support/users.h"

namespace {

const std::string BANNER = "PAGEVIEW 1.0  Pager preview\r\n";

// One pager screen of the preview: the file name on it and its rows as text.
struct Screen {
  std::string name;
  std::vector<std::string> rows;
  std::vector<bool> head;  // the row belongs to the heading line
};

// untag(html): the text of a piece of markup: tags taken off, the entities put back.
std::string untag(const std::string& html) {
  std::string text;
  for (size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      i = html.find('>', i);
      if (i == std::string::npos) break;
      continue;
    }
    bool matched = false;
    for (auto [entity, c] : {std::pair<const char*, char>{"&lt;", '<'},
                             {"&gt;", '>'},
                             {"&amp;", '&'},
                             {"&quot;", '"'},
                             {"&#39;", '\''},
                             {"&nbsp;", ' '}}) {
      if (html.compare(i, std::strlen(entity), entity) == 0) {
        text += c;
        i += std::strlen(entity) - 1;
        matched = true;
        break;
      }
    }
    if (!matched) text += html[i];
  }
  return text;
}

// screens(html): every screen of a preview (or of a browser's dump of it), in order.
std::vector<Screen> screens(const std::string& html) {
  std::vector<Screen> all;
  for (size_t at = html.find("<figure>"); at != std::string::npos;
       at = html.find("<figure>", at + 1)) {
    Screen s;
    size_t b = html.find("<b>", at) + 3;
    s.name = untag(html.substr(b, html.find("</b>", b) - b));
    // A page shown by one line of its caption alone (a link not followed) has no screen.
    size_t pre = html.find("<pre>", at);
    if (pre > html.find("</figure>", at)) {
      all.push_back(std::move(s));
      continue;
    }
    pre += 5;
    std::string body = html.substr(pre, html.find("</pre>", pre) - pre);
    if (!body.empty() && body[0] == '\n') body.erase(0, 1);
    size_t start = 0;
    for (size_t nl = body.find('\n'); nl != std::string::npos; nl = body.find('\n', start)) {
      std::string row = body.substr(start, nl - start);
      s.head.push_back(row.rfind("<span class=\"h\">", 0) == 0);
      s.rows.push_back(untag(row));
      start = nl + 1;
    }
    all.push_back(std::move(s));
  }
  return all;
}

std::vector<std::string> names(const std::vector<Screen>& all) {
  std::vector<std::string> n;
  for (const Screen& s : all) n.push_back(s.name);
  return n;
}

// A page of a few lines, each ended by LF as sports writes them.
std::string page(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// pagerrows(text): the rows a pager screen shows for a page file, each byte that is not printable
// ASCII as its \xNN mark: the heading line in rows of 16, the other lines in rows of 20.
std::vector<std::string> pagerrows(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (int line = 0; start < text.size(); ++line) {
    size_t end = std::min(text.find('\n', start), text.size());
    size_t width = line == 0 ? 16 : 20;
    if (end == start) rows.emplace_back();
    for (size_t at = start; at < end; at += width) {
      std::string row;
      for (unsigned char c : text.substr(at, std::min(width, end - at))) {
        char mark[8];
        std::snprintf(mark, sizeof mark, "\\x%02X", c);
        row += c >= 32 && c <= 126 ? std::string(1, static_cast<char>(c)) : std::string(mark);
      }
      rows.push_back(row);
    }
    start = end + 1;
  }
  return rows;
}

e2e::Result pageview(const e2e::Scratch& s, std::vector<std::string> args) {
  return e2e::runin(s, "PAGEVIEW", std::move(args));
}

// pagefiles(s): the names in s that are page files, by the masks of the send batch file.
std::vector<std::string> pagefiles(const e2e::Scratch& s) {
  std::vector<std::string> pages;
  for (const std::string& n : s.list()) {
    for (const char* prefix :
         {"BOX", "B_SCORE.", "B_FINALS.", "B_PBP.", "B_INJURY.", "B_NEWS.", "B_WEATH."}) {
      if (n.rfind(prefix, 0) == 0) pages.push_back(n);
    }
  }
  return pages;
}

// demoday(s): the demo site of examples/site laid out in s as scripts/demo lays it out, then a
// run of sports on it: the odds read, every story taken, a beep (so BEEP.BAT runs PAGEVIEW, found
// on the PATH as scripts/demo puts it there), and Q.
e2e::Result demoday(const e2e::Scratch& s) {
  e2e::copydemosite(s, e2e::Stories::INFEED);
  e2e::Run r;
  r.program = "sports";
  r.args = {"/Pfeed", "/V3600"};
  r.dir = s.dir();
  r.input = {{0, "W"}, {2500, "B"}, {1500, "Q"}};
  r.faketime = "@2026-05-14 10:30:00";  // no beep window with /V3600, no new day
  r.env = {{"PATH", std::string(TEST_BIN_DIR) + ":" + std::getenv("PATH")}};
  return e2e::run(r);
}

// Every kind of page file, out of order and in mixed case, with files beside them that are not
// pages: the preview shows the pages grouped by kind, the ticker first, each group in number
// order (BOX20 before BOX100, B_NEWS.002 before B_NEWS.010), and nothing else.
TEST(Pageview, GroupsPagesByKindInNumberOrder) {
  e2e::Scratch s;
  const std::string list = page({"NFL PRO FOOTBALL", "CRIS-Open Curr", "", "", "101 -Dall -3"});
  s.write("BOX100.OUT", list);
  s.write("BOX20.OUT", list);
  s.write("BOX02.OUT", list);
  s.write("BOX01.OUT", page({"TICKER 14:05  #2", "    ------------"}));
  s.write("BOX00.OUT", page({"TICKER  2:05 PM", "    ------------"}));
  s.write("BOX200.OUT", list);
  s.write("B_WEATH.A01", page({"BASEBALL", "    Weather-2pm"}));
  s.write("B_NEWS.010", page({"Hockey", "  Brief #11, 3:05PM"}));
  s.write("B_NEWS.002", page({"Hockey", "  Brief #3, 3:05PM"}));
  s.write("b_news.000", page({"Hockey", "  Brief #1, 3:05PM"}));
  s.write("B_INJURY.Z01", page({"AMERICAN LEAGUE", "   Monday Injuries"}));
  s.write("B_INJURY.Y02", page({"NATIONAL LEAGUE", "   Injuries #2"}));
  s.write("B_INJURY.Y01", page({"NATIONAL LEAGUE", "   Monday Injuries"}));
  s.write("B_PBP.OUT",
          page({"BASEBALL", "     Play-By-Play", "*Yank-Bost (T3)", "Jones singled."}));
  s.write("B_FINALS.001", page({"*FINALS*", "*MLB"}));
  s.write("B_FINALS.000", page({"*FINALS*", "*MLB"}));
  s.write("B_SCORE.OUT", page({"*SCORE BOARD*", "*MLB", "T3$Yank 2 Bost 1"}));
  for (const char* other : {"BOXES.OUT", "BOX1A.OUT", "B_NEWS.TXT", "ERRORS.LOG", "B_SCORE.BAK",
                            "B_INJURY.Y", "B_WEATH.101", "debug.dat"}) {
    s.write(other, "not a page\n");
  }

  e2e::Result r = pageview(s, {});
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, BANNER + "Wrote PREVIEW.HTM, 17 pages\r\n");
  std::string html = s.read("PREVIEW.HTM");
  EXPECT_EQ(
      names(screens(html)),
      (std::vector<std::string>{"BOX00.OUT", "BOX01.OUT", "BOX02.OUT", "BOX20.OUT", "BOX100.OUT",
                                "BOX200.OUT", "B_SCORE.OUT", "B_FINALS.000", "B_FINALS.001",
                                "B_PBP.OUT", "B_INJURY.Y01", "B_INJURY.Y02", "B_INJURY.Z01",
                                "b_news.000", "B_NEWS.002", "B_NEWS.010", "B_WEATH.A01"}));
  // The ticker's two pages stand apart from the other box pages, and every kind has its heading.
  size_t at = 0;
  for (const char* heading :
       {"<h2>Ticker</h2>", "<h2>Box pages</h2>", "<h2>Score board</h2>", "<h2>Finals board</h2>",
        "<h2>Play-by-play</h2>", "<h2>Injury pages</h2>", "<h2>News briefs</h2>",
        "<h2>Weather pages</h2>"}) {
    size_t found = html.find(heading, at);
    ASSERT_NE(found, std::string::npos) << heading;
    at = found;
  }
  EXPECT_LT(html.find("<h2>Ticker</h2>"), html.find("BOX01.OUT"));
  EXPECT_LT(html.find("BOX01.OUT"), html.find("<h2>Box pages</h2>"));
}

// Rows as the pager shows them: the heading line in rows of 16 columns, every other line in rows
// of 20, an empty line kept as an empty row, a last line without its line feed still shown.
// Under the caption stands the time the file was written.
TEST(Pageview, ScreensWrapAtThePagerWidths) {
  e2e::Scratch s;
  s.write("B_NEWS.000", "HEADING OF TWENTY 20\n  Brief #1, 3:05PM\n\n" + std::string(45, 'x') +
                            "\nlast line without LF");
  s.write("BOX05.OUT", "");
  struct timespec times[2] = {{1778754605, 0}, {1778754605, 0}};  // 2026-05-14 10:30:05 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, s.path("B_NEWS.000").c_str(), times, 0), 0);

  ASSERT_EQ(pageview(s, {}).code, 0);
  std::string html = s.read("PREVIEW.HTM");
  std::vector<Screen> all = screens(html);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "BOX05.OUT");
  EXPECT_TRUE(all[0].rows.empty());
  const Screen& news = all[1];
  EXPECT_EQ(news.rows, (std::vector<std::string>{"HEADING OF TWENT", "Y 20", "  Brief #1, 3:05PM",
                                                 "", std::string(20, 'x'), std::string(20, 'x'),
                                                 std::string(5, 'x'), "last line without LF"}));
  EXPECT_EQ(news.head, (std::vector<bool>{true, true, false, false, false, false, false, false}));
  EXPECT_NE(html.find("<b>B_NEWS.000</b><br>2026-05-14 10:30:05, 107 bytes"), std::string::npos);
}

// A story that carries markup, entities, quotes, control bytes and bytes of 128 and above: all of
// it is shown as text, none of it reaches the browser as markup, and the preview itself is plain
// ASCII that fetches nothing, runs nothing and reloads itself.
TEST(Pageview, StoryTextCannotBecomeMarkup) {
  e2e::Scratch s;
  const std::string hostile =
      "<script>alert(1)</script>\n&amp; \"q\" 'a' <b>\n\x07\x1b[2J\r\t\x7f\x80\xe9\xff\n";
  s.write("B_NEWS.000", page({"Hockey", "  Brief #1, 3:05PM"}) + hostile);
  s.write("B_WEATH.A01", page({"<img src=x>", "    Weather-2pm"}));

  ASSERT_EQ(pageview(s, {}).code, 0);
  std::string html = s.read("PREVIEW.HTM");
  for (unsigned char c : html) ASSERT_TRUE(c == '\n' || (c >= 32 && c <= 126)) << int(c);
  for (const char* never :
       {"<script", "<img", "<b>\n", "src=x>", "href=\"http", "url(", "@import"}) {
    EXPECT_EQ(html.find(never), std::string::npos) << never;
  }
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/sc"), std::string::npos);
  EXPECT_NE(html.find("&amp;amp; &quot;q&quot; &#39;a&#39; &lt;b&gt;"), std::string::npos);
  EXPECT_NE(html.find("<meta http-equiv=\"refresh\" content=\"5\">"), std::string::npos);
  EXPECT_NE(html.find("default-src 'none'"), std::string::npos);

  std::vector<Screen> all = screens(html);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].rows, (std::vector<std::string>{
                             "Hockey", "  Brief #1, 3:05PM", "<script>alert(1)</sc", "ript>",
                             "&amp; \"q\" 'a' <b>", "\\x07\\x1B[2J\\x0D\\x09\\x7F\\x80\\xE9\\xFF"}));
  EXPECT_EQ(all[1].rows, (std::vector<std::string>{"<img src=x>", "    Weather-2pm"}));
}

// The directory and the preview's name as arguments; a directory that cannot be read and a
// preview that cannot be written each have their message and exit code.
TEST(Pageview, ArgumentsAndFailures) {
  e2e::Scratch s;
  s.write("site/B_SCORE.OUT", page({"*SCORE BOARD*"}));

  e2e::Result r = pageview(s, {"site"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, BANNER + "Wrote site/PREVIEW.HTM, 1 pages\r\n");
  EXPECT_EQ(names(screens(s.read("site/PREVIEW.HTM"))), std::vector<std::string>{"B_SCORE.OUT"});

  r = pageview(s, {"site", "view.htm"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(names(screens(s.read("view.htm"))), std::vector<std::string>{"B_SCORE.OUT"});

  r = pageview(s, {"missing"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, BANNER + "Can't read directory missing\r\n");

  r = pageview(s, {"site", "nodir/view.htm"});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.out, BANNER + "Can't write nodir/view.htm\r\n");

  // An empty directory still gets its preview, one that says there is nothing to show yet.
  s.write("empty/.keep", "");
  r = pageview(s, {"empty"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(s.read("empty/PREVIEW.HTM").find("No page files yet."), std::string::npos);

  // The play-by-play file grows all day: its first 64 KB are shown, and the caption says so.
  std::string entry = "*Yank-Bost (T3)\nJones singled.\n";
  std::string pbp = "BASEBALL\n     Play-By-Play\n";
  while (pbp.size() < 100000) pbp += entry;
  s.write("pbp/B_PBP.OUT", pbp);
  ASSERT_EQ(pageview(s, {"pbp"}).code, 0);
  std::string html = s.read("pbp/PREVIEW.HTM");
  EXPECT_NE(html.find(", " + std::to_string(pbp.size()) + " bytes, the first 65536 shown"),
            std::string::npos);
  std::vector<Screen> all = screens(html);
  ASSERT_EQ(all.size(), 1u);
  std::vector<std::string> rows = all[0].rows;
  EXPECT_EQ(rows.size(), pagerrows(pbp.substr(0, 65536)).size());
}

// An outfile that is no regular file (a FIFO here; /dev/stdout or /dev/null alike) is written
// into as it stands. Renamed over, it would be gone: a device node of /dev replaced by a file.
TEST(Pageview, OutfileThatIsNoRegularFileIsWrittenIntoNotReplaced) {
  e2e::Scratch s;
  s.write("site/B_SCORE.OUT", page({"*SCORE BOARD*"}));
  std::string fifo = s.path("view.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  struct stat st;

  // Nobody reads it: it cannot be written, and it stays what it was.
  e2e::Result r = pageview(s, {"site", "view.fifo"});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.out, BANNER + "Can't write view.fifo\r\n");
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // A reader: the preview comes through the FIFO whole.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  r = pageview(s, {"site", "view.fifo"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, BANNER + "Wrote view.fifo, 1 pages\r\n");
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = read(reader, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(reader);
  EXPECT_EQ(names(screens(got)), std::vector<std::string>{"B_SCORE.OUT"});
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// An outfile that is a link is never replaced itself. Into a pipe, the program's own standard
// output by a link to /proc/self/fd/1 (what /dev/stdout is; a link of the test's own, so that a
// slip here never replaces the machine's /dev/stdout) or by /dev/fd/1, the preview comes out on
// standard output. With standard output a regular file, the link leads to that file, which gets
// the preview, and the link stays.
TEST(Pageview, AnOutfileThatIsALinkIsWrittenThroughNeverReplaced) {
  e2e::Scratch s;
  s.write("site/B_SCORE.OUT", page({"*SCORE BOARD*"}));
  ASSERT_EQ(symlink("/proc/self/fd/1", s.path("stdout").c_str()), 0);
  for (const std::string& out : {s.path("stdout"), std::string("/dev/fd/1")}) {
    e2e::Result r = pageview(s, {"site", out});
    EXPECT_EQ(r.code, 0) << out;
    ASSERT_EQ(r.out.rfind(BANNER, 0), 0u) << out;
    EXPECT_EQ(names(screens(r.out)), std::vector<std::string>{"B_SCORE.OUT"}) << out;
    EXPECT_NE(r.out.find("Wrote " + out + ", 1 pages\r\n"), std::string::npos) << out;
  }
  e2e::Run run;
  run.program = "/bin/sh";
  run.args = {"-c", "exec \"$0\" site stdout >regular.htm", e2e::bin("PAGEVIEW")};
  run.dir = s.dir();
  e2e::Result r = e2e::run(run);
  EXPECT_EQ(r.code, 0) << r.err;
  char text[64];
  ssize_t n = readlink(s.path("stdout").c_str(), text, sizeof text);
  EXPECT_EQ(std::string(text, n > 0 ? static_cast<size_t>(n) : 0), "/proc/self/fd/1");
  EXPECT_EQ(names(screens(s.read("regular.htm"))), std::vector<std::string>{"B_SCORE.OUT"});
  EXPECT_EQ(s.list(), (std::vector<std::string>{"regular.htm", "site", "stdout"}));
}

// The ticker is box 0 whatever it holds: on the day's first beep that is the title block, with no
// "TICKER " heading. The box pages after it join the ticker only under that heading.
TEST(Pageview, BoxZeroIsTheTickerEvenWithTheTitleBlock) {
  e2e::Scratch s;
  s.write("BOX00.OUT", page({"-*-*-*-*-*-*-*-*", "SPORTS (c) 2026", "by Pager Co.",
                             "-*-*-*-*-*-*-*-*-*-*", "All material is for"}));
  s.write("BOX01.OUT", page({"NFL PRO FOOTBALL", "CRIS-Open Curr"}));
  ASSERT_EQ(pageview(s, {}).code, 0);
  std::string html = s.read("PREVIEW.HTM");
  size_t ticker = html.find("<h2>Ticker</h2>"), boxes = html.find("<h2>Box pages</h2>");
  ASSERT_NE(ticker, std::string::npos);
  ASSERT_NE(boxes, std::string::npos);
  EXPECT_LT(ticker, html.find("BOX00.OUT"));
  EXPECT_LT(html.find("BOX00.OUT"), boxes);
  EXPECT_LT(boxes, html.find("BOX01.OUT"));
}

// An outfile that is one of the page files PAGEVIEW reads (by any case of its name, or a page
// name not written yet) would be sent to the pagers as HTML: refused before anything is written,
// as a preview that cannot be written is.
TEST(Pageview, OutfileThatIsAPageFileIsRefused) {
  e2e::Scratch s;
  const std::string box = page({"NFL PRO FOOTBALL", "CRIS-Open Curr"});
  s.write("site/BOX01.OUT", box);
  s.write("site/B_SCORE.OUT", page({"*SCORE BOARD*"}));
  for (const char* out : {"site/BOX01.OUT", "site/box01.out", "site/./B_SCORE.OUT",
                          "site/B_NEWS.003"}) {
    e2e::Result r = pageview(s, {"site", out});
    EXPECT_EQ(r.code, 3) << out;
    EXPECT_EQ(r.out, BANNER + "Can't write " + out + "\r\n");
  }
  // A hard link elsewhere to a page file is the page file too.
  ASSERT_EQ(link(s.path("site/BOX01.OUT").c_str(), s.path("view.htm").c_str()), 0);
  e2e::Result r = pageview(s, {"site", "view.htm"});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.out, BANNER + "Can't write view.htm\r\n");
  EXPECT_EQ(s.read("site/BOX01.OUT"), box);
  EXPECT_EQ(s.list("site"), (std::vector<std::string>{"BOX01.OUT", "B_SCORE.OUT"}));
  EXPECT_EQ(pageview(s, {"site", "site/BOX01.HTM"}).code, 0);  // a name that is no page's
}

// A page file that is someone else's link (a stranger's, to root's file or to the process's own
// environment) is shown as one line saying PAGEVIEW will not follow it: none of the target's
// bytes, size or time reach the preview. The site's own links (root's) are followed.
TEST(Pageview, StrangersLinksAreNotFollowed) {
  testsupport::SecondUser user = testsupport::seconduser();
  if (!user.ok) GTEST_SKIP() << user.why;
  e2e::Scratch s;
  s.write("secret", "SHADOWTEXT\n");
  ASSERT_EQ(chmod(s.path("secret").c_str(), 0600), 0);
  s.write("news.txt", page({"Hockey", "  Brief #1, 3:05PM"}));
  const std::pair<const char*, std::string> links[] = {
      {"BOX01.OUT", s.path("secret")}, {"B_NEWS.001", "/proc/self/environ"}, {"B_NEWS.000", "news.txt"}};
  for (const auto& [name, target] : links) {
    ASSERT_EQ(symlink(target.c_str(), s.path(name).c_str()), 0);
  }
  for (const char* stranger : {"BOX01.OUT", "B_NEWS.001"}) {
    ASSERT_EQ(lchown(s.path(stranger).c_str(), user.uid, user.gid), 0);
  }
  e2e::Run r;
  r.program = "PAGEVIEW";
  r.dir = s.dir();
  r.env = {{"MARKER", "ENVIRONTEXT"}};
  e2e::Result res = e2e::run(r);
  ASSERT_EQ(res.code, 0) << res.out;
  EXPECT_EQ(res.out, BANNER + "Wrote PREVIEW.HTM, 3 pages\r\n");
  std::string html = s.read("PREVIEW.HTM");
  for (const char* never : {"SHADOWTEXT", "ENVIRONTEXT", " 11 bytes"}) {
    EXPECT_EQ(html.find(never), std::string::npos) << never;
  }
  for (const char* name : {"BOX01.OUT", "B_NEWS.001"}) {
    EXPECT_NE(html.find("<figure><figcaption><b>" + std::string(name) +
                        "</b><br>a link PAGEVIEW will not follow</figcaption></figure>\n"),
              std::string::npos)
        << name;
  }
  std::vector<Screen> all = screens(html);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].name, "B_NEWS.000");
  EXPECT_EQ(all[1].rows, (std::vector<std::string>{"Hockey", "  Brief #1, 3:05PM"}));

  // An outfile that is a stranger's link to root's file is refused; the link and the file stay.
  ASSERT_EQ(symlink("secret", s.path("VIEW.HTM").c_str()), 0);
  ASSERT_EQ(lchown(s.path("VIEW.HTM").c_str(), user.uid, user.gid), 0);
  res = e2e::runin(s, "PAGEVIEW", {".", "VIEW.HTM"});
  EXPECT_EQ(res.code, 3);
  EXPECT_EQ(res.out, BANNER + "Can't write VIEW.HTM\r\n");
  EXPECT_EQ(s.read("secret"), "SHADOWTEXT\n");
  struct stat st;
  ASSERT_EQ(lstat(s.path("VIEW.HTM").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A directory that exists but that PAGEVIEW's user may not read (mode 000), or may read but not
// search (mode 400): exit code 2, and the last preview stays as it was. Run as the second user,
// whom permissions stop.
TEST(Pageview, DirectoryThatCannotBeReadKeepsTheOldPreview) {
  testsupport::SecondUser user = testsupport::seconduser();
  if (!user.ok) GTEST_SKIP() << user.why;
  e2e::Scratch s;
  s.write("w/site/B_SCORE.OUT", page({"*SCORE BOARD*"}));
  s.write("w/view.htm", "old preview");
  for (const char* p : {"w", "w/site", "w/site/B_SCORE.OUT", "w/view.htm"}) {
    ASSERT_EQ(chown(s.path(p).c_str(), user.uid, user.gid), 0) << p;
  }
  ASSERT_EQ(chmod(s.dir().c_str(), 0755), 0);
  auto asuser = [&] {
    e2e::Run r;
    r.program = "/usr/bin/setpriv";
    r.args = {"--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.gid),
              "--clear-groups", e2e::bin("PAGEVIEW"), "site", "view.htm"};
    r.dir = s.path("w");
    return e2e::run(r);
  };
  for (mode_t mode : {0000, 0400}) {
    ASSERT_EQ(chmod(s.path("w/site").c_str(), mode), 0);
    e2e::Result r = asuser();
    if (r.code == 127) GTEST_SKIP() << "cannot run as " << testsupport::SECONDUSER << ": " << r.err;
    EXPECT_EQ(r.code, 2) << std::oct << mode;
    EXPECT_EQ(r.out, BANNER + "Can't read directory site\r\n") << std::oct << mode;
    EXPECT_EQ(s.read("w/view.htm"), "old preview") << std::oct << mode;
  }
  ASSERT_EQ(chmod(s.path("w/site").c_str(), 0755), 0);
  e2e::Result r = asuser();
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(names(screens(s.read("w/view.htm"))), std::vector<std::string>{"B_SCORE.OUT"});
}

// peakkb(s, args): the peak resident memory, in KB, of one run of PAGEVIEW in s, its output
// dropped; -1 when it did not end with exit code 0.
long peakkb(const e2e::Scratch& s, const std::vector<std::string>& args) {
  std::string program = e2e::bin("PAGEVIEW");
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.push_back(*e);
  }
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string options = "ASAN_OPTIONS=" + std::string(asan ? asan : "");
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer keeps freed memory aside (256 MB of it) to catch late uses: that would be
  // counted as the program's own.
  options += ":quarantine_size_mb=0";
#endif
  env.push_back(options);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || chdir(s.dir().c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  struct rusage ru {};
  if (pid < 0 || wait4(pid, &status, 0, &ru) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ru.ru_maxrss;
}

// The preview is written as it is built: 200 pages of 64 KB (13 MB of page text, a preview as
// large) take no more memory than one page does, and well under 16 MB.
TEST(Pageview, MemoryStaysFlatHoweverManyPagesThereAre) {
  e2e::Scratch s;
  std::string text = "BASEBALL\n     Play-By-Play\n";
  while (text.size() < 65536) text += "*Yank-Bost (T3) Jones singled to left\n";
  text.resize(65536);
  s.write("one/B_NEWS.000", text);
  for (int n = 0; n < 200; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "many/B_NEWS.%03d", n);
    s.write(name, text);
  }
  long one = peakkb(s, {"one"});
  long many = peakkb(s, {"many"});
  ASSERT_GT(one, 0);
  ASSERT_GT(many, 0);
  EXPECT_GT(s.read("many/PREVIEW.HTM").size(), 200u * 65536u);
  EXPECT_LT(many - one, 4 * 1024) << "one page " << one << " KB, 200 pages " << many << " KB";
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LT(many, 16 * 1024);
#endif
}

// The demo's send batch file writes the preview after the beep, and it shows every page file
// that the day's stories and the beep left in the site directory.
TEST(Pageview, DemoBeepWritesThePreview) {
  e2e::Scratch s;
  e2e::Result r = demoday(s);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("PAGEVIEW failed"), std::string::npos) << r.out;
  ASSERT_TRUE(s.exists("PREVIEW.HTM")) << r.out;
  std::vector<std::string> shown = names(screens(s.read("PREVIEW.HTM")));
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, pagefiles(s));
}

// chromium(): the browser for the test in a real one: $CHROMIUM when set, else chromium on the
// PATH; "" when there is none.
std::string chromium() {
  if (const char* set = std::getenv("CHROMIUM"); set && *set) return set;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/chromium";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// The preview of the demo's day, with stand-ins for the pages it has not written and a story that
// carries a script, loaded in headless chromium: the document the browser built holds no
// element that a page brought, and every screen shows the rows of its page file.
TEST(PageviewBrowser, RendersTheDemoDaysScreens) {
  std::string browser = chromium();
  if (browser.empty()) {
    GTEST_SKIP()
        << "chromium is not installed (scripts/install-deps installs it; or set CHROMIUM): "
           "the preview is not checked in a browser";
  }
  e2e::Scratch s;
  ASSERT_EQ(demoday(s).code, 0);
  // Pages the demo's day has not written (yet) stand in for it; its own are kept.
  const std::pair<const char*, std::string> standins[] = {
      {"BOX00.OUT",
       page({"TICKER 10:30 AM", "    ------------", "", "", "101 -Dall  24 Gian 17", "FINAL"})},
      {"BOX01.OUT", page({"NFL PRO FOOTBALL", "CRIS-Open Curr", "", "", "101 -Dall -3 o44"})},
      {"B_SCORE.OUT", page({"*SCORE BOARD*", "*NFL", "F  Dall24 Gian17"})},
  };
  for (const auto& [name, text] : standins) {
    if (!s.exists(name)) s.write(name, text);
  }
  s.write("B_NEWS.999", page({"Hockey", "  Brief #1000, 3:05PM"}) +
                            "<script>document.title='owned'</script><img src=x onerror=alert(1)> "
                            "Smith &amp; Jones \"tied\" at 1.\x07\xe9\n");
  ASSERT_EQ(pageview(s, {}).code, 0);

  e2e::Scratch profile;
  e2e::Run r;
  r.program = browser;
  r.args = {"--headless",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--user-data-dir=" + profile.dir()};
  if (geteuid() == 0) r.args.push_back("--no-sandbox");
  r.args.insert(r.args.end(), {"--dump-dom", "file://" + s.path("PREVIEW.HTM")});
  r.dir = s.dir();
  r.env = {{"HOME", profile.dir()}};
  r.timeoutms = 90000;
  e2e::Result dom = e2e::run(r);
  ASSERT_FALSE(dom.timedout);
  ASSERT_EQ(dom.code, 0) << dom.err;
  ASSERT_NE(dom.out.find("<h1>Pager preview</h1>"), std::string::npos) << dom.out << dom.err;

  for (const char* never : {"<script", "<img", "<title>owned"}) {
    EXPECT_EQ(dom.out.find(never), std::string::npos) << never << "\n" << dom.out;
  }
  EXPECT_NE(dom.out.find("<title>Pager preview</title>"), std::string::npos);
  std::vector<Screen> shown = screens(dom.out);
  std::vector<std::string> want = pagefiles(s);
  std::vector<std::string> got = names(shown);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  for (const Screen& screen : shown) {
    EXPECT_EQ(screen.rows, pagerrows(s.read(screen.name))) << screen.name;
  }
}

}  // namespace
