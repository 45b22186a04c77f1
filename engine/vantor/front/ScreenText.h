#pragma once
// The active UI tree under "Canvas/UIRoot" as lines of text: what the terminal front draws
// and what a headless script's `show` prints.
//
// Each active child of the UI root that has an Image, a CanvasGroup or an active child is a
// panel, drawn in a frame titled with its name; other children are laid out unframed. The
// canvas's other children (the simulated adverts) follow as panels of their own, over the rest. Inside a
// panel every visible element is one item: a text's contents, an image's sprite label, a
// slider as a bar "[#####.....]", a toggle as "[x] label" / "[ ] label", an input field's
// text in brackets and a button as "(a) label". Buttons and toggles get hot keys: "1"-"9"
// then "a"-"z" in tree order, skipping the keys the front keeps for itself; one that is
// shown but not interactable keeps its key (so the keys after it do not shift while it is
// off) and is drawn "(-) label".
//
// Items are placed top to bottom by the centre of their rect, items on one height side by
// side left to right, each at a column proportional to its left edge inside the panel.
// Hidden things are left out: inactive nodes, disabled graphics, graphics shown with no
// alpha (their colour or a canvas group above), and items whose centre a mask above does
// not hold (the rows of a scroll list out of view).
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
};

struct HotKey {
  char key = 0;
  // Path from the scene root, as World::FindActive and the drivers take it.
  std::string path;
  std::string label;
  bool interactable = true;
  Ref<Node> node;
};

struct ScreenTextFrame {
  std::vector<std::string> lines;
  std::vector<HotKey> hotKeys;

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
