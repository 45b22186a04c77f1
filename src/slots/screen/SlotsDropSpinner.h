#pragma once
// A reel that cascades instead of turning: its cells fall out of the window one after another
// (bottom first) and fall back in carrying the new rows. After some cells have been taken
// away (RemoveItemByPos), the rest can close ranks on the bottom rows (DropDownBottom) while
// new cells fall into the empty top rows (DoFull). It keeps the reel spinner's pool, binder
// and cell records; everything falls down along the y axis of a vertical strip.
//
// Rows: once a result is built a cell's posIndex is its row counted from the top
// (0 .. RowCount - 1); -1 marks a cell with no row.
//
// Each cell has at most one fall running: a new fall of a cell (or a rebuild of the stack)
// replaces the one it had, so two falls never fight over a cell's position. A new cascade
// turn replaces the running one.
#include <cstdint>
#include <string>
#include <vector>

#include "slots/screen/SlotReelSpinner.h"
#include "vantor/tween/Tween.h"

namespace SlotsGame::Commom {

class SlotsDropSpinner : public SlotReelSpinner {
 public:
  // Seconds between the starts of two neighbouring cells' falls.
  float MoveDealy = 0.05f;
  // The pause between the falls out and the rebuild of the stack, beyond the last fall.
  static constexpr float kRebuildPause = 0.2f;

  // Makes every child of the container a cell (creating children up to RowCount first),
  // with no row yet, laid out from the window's top edge.
  void CreateItems(int64_t startIndex) override;
  // Only ends the reel's spinning: no stop strip, no landing.
  void StopSpin(float acceleratTime) override;

  // One cascade turn of useTIme seconds of falling: the cells fall out of the window, get
  // the rows 0 .. n - 1 stacked above it and fall back in.
  void DropSpin(float useTIme);
  // Every cell falls by distance in time seconds (ease InCubic), the bottom one first and
  // each next one delay seconds later.
  void MoveDistance(float distance, float time, float delay);
  // Gives the cells (at least RowCount of them) the rows 0 .. n - 1 and stacks them edge to
  // edge above the window.
  void BuildResult();
  // The present cells close ranks on the bottom rows in useTime seconds; returns their count.
  int DropDownBottom(float useTime);
  // Fills the rows above the present cells with new cells falling in from above the window.
  void DoFull(float useTime);

  std::string ReelClassName() const override { return "SlotsDropSpinner"; }
  void OnDestroy() override;

  // Registers the component for panel templates (with the reel spinner's fields).
  static void RegisterType();

 protected:
  // A spare node that is not one of this reel's cells.
  vantor::Node* GetItemFromPool() override;

 private:
  struct Fall {
    vantor::Ref<vantor::Node> node;
    vantor::Tweener tween;
  };
  // Moves the node's local y to endY in time seconds after delay seconds; InCubic, or the
  // tweening library's default ease.
  void StartFall(vantor::Node* node, float endY, float time, float delay, bool inCubic);
  void KillFall(const vantor::Node* node);
  void KillAllFalls();
  bool IsCell(const vantor::Node* node) const;

  std::vector<Fall> falls_;
  vantor::Sequence cascade_;
};

}  // namespace SlotsGame::Commom
