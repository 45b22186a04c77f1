#pragma once
// A pay line: one row per reel, bound to the engine's live cells, so the line always shows the
// current board without being told.
#include <utility>
#include <vector>

#include "slots/core/SlotsCoreTypes.h"

namespace SlotsGame::Core {

template <class RI>
class ISlotsPayLine {
 public:
  virtual ~ISlotsPayLine() = default;
  virtual int Id() const = 0;
  // Entry i: the visible row the line crosses on reel i.
  virtual const std::vector<int>& Line() const = 0;
  // The bound cells, reel 0 first (empty until SetItems).
  virtual const CellList<RI>& Items() const = 0;
  virtual void SetItems(ISlotsEngine<RI>* engine) = 0;
};

template <class RI>
class SlotsPayLine : public ISlotsPayLine<RI> {
 public:
  SlotsPayLine(int id, std::vector<int> line) : id_(id), line_(std::move(line)) {}

  int Id() const override { return id_; }
  const std::vector<int>& Line() const override { return line_; }
  const CellList<RI>& Items() const override { return items_; }
  // The engine the line was bound to (not owned: the engine owns its lines).
  ISlotsEngine<RI>* Engine() const { return engine_; }

  // Appends the engine's cell of (reel i, row Line[i]) for every reel i; a row off the board
  // appends a missing cell. Binding twice appends every cell twice. No engine: nothing.
  void SetItems(ISlotsEngine<RI>* engine) override {
    if (!engine) return;
    engine_ = engine;
    for (size_t i = 0; i < line_.size(); ++i)
      items_.push_back(engine->GetItem(static_cast<int>(i), line_[i]));
  }

 private:
  int id_;
  std::vector<int> line_;
  CellList<RI> items_;
  ISlotsEngine<RI>* engine_ = nullptr;
};

}  // namespace SlotsGame::Core
