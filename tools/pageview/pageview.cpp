// pageview.cpp: PAGEVIEW, a preview of every page file as the subscribers' pagers show it.
//
// PAGEVIEW reads the page files of a site directory (the ticker and the other box pages, the
// score board, the finals board, play-by-play, injury, news and weather pages) and writes one
// HTML page that shows each of them as a pager screen: its lines in a box 20 columns wide, the
// heading line in 16, longer lines wrapped, grouped by kind in page-number order, each with its
// file name and the time it was written. The preview reloads itself every few seconds, so a
// browser left open on it follows the site; a site runs PAGEVIEW from its send batch file after
// every beep. The preview is one self-contained file: no script, nothing fetched, and a content
// policy that forbids both. Page text comes from wire stories, so every byte of it that is not
// plain printable ASCII is written as an entity or a visible \xNN mark: a story can never put
// markup into the operator's browser. The preview is written as it is built, one page at a time,
// so memory holds one page however many there are. A page file that is a link the layer will not
// follow (another user's, to a file not theirs) is shown as one line, with nothing of its
// target. A directory that cannot be read whole, and an outfile that is one of the page files,
// are refused before anything is written. Console lines end CR LF, as sports' raw console needs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace pageview {

const char banner[] = "PAGEVIEW 1.0  Pager preview\r\n";

// The help screen, shown for "--help", "-?", "/?" and more than two arguments.
const char usage[] =
    "Usage:  PAGEVIEW [dir [outfile]]\r\n"
    "Where:  dir is the directory that holds the page files (default: the current one)\r\n"
    "        outfile is the preview to write (default: PREVIEW.HTM in dir)\r\n"
    "Action: PAGEVIEW shows every page file of dir as the pager shows it, in one\r\n"
    "        HTML page that reloads itself every few seconds: the ticker and the\r\n"
    "        box pages, the score and finals boards, play-by-play, injury, news\r\n"
    "        and weather pages. Open the outfile in a browser.\r\n"
    "Return: 0 = Preview written\r\n"
    "        1 = Help shown\r\n"
    "        2 = dir cannot be read\r\n"
    "        3 = outfile cannot be written\r\n";

constexpr size_t SCREENWIDTH = 20;  // columns of a pager line
constexpr size_t HEADWIDTH = 16;    // columns of a heading line
constexpr int REFRESHSECONDS = 5;   // the preview reloads itself this often
constexpr size_t MAXSHOWN = 65536;  // bytes shown of one file; B_PBP.OUT grows all day

// The kinds of page file, in the order the preview shows them.
enum Kind { TICKER, BOXPAGE, SCOREBOARD, FINALS, PLAYBYPLAY, INJURY, NEWS, WEATHER, KINDS };

struct KindInfo {
  const char* title;
  const char* anchor;
};

const KindInfo kindinfo[KINDS] = {
    {"Ticker", "ticker"},       {"Box pages", "box"},         {"Score board", "score"},
    {"Finals board", "finals"}, {"Play-by-play", "pbp"},      {"Injury pages", "injury"},
    {"News briefs", "news"},    {"Weather pages", "weather"},
};

// One page file found in the directory.
struct Page {
  Kind kind = BOXPAGE;
  char letter = 0;   // the league or sport letter of an injury or weather page, else 0
  long number = 0;   // the box or page number, 0 where a kind has none
  std::string name;  // as it stands in the directory
  int64_t mtime = 0;
  int64_t size = 0;
  std::string head;      // the first bytes of a box page, which tell the ticker's pages
  bool refused = false;  // a link the layer will not follow: shown as one line, never read
};

// digitsvalue(s, value): true if s is one or more decimal digits; value gets their number, held
// at a ceiling no page number reaches so a long run of digits cannot overflow.
bool digitsvalue(const std::string& s, long& value) {
  if (s.empty()) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    if (value < 100000000) value = value * 10 + (c - '0');
  }
  return true;
}

// classify(name, page): true if the name is that of a page file; sets the page's kind, letter and
// number. Names compare without regard to case, as DOS names do.
bool classify(const std::string& name, Page& page) {
  std::string n = name;
  for (char& c : n) c = platform::asciiupper(c);
  auto startswith = [&n](const char* p) { return n.rfind(p, 0) == 0; };
  auto tail = [&n](size_t from) { return n.substr(from); };

  if (startswith("BOX") && n.size() > 7 && n.compare(n.size() - 4, 4, ".OUT") == 0) {
    page.kind = BOXPAGE;
    return digitsvalue(n.substr(3, n.size() - 7), page.number);
  }
  if (n == "B_SCORE.OUT") {
    page.kind = SCOREBOARD;
    return true;
  }
  if (n == "B_PBP.OUT") {
    page.kind = PLAYBYPLAY;
    return true;
  }
  if (startswith("B_FINALS.")) {
    page.kind = FINALS;
    return digitsvalue(tail(9), page.number);
  }
  if (startswith("B_NEWS.")) {
    page.kind = NEWS;
    return digitsvalue(tail(7), page.number);
  }
  // B_INJURY.Y01, B_WEATH.A01: a letter, then the page number.
  for (auto [prefix, kind] :
       {std::pair<const char*, Kind>{"B_INJURY.", INJURY}, {"B_WEATH.", WEATHER}}) {
    size_t len = std::strlen(prefix);
    if (startswith(prefix) && n.size() > len + 1 &&
        platform::asciiletter(n[len])) {
      page.kind = kind;
      page.letter = n[len];
      return digitsvalue(tail(len + 1), page.number);
    }
  }
  return false;
}

// readpage(path, max, text): reads the first max bytes of the file into text. False when the file
// went away or cannot be read; text then holds what was read before that.
bool readpage(const std::string& path, size_t max, std::string& text) {
  text.clear();
  platform::File f;
  if (!f.open(path, platform::File::Read, false)) return false;
  char buf[8192];
  while (text.size() < max) {
    size_t n = f.read(buf, std::min(sizeof buf, max - text.size()));
    if (n == 0) break;
    text.append(buf, n);
  }
  return !f.failed();
}

// pathin(dir, name): the path of a name in the directory as the operator named it: the name alone
// for the current directory ("" or "."), and no second '/' after a directory that ends in one. So
// the messages show the output file as it was given. (platform::joinpath takes "" for the root.)
std::string pathin(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The heading that carries a ticker page on past box 0.
const std::string TICKERHEAD = "TICKER ";

// findpages(dir, complete): every page file of dir, sorted by kind, letter, number and name, with
// the ticker's pages told from the other box pages: the ticker is always box 0, and runs on over
// the next boxes as long as their heading is a ticker heading. Only the first bytes of the box
// pages are read here; each page is read whole when it is shown. complete is set to false when
// the directory could not be read whole.
std::vector<Page> findpages(const std::string& dir, bool& complete) {
  std::vector<Page> pages;
  platform::DirSearch search(dir.empty() ? "." : dir, "*");
  platform::FindEntry e;
  while (search.next(e)) {
    Page p;
    if (!classify(e.name, p)) continue;
    p.name = e.name;
    p.mtime = e.mtime;
    p.size = e.size;
    std::string path = pathin(dir, e.name);
    p.refused = platform::linkrefused(path);
    if (p.kind == BOXPAGE && !p.refused) readpage(path, TICKERHEAD.size(), p.head);
    pages.push_back(std::move(p));
  }
  complete = !search.failed();
  std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.letter != b.letter) return a.letter < b.letter;
    if (a.number != b.number) return a.number < b.number;
    return a.name < b.name;
  });
  long next = 0;
  for (Page& p : pages) {
    if (p.kind != BOXPAGE || p.number != next) continue;
    if (next > 0 && p.head != TICKERHEAD) break;
    p.kind = TICKER;
    ++next;
  }
  std::stable_sort(pages.begin(), pages.end(),
                   [](const Page& a, const Page& b) { return a.kind < b.kind; });
  return pages;
}

// escape(bytes): the bytes as HTML text. Plain printable ASCII stands as it is, the five markup
// characters become entities, and every other byte (control bytes, bytes of 128 and above)
// becomes a visible \xNN mark, so nothing in a page can be taken for markup or change the
// document's encoding. Cannot fail.
std::string escape(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (platform::asciiprint(static_cast<char>(c))) {
          out += static_cast<char>(c);
        } else {
          char mark[48];
          std::snprintf(mark, sizeof mark, "<span class=\"x\">\\x%02X</span>", c);
          out += mark;
        }
    }
  }
  return out;
}

// One row of a pager screen.
struct Row {
  std::string text;
  bool head = false;  // a row of the heading line
};

// screenrows(text): the rows of the pager screen for a page's text: its lines split at each line
// feed (the one that ends the last line makes no row of its own), the heading line cut into rows
// of 16 columns and every other line into rows of 20. An empty line is one empty row.
std::vector<Row> screenrows(const std::string& text) {
  std::vector<Row> rows;
  size_t start = 0;
  for (size_t line = 0; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t width = line == 0 ? HEADWIDTH : SCREENWIDTH;
    if (end == start) rows.push_back({"", line == 0});
    for (size_t at = start; at < end; at += width) {
      rows.push_back({text.substr(at, std::min(width, end - at)), line == 0});
    }
    start = end + 1;
  }
  return rows;
}

// stamp(t): a time of the local clock as "yyyy-mm-dd hh:mm:ss".
std::string stamp(int64_t t) {
  std::tm tm = platform::localtm(t);
  char buf[32];
  if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm) == 0) return "?";
  return buf;
}

const char STYLE[] =
    "body{font-family:sans-serif;background:#e8e8e8;color:#111;margin:1em}"
    "h1{font-size:130%;margin:0 0 .3em}h2{font-size:110%;margin:1.2em 0 .4em}"
    "nav a{margin-right:1em}"
    ".pages{display:flex;flex-wrap:wrap;gap:1em;align-items:flex-start}"
    "figure{margin:0;background:#fff;border:1px solid #999;padding:.4em}"
    "figcaption{font-size:80%;margin-bottom:.3em}"
    "pre{font-family:monospace;font-size:15px;line-height:1.3;margin:0;padding:4px 6px;"
    "min-width:20ch;width:max-content;min-height:4lh;background:#c8d4a8;color:#102010;"
    "border:5px solid #333;border-radius:6px}"
    ".h{font-weight:bold}.x{background:#b02020;color:#fff}";

// Where the preview goes as it is built, a piece at a time, so that memory holds one page at
// most however many there are. A regular file (or a new one) is replaced whole: its pieces go to
// a temporary file beside it, renamed over it at the end, so a browser reloading it never sees
// half a page. Anything else that stands under the name (/dev/stdout, /dev/null, a FIFO) is
// written into as it stands: renamed over, the device node or FIFO itself would be replaced by a
// file.
class Output {
 public:
  // open(outfile): true when the preview can be written there.
  bool open(const std::string& outfile) {
    replace_ = !platform::fileexists(outfile) || platform::isfile(outfile) ||
               platform::isdirectory(outfile);
    ok_ = replace_ ? replacement_.begin(outfile) : file_.open(outfile, platform::File::Write, false);
    return ok_;
  }
  // add(text): the next piece of the preview.
  void add(const std::string& text) {
    pending_ += text;
    if (pending_.size() >= PIECE) flush();
  }
  // finish(): true when all of the preview got there; a replaced file is then in place.
  bool finish() {
    flush();
    if (replace_) return replacement_.commit() && ok_;
    return file_.close() && ok_;
  }

 private:
  static constexpr size_t PIECE = 65536;
  void flush() {
    if (ok_ && !pending_.empty()) {
      ok_ = replace_ ? replacement_.write(pending_.data(), pending_.size())
                     : file_.write(pending_.data(), pending_.size());
    }
    pending_.clear();
  }
  bool replace_ = true;
  bool ok_ = false;
  platform::Replacement replacement_;
  platform::File file_;
  std::string pending_;
};

// screen(dir, p): the pager screen of one page file, its caption above it; a link PAGEVIEW will not
// follow is one line and no screen, with nothing of its target (not even its size or time).
std::string screen(const std::string& dir, const Page& p) {
  if (p.refused) {
    return "<figure><figcaption><b>" + escape(p.name) +
           "</b><br>a link PAGEVIEW will not follow</figcaption></figure>\n";
  }
  std::string text;
  bool readable = readpage(pathin(dir, p.name), MAXSHOWN, text);
  std::string h = "<figure><figcaption><b>" + escape(p.name) + "</b><br>" + stamp(p.mtime) +
                  ", " + std::to_string(p.size) + " bytes";
  if (!readable)
    h += ", could not be read";
  else if (p.size > static_cast<int64_t>(text.size()))
    h += ", the first " + std::to_string(text.size()) + " shown";
  h += "</figcaption>\n<pre>\n";  // the parser drops the line feed right after <pre>
  for (const Row& row : screenrows(text)) {
    h += row.head ? "<span class=\"h\">" + escape(row.text) + "</span>\n" : escape(row.text) + "\n";
  }
  h += "</pre></figure>\n";
  return h;
}

// writepreview(out, dir, pages, now): the whole HTML page, into out as it is built; true when all
// of it got there.
bool writepreview(Output& out, const std::string& dir, const std::vector<Page>& pages, int64_t now) {
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  h += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
       "style-src 'unsafe-inline'\">\n";
  h += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(REFRESHSECONDS) + "\">\n";
  h += "<title>Pager preview</title>\n<style>" + std::string(STYLE) + "</style>\n</head>\n<body>\n";
  h += "<h1>Pager preview</h1>\n";
  h += "<p>" + std::to_string(pages.size()) + " page files in " + escape(dir) + ", shown at " +
       stamp(now) + ". This page reloads itself every " + std::to_string(REFRESHSECONDS) +
       " seconds.</p>\n";

  int count[KINDS] = {};
  for (const Page& p : pages) ++count[p.kind];
  h += "<nav>";
  for (int k = 0; k < KINDS; ++k) {
    if (count[k] == 0) continue;
    h += "<a href=\"#" + std::string(kindinfo[k].anchor) + "\">" + kindinfo[k].title + " (" +
         std::to_string(count[k]) + ")</a>";
  }
  h += "</nav>\n";
  if (pages.empty()) h += "<p>No page files yet.</p>\n";
  out.add(h);

  for (size_t i = 0; i < pages.size(); ++i) {
    const Page& p = pages[i];
    if (i == 0 || pages[i - 1].kind != p.kind) {
      out.add("<section id=\"" + std::string(kindinfo[p.kind].anchor) + "\">\n<h2>" +
              kindinfo[p.kind].title + "</h2>\n<div class=\"pages\">\n");
    }
    out.add(screen(dir, p));
    if (i + 1 == pages.size() || pages[i + 1].kind != p.kind) out.add("</div>\n</section>\n");
  }
  out.add("</body>\n</html>\n");
  return out.finish();
}

// ispagefile(outfile, dir, pages): true when writing outfile would write one of the page files of
// dir: one of those found (under any name: another case, another path, a hard link), or a name
// of dir that is a page file's, there yet or not. The send batch file would send it.
bool ispagefile(const std::string& outfile, const std::string& dir, const std::vector<Page>& pages) {
  for (const Page& p : pages) {
    if (platform::samefile(outfile, pathin(dir, p.name))) return true;
  }
  std::string outdir, outname;
  platform::splitpath(outfile, outdir, outname);
  Page probe;
  return classify(outname, probe) && platform::samefile(outdir, dir.empty() ? "." : dir);
}

// run(argc, argv): the whole program. Returns the exit code: 0 when the preview is written, 1 for
// the help screen, 2 when the directory cannot be read, 3 when the preview cannot be written.
int run(int argc, char** argv) {
  platform::nofilesizesignal();  // a file size limit is a full disk, not the end of the run
  platform::cputs(banner);
  bool help = argc > 3;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-?") ||
        !std::strcmp(argv[i], "/?"))
      help = true;
  }
  if (help) {
    platform::cputs(usage);
    return 1;
  }
  std::string dir = argc > 1 ? argv[1] : ".";
  std::string outfile = argc > 2 ? argv[2] : pathin(dir, "PREVIEW.HTM");
  if (!platform::isdirectory(dir.empty() ? "." : dir)) {
    platform::cputs("Can't read directory " + platform::escapename(dir) + "\r\n");
    return 2;
  }
  // What cannot be read whole is not shown as though it were empty: the last preview stays.
  bool complete = true;
  std::vector<Page> pages = findpages(dir, complete);
  if (!complete) {
    platform::cputs("Can't read directory " + platform::escapename(dir) + "\r\n");
    return 2;
  }
  // A preview over a page file would go out to the pagers: refused before anything is written.
  Output out;
  if (ispagefile(outfile, dir, pages) || !out.open(outfile) ||
      !writepreview(out, dir, pages, platform::now())) {
    platform::cputs("Can't write " + platform::escapename(outfile) + "\r\n");
    return 3;
  }
  platform::cputs("Wrote " + platform::escapename(outfile) + ", " + std::to_string(pages.size()) +
                  " pages\r\n");
  return 0;
}

}  // namespace pageview

int main(int argc, char** argv) { platform::openstandardfds(); return pageview::run(argc, argv); }
