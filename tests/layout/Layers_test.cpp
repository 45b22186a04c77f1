// The source folders stack in layers, and every #include points down them. The table below is
// the one the README's Layout section describes; a new folder must be added to it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What each folder under src/ may include besides itself and the engine.
const std::map<std::string, std::set<std::string>>& Allowed() {
  static const std::map<std::string, std::set<std::string>> allowed = {
      {"foundation", {}},
      {"framework", {"foundation"}},
      {"uitoolkit", {"framework", "foundation"}},
      {"player", {"uitoolkit", "framework", "foundation"}},
      {"shell", {"player", "uitoolkit", "framework", "foundation"}},
      {"slots", {"shell", "player", "uitoolkit", "framework", "foundation"}},
      {"bingo", {"shell", "player", "uitoolkit", "framework", "foundation"}},
      {"poker", {"shell", "player", "uitoolkit", "framework", "foundation"}},
  };
  return allowed;
}

struct Include {
  std::string file;
  int line = 0;
  std::string target;  // first folder of the included path
  std::string text;
};

std::vector<Include> QuotedIncludes(const fs::path& root) {
  static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp" && ext != ".hpp") continue;
    std::ifstream in(entry.path());
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(text, m, quoted)) continue;
      const std::string path = m[1].str();
      const auto slash = path.find('/');
      out.push_back({fs::relative(entry.path(), root.parent_path()).string(), number,
                     slash == std::string::npos ? std::string() : path.substr(0, slash), text});
    }
  }
  return out;
}

std::string FirstFolder(const std::string& relative) {
  // "src/shell/X.cpp" -> "shell"
  const auto a = relative.find('/');
  const auto b = relative.find('/', a + 1);
  return relative.substr(a + 1, b - a - 1);
}

// One line per include of `src` that runs upward (or from a folder the table does not know).
std::vector<std::string> UpwardIncludes(const fs::path& src) {
  std::vector<std::string> upward;
  for (const Include& inc : QuotedIncludes(src)) {
    const std::string layer = FirstFolder(inc.file);
    const auto rule = Allowed().find(layer);
    if (rule == Allowed().end()) {
      upward.push_back(inc.file + ": the folder \"" + layer + "\" has no place in the layer table");
      continue;
    }
    if (inc.target.empty() || inc.target == layer || inc.target == "vantor") continue;
    if (!rule->second.count(inc.target)) {
      upward.push_back(inc.file + ":" + std::to_string(inc.line) + ": " + layer + " may not use " + inc.target +
                       " (" + inc.text + ")");
    }
  }
  return upward;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(LayersTest, EveryIncludeUnderSrcPointsDown) {
  const std::vector<std::string> upward = UpwardIncludes(fs::path(TARNWICK_SOURCE_DIR) / "src");
  EXPECT_TRUE(upward.empty()) << Lines(upward);
}

TEST(LayersTest, TheEngineIncludesNothingOfTheGame) {
  std::vector<std::string> found;
  for (const Include& inc : QuotedIncludes(fs::path(TARNWICK_SOURCE_DIR) / "engine")) {
    if (inc.target != "vantor") found.push_back(inc.file + ":" + std::to_string(inc.line) + ": " + inc.text);
  }
  EXPECT_TRUE(found.empty()) << Lines(found);
}

// The check itself, on a small tree: an upward include is named with its file and line, a
// downward one and a system header pass, and an unknown folder is reported.
TEST(LayersTest, AnUpwardIncludeIsNamedWithItsFileAndLine) {
  const fs::path root = fs::temp_directory_path() / ("tarnwick-layers-" + std::to_string(::getpid())) / "src";
  fs::create_directories(root / "player");
  fs::create_directories(root / "extras");
  std::ofstream(root / "player" / "A.cpp") << "#include <vector>\n#include \"framework/B.h\"\n"
                                              "#include \"shell/C.h\"\n";
  std::ofstream(root / "extras" / "D.h") << "#include \"foundation/E.h\"\n";
  std::vector<std::string> upward = UpwardIncludes(root);
  std::sort(upward.begin(), upward.end());
  EXPECT_EQ(upward, (std::vector<std::string>{
                        "src/extras/D.h: the folder \"extras\" has no place in the layer table",
                        "src/player/A.cpp:3: player may not use shell (#include \"shell/C.h\")"}));
  fs::remove_all(root.parent_path());
}

}  // namespace
