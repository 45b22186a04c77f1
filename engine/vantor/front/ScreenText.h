#pragma once
// The active UI tree under "Canvas/UIRoot" as lines of text: what the terminal front draws
// and what a headless script's `show` prints.
//
// Each active child of the UI root that has an Image, a CanvasGroup or an active child is a
// panel, drawn in a frame titled with its PanelTitle (an untitled frame without one); a child
// with neither a picture nor a canvas group of its own is a layer (the tip layer), and each of
// its shown children is a panel of its own. A panel with nothing to show draws no frame;
// other children are laid out unframed. The canvas's other children (the simulated adverts)
// follow as panels of their own, over the rest. Inside a panel every visible element is one
// item: a text's contents, an image's sprite label (a picture with no label shows nothing), a
// slider as a bar "[#####.....]", a toggle as "[x] label" / "[ ] label", an input field's text
// in brackets, a button as "(a) label" and a CellGrid as a boxed grid of its cells.
//
// Hot keys: "1"-"9" then "a"-"z", skipping the keys the front keeps for itself. A control that
// has a key keeps it while its panel is open (with a HotKeyBook kept from one render to the
// next); new controls take the lowest free keys, panel by panel from the topmost down, in
// tree order inside a panel. A control shown but not interactable, or covered at its centre
// by something else that takes the press (a pop-up over its panel), is drawn "(-) label" and
// keeps its key.
//
// Deterministic: the same tree gives the same text, byte for byte.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vantor/core/Node.h"
#include "vantor/core/Object.h"

namespace vantor {

class World;

struct ScreenTextOptions {
  // Columns of every line (at least 20).
  int width = 80;
  // Rows at most; 0 is as many as the tree needs. When the tree needs more, the panels
  // lowest in the tree (the ones the later panels cover) fold to one line first, then the
  // text is cut with a last line saying how many lines were left out.
  int height = 0;
  // Keys the front uses for itself; no hot key takes them.
  std::string reservedKeys;
  // Keys kept from the last render; null hands keys out afresh.
  class HotKeyBook* keyBook = nullptr;
};

// The keys handed out so far: one a control, kept while the control's panel is open.
class HotKeyBook {
 public:
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  friend class ScreenText;
  struct Entry {
    char key = 0;
    Ref<Node> control;
    Ref<Node> panel;
    uint64_t lastShown = 0;
  };
  std::vector<Entry> entries_;
  uint64_t renders_ = 0;
};

struct HotKey {
  char key = 0;
  // Path from the scene root, as World::FindActive and the drivers take it.
  std::string path;
  std::string label;
  // False when the control is off or covered: its key does nothing now.
  bool interactable = true;
  Ref<Node> node;
};

struct ScreenTextFrame {
  std::vector<std::string> lines;
  std::vector<HotKey> hotKeys;
  // The titled panels drawn, bottom first, as (node id, title): what changes when a panel
  // opens or closes.
  std::vector<std::pair<uint64_t, std::string>> panels;

  // The lines, each ended by "\n".
  std::string Text() const;
  // The hot key for `key`, or null.
  const HotKey* Find(char key) const;
};

class ScreenText {
 public:
  // Renders the UI root of `world` (the current world when null). Without a UI root the
  // frame says so in one line.
  static ScreenTextFrame Render(World* world, const ScreenTextOptions& options = {});

  // The hot keys in the order they are handed out, without the reserved ones.
  static std::string HotKeyOrder(std::string_view reservedKeys);

  // Text made safe and flat for a terminal: invalid UTF-8 and control characters (C0, DEL,
  // C1) become "?", tabs become spaces, line breaks are kept only when `keepNewlines`.
  static std::string Sanitize(std::string_view text, bool keepNewlines = false);
  // Removes the rich-text tags the UI understands (<b>, <i>, <color=...>, <size=...>,
  // <material=...>, <quad ...> and their closing forms); other text in angle brackets stays.
  static std::string StripRichText(std::string_view text);
  // Terminal columns of sanitized UTF-8 text: wide (East Asian) characters take two,
  // combining marks none.
  static int DisplayWidth(std::string_view text);
  // The longest prefix of `text` that fits in `columns`.
  static std::string Fit(std::string_view text, int columns);
};

}  // namespace vantor
