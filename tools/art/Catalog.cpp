/*
 * Turns a tree of picture description files into a sorted list of pictures, then picks a drawing
 * for each by its path, name and label. ReadCatalog has to run first: DrawPicture takes a Picture
 * from its list and uses the catalog's machine map, so that a lobby icon gets the theme of the
 * machine it stands for. Path prefixes choose between machine sheets, lobby icons, pay lines, win
 * words and common pictures, with the symbol drawings tried by label after those. A sprite that
 * none of them knows is cleared and gets a labelled tile.
 */
#include "Catalog.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Icons.h"
#include "Machines.h"
#include "Paint.h"
#include "Symbols.h"

namespace art {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSheetSuffix = ".sheet.json";
constexpr const char* kSpriteSuffix = ".sprite.json";
constexpr const char* kMachineSheets = "Quillmoor/Sprite/Level/";
constexpr const char* kMachineSuffix = " machine";

// The comparison is strict, so a string that is nothing but the suffix does not match, and cutting
// the suffix off a match leaves at least one character.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Leaf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Joins all the digits of the string into one number and skips everything else: "vip_12" gives 12,
// "a1b2" also gives 12, and a string without digits gives 0.
int Digits(const std::string& s) {
  int n = 0;
  for (char c : s)
    if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
  return n;
}

// Takes [w, h] or {"x": w, "y": h}. Fractions are cut off, so 64.9 becomes 64 and 0.5 becomes 0,
// which the range check rejects. A missing x or y counts as 0 and is rejected the same way.
bool ReadSize(const nlohmann::json& j, int& w, int& h) {
  if (j.is_array() && j.size() >= 2 && j[0].is_number() && j[1].is_number()) {
    w = static_cast<int>(j[0].get<double>());
    h = static_cast<int>(j[1].get<double>());
  } else if (j.is_object()) {
    w = static_cast<int>(j.value("x", 0.0));
    h = static_cast<int>(j.value("y", 0.0));
  } else {
    return false;
  }
  // The loader's sizes are whole pixels; a picture over 8192 is a typo, not art.
  return w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

std::string MachineName(const std::string& label) {
  return EndsWith(label, kMachineSuffix) ? label.substr(0, label.size() - std::string(kMachineSuffix).size())
                                         : label;
}

// "BAR 3 (tall, top)" -> base "BAR 3", piece "top".
bool SplitTall(const std::string& label, std::string& base, std::string& piece) {
  // The marker is 8 characters long. For "BAR 3 (tall, top)", 17 characters, open is 5, so the
  // piece starts at 13 and has 17 - 5 - 9 = 3 characters. An empty label finds no marker and
  // returns before back() is reached.
  const size_t open = label.find(" (tall, ");
  if (open == std::string::npos || label.back() != ')') return false;
  base = label.substr(0, open);
  piece = label.substr(open + 8, label.size() - open - 9);
  return true;
}

void DrawTile(cairo_t* cr, double w, double h, const std::string& label) {
  DrawPanel(cr, w, h, Hex("#4A4A6A"), Hex("#22223A"), Hex("#B0B0C8"));
  TextStyle t;
  t.outline = Hex("#000000");
  t.outlineWidth = 0.04;
  FittedText(cr, label, w / 2, h / 2, w * 0.8, h * 0.4, t);
}

// The theme needs both the sheet's file name and the machine's readable name. The latter comes
// from whichever label of the sheet ends in " machine", the last one if there are several, and
// falls back to the file name.
bool DrawMachinePicture(cairo_t* cr, const Picture& p, double w, double h) {
  const std::string key = Leaf(p.stem);
  std::string name = key;
  for (const std::string& l : p.sheetLabels)
    if (EndsWith(l, kMachineSuffix)) name = MachineName(l);
  const MachineTheme theme = ThemeFor(key, name);
  if (p.name == "map_bg") {
    DrawMachineBackground(cr, w, h, theme);
    return true;
  }
  if (p.name == "map_payouts") {
    DrawPayTableGround(cr, w, h, theme);
    return true;
  }
  std::string base, piece;
  if (SplitTall(p.label, base, piece)) {
    // A piece cannot tell by itself how tall its symbol is, so the sheet's labels are searched for
    // a middle piece: with one the symbol spans three cells, without one two.
    const bool hasMiddle = std::find(p.sheetLabels.begin(), p.sheetLabels.end(), base + " (tall, middle)") !=
                           p.sheetLabels.end();
    const int pieces = hasMiddle ? 3 : 2;
    const int index = piece == "top" ? 0 : piece == "middle" ? 1 : pieces - 1;
    // The whole tall symbol is drawn over `pieces` cells; this picture is one of them.
    cairo_save(cr);
    // Shifting up by whole cells brings the wanted piece onto the surface. The bottom of three
    // with h = 100 has index 2, so a 300 high symbol moves up by 200 and its last 100 show.
    cairo_translate(cr, 0, -index * h);
    const bool known = DrawSymbolByLabel(cr, w, h * pieces, base);
    cairo_restore(cr);
    return known;
  }
  return DrawSymbolByLabel(cr, w, h, p.label);
}

bool DrawCommonPicture(cairo_t* cr, const std::string& key, double w, double h) {
  using Fn = void (*)(cairo_t*, double, double);
  // Built once, on the first call. The lambdas capture nothing, so they convert to plain function
  // pointers and can supply the extra colours, titles or direction that the shared signature has
  // no room for.
  static const std::map<std::string, Fn> kTipUi = {
      {"coin", DrawCoin},
      {"diamon", DrawDiamond},
      {"xp", DrawXp},
      {"power", DrawPower},
      {"mask", DrawShade},
      {"loading", DrawLoading},
      {"box", [](cairo_t* c, double pw,
                 double ph) { DrawPanel(c, pw, ph, Hex("#4A2A86"), Hex("#1E0F3D"), Hex("#F7C531")); }},
      {"button_yes", [](cairo_t* c, double pw, double ph) { DrawButton(c, pw, ph, Hex("#35B52A")); }},
      {"button_no", [](cairo_t* c, double pw, double ph) { DrawButton(c, pw, ph, Hex("#D8343A")); }},
      {"close", DrawClose},
      {"hand_right", [](cairo_t* c, double pw, double ph) { DrawHand(c, pw, ph, true); }},
      {"hand_left", [](cairo_t* c, double pw, double ph) { DrawHand(c, pw, ph, false); }},
      {"cloud", DrawClouds},
      {"title_big", [](cairo_t* c, double pw, double ph) { DrawWinTitle(c, pw, ph, "BIG WIN", 0); }},
      {"title_super", [](cairo_t* c, double pw, double ph) { DrawWinTitle(c, pw, ph, "HUGE WIN", 1); }},
      {"title_mega", [](cairo_t* c, double pw, double ph) { DrawWinTitle(c, pw, ph, "EPIC WIN", 2); }},
      {"count_bg", DrawCounter},
  };
  if (StartsWith(key, "CommonAssets/Sprite/TipUI/")) {
    auto it = kTipUi.find(Leaf(key));
    // An unlisted name is not an error here: false lets DrawPicture go on to the symbol drawings.
    if (it == kTipUi.end()) return false;
    it->second(cr, w, h);
    return true;
  }
  if (key == "CommonAssets/Sprite/DailyBouns/day_off" || key == "CommonAssets/Sprite/DailyBouns/day_on") {
    DrawGift(cr, w, h, EndsWith(key, "day_on"));
    return true;
  }
  if (StartsWith(key, "CommonAssets/Sprite/HeadPic/")) {
    DrawFace(cr, w, h, Digits(Leaf(key)));
    return true;
  }
  if (StartsWith(key, "CommonAssets/Sprite/Vip/vip_")) {
    DrawVipBadge(cr, w, h, Digits(Leaf(key)));
    return true;
  }
  return false;
}

}  // namespace

// The result is reset first, and reading stops at the first bad file. After a false return `out`
// may hold the pictures read up to then, so it is complete only on true.
bool ReadCatalog(const fs::path& resources, Catalog& out, std::string& error) {
  out = {};
  std::error_code ec;
  if (!fs::is_directory(resources, ec)) {
    error = "no resource folder " + resources.string();
    return false;
  }
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(resources, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string rel = fs::relative(it->path(), resources, ec).generic_string();
    if (EndsWith(rel, kSheetSuffix) || EndsWith(rel, kSpriteSuffix)) files.push_back(rel);
  }
  // A failed walk ends the loop just as a finished one does; the error code is what tells them
  // apart.
  if (ec) {
    error = "cannot list " + resources.string() + ": " + ec.message();
    return false;
  }
  // Directory iteration has no guaranteed order. Sorting makes the list, and which file's error is
  // reported first, the same on each run.
  std::sort(files.begin(), files.end());
  for (const std::string& rel : files) {
    std::ifstream in(resources / rel, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value, which is tested below
    // together with a stream that failed to open.
    nlohmann::json j = nlohmann::json::parse(bytes.str(), nullptr, false);
    if (!in || j.is_discarded() || !j.is_object()) {
      error = rel + ": not a readable picture file";
      return false;
    }
    const bool sheet = EndsWith(rel, kSheetSuffix);
    const std::string stem =
        rel.substr(0, rel.size() - std::string(sheet ? kSheetSuffix : kSpriteSuffix).size());
    // Serves both kinds of file: `e` is one entry of a sheet or the whole object of a single
    // sprite. A picture joins the list only after its size and name have passed.
    auto add = [&](const nlohmann::json& e, const std::string& name, std::vector<std::string> labels) {
      Picture p;
      p.source = rel;
      p.stem = stem;
      p.inSheet = sheet;
      p.name = name;
      p.label = e.contains("label") && e["label"].is_string() ? e["label"].get<std::string>() : name;
      // The same names the sprite loader and the picture lookup use.
      p.output = sheet ? stem + "/" + name + ".png" : stem + ".png";
      p.sheetLabels = std::move(labels);
      if (!e.contains("size") || !ReadSize(e["size"], p.width, p.height)) {
        error = rel + ": sprite '" + name + "' has no usable size";
        return false;
      }
      // The name becomes the last part of the output path, so a slash or a dot name would put the
      // PNG somewhere other than its sheet's folder.
      if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        error = rel + ": sprite name '" + name + "' cannot name a file";
        return false;
      }
      out.pictures.push_back(std::move(p));
      return true;
    };
    if (sheet) {
      if (!j.contains("sprites") || !j["sprites"].is_array()) {
        error = rel + ": a sheet without a sprite list";
        return false;
      }
      // All labels are gathered before the first picture is added, because a tall piece must also
      // see the pieces listed after it. Each picture gets a copy of the whole list, its own label
      // included.
      std::vector<std::string> labels;
      for (const auto& e : j["sprites"])
        if (e.is_object() && e.contains("label") && e["label"].is_string()) labels.push_back(e["label"]);
      for (const auto& e : j["sprites"]) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
          error = rel + ": a sprite without a name";
          return false;
        }
        if (!add(e, e["name"].get<std::string>(), labels)) return false;
        // back() is the picture just added. If two sheets give the same machine name, the later
        // path replaces the earlier.
        if (StartsWith(rel, kMachineSheets) && out.pictures.back().name == "map_bg")
          out.machineByName[MachineName(out.pictures.back().label)] = Leaf(stem);
      }
    } else if (!add(j, Leaf(stem), {})) {
      return false;
    }
  }
  return true;
}

bool DrawPicture(cairo_t* cr, const Picture& p, const Catalog& catalog) {
  const double w = p.width, h = p.height;
  // The same path as the output file without ".png", so the prefixes below work for sheet sprites
  // and single sprites alike.
  const std::string key = p.inSheet ? p.stem + "/" + p.name : p.stem;
  bool known = false;
  if (StartsWith(p.stem, kMachineSheets)) {
    known = DrawMachinePicture(cr, p, w, h);
  } else if (StartsWith(key, "Quillmoor/Sprite/LevelMap/")) {
    const std::string name = MachineName(p.label);
    // The icon knows its machine by readable name, while themes are looked up with the sheet's
    // name as well; the map bridges the two. Without an entry the readable name serves as both.
    auto it = catalog.machineByName.find(name);
    DrawLobbyIcon(cr, w, h, ThemeFor(it == catalog.machineByName.end() ? name : it->second, name));
    known = true;
  } else if (StartsWith(key, "Quillmoor/Sprite/Common/WinLine/")) {
    DrawPayLine(cr, w, h, Digits(p.name));
    known = true;
  } else if (key == "Quillmoor/Sprite/Common/Blank" || key == "Quillmoor/Sprite/WinTip/txt_none") {
    // An empty reel cell, and the win tip of no win: nothing to show.
    known = true;
  } else if (StartsWith(key, "Quillmoor/Sprite/WinTip/")) {
    DrawWinWords(cr, w, h, p.label);
    known = true;
  } else {
    // The symbol drawing is tried only when the common pictures do not know the key.
    known = DrawCommonPicture(cr, key, w, h) || DrawSymbolByLabel(cr, w, h, p.label);
  }
  if (!known) {
    // The CLEAR operator wipes whatever the attempts left, so the tile starts on a transparent
    // surface. The restore brings the normal operator back before the tile is drawn.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    DrawTile(cr, w, h, p.label);
  }
  return known;
}

}  // namespace art
