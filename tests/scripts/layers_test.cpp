// layers_test.cpp: the tree's includes keep the house's rules.
//
// Read off the sources as text: every `#include "..."` of platform/, sports/ and tools/. The
// layer includes only itself; sports/core/ the layer and itself; each subsystem (feed, odds,
// stories, pages, console) the layer, core and itself, and besides that only the dispatcher
// reaches the story page writers and the console the odds' slot labels; the files at the top of
// sports/ (the entry and the loop's parts) stand above them all; a tool includes the layer and
// its own directory. And no module (a header with its source) includes, by any road, a module
// that includes it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string from;  // the file, relative to the tree
  std::string to;    // the header it names
};

// includes(): every quoted include of the program sources.
std::vector<Include> includes() {
  std::vector<Include> all;
  const fs::path root = TEST_SOURCE_DIR;
  const std::regex line(R"(^\s*#\s*include\s+"([^"]+)\")");
  for (const char* top : {"platform", "sports", "tools"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      if (!e.is_regular_file()) continue;
      std::string ext = e.path().extension();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream f(e.path());
      std::string text;
      std::smatch m;
      while (std::getline(f, text)) {
        if (std::regex_search(text, m, line)) {
          all.push_back({fs::relative(e.path(), root).string(), m[1]});
        }
      }
    }
  }
  return all;
}

// room(path): where a file stands: "platform", "core", "feed", ..., "top" for the files directly
// in sports/, "tool:NAME" for a tool.
std::string room(const std::string& path) {
  fs::path p(path);
  auto it = p.begin();
  std::string first = it->string();
  if (first == "platform") return "platform";
  if (first == "tools") return "tool:" + (++it)->string();
  if (first == "sports") {
    fs::path rest = p.lexically_relative("sports");
    return std::distance(rest.begin(), rest.end()) == 1 ? "top" : rest.begin()->string();
  }
  return first;
}

// allowed(from, to): the include keeps the rules.
bool allowed(const std::string& from, const std::string& to) {
  const std::string a = room(from), b = room(to);
  if (b == "platform") return true;
  if (a == "platform") return false;
  if (a.rfind("tool:", 0) == 0) return a == b;
  if (a == "top") return true;
  if (a == "core") return b == "core";
  if (b == "core" || a == b) return true;
  if (fs::path(from).stem() == "dispatch" && b == "stories") return true;
  if (a == "console" && to == "sports/odds/slots.h") return true;
  return false;
}

TEST(Layers, EveryIncludeGoesDownOrAcross) {
  std::vector<Include> all = includes();
  ASSERT_GT(all.size(), 50u);
  for (const Include& i : all) {
    EXPECT_TRUE(allowed(i.from, i.to)) << i.from << " includes " << i.to;
  }
}

TEST(Layers, NoModuleIncludesItselfBack) {
  // A module is a header and its source: sports/core/game.h and game.cpp are one.
  auto module = [](const std::string& path) {
    return (fs::path(path).parent_path() / fs::path(path).stem()).string();
  };
  std::map<std::string, std::set<std::string>> edges;
  for (const Include& i : includes()) {
    std::string a = module(i.from), b = module(i.to);
    if (a != b) edges[a].insert(b);
  }
  // Depth-first search for a road back; the cycle found is named.
  std::map<std::string, int> state;  // 0 new, 1 on the road, 2 done
  std::vector<std::string> road;
  std::string cycle;
  std::function<void(const std::string&)> visit = [&](const std::string& m) {
    state[m] = 1;
    road.push_back(m);
    for (const std::string& n : edges[m]) {
      if (!cycle.empty()) break;
      if (state[n] == 1) {
        for (auto it = std::find(road.begin(), road.end(), n); it != road.end(); ++it) {
          cycle += *it + " -> ";
        }
        cycle += n;
      } else if (state[n] == 0) {
        visit(n);
      }
    }
    road.pop_back();
    state[m] = 2;
  };
  for (const auto& [m, to] : edges) {
    if (state[m] == 0 && cycle.empty()) visit(m);
  }
  EXPECT_EQ(cycle, "");
}

}  // namespace
