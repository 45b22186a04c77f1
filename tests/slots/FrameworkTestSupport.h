#pragma once
// Helpers of the slot framework's tests: symbols by name, boards filled from text, scripted
// random draws and a log capture.
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/Util.h"
#include "slots/core/MatchItem.h"
#include "slots/core/ReelItem.h"
#include "slots/core/SlotsEngine.h"
#include "vantor/core/Debug.h"
#include "vantor/platform/Random.h"

namespace slots_test {

using SlotsGame::Core::CellPtr;
using SlotsGame::Core::GroupMask;
using SlotsGame::Core::MatchItem;
using SlotsGame::Core::ReelItem;
using SlotsGame::Core::ReelItemType;
using SlotsGame::Core::SlotsEngine;
using SlotsGame::Core::WildMask;
using Symbol = std::shared_ptr<ReelItem>;

// A symbol as the machine base makes them: wild for the ids 100 to 109, default masks.
inline Symbol Sym(ReelItemType id) {
  int v = static_cast<int>(id);
  return std::make_shared<ReelItem>(id, v >= 100 && v <= 109);
}
inline Symbol Sym(const std::string& name) {
  return Sym(*SlotsGame::Core::ParseEnum<ReelItemType>(name));
}

// An engine of the given reels (each a list of symbol names, row 0 first; "-" for a cell
// without a symbol) with every cell slot filled.
inline std::shared_ptr<SlotsEngine<ReelItem>> Board(const std::vector<std::vector<std::string>>& reels) {
  std::vector<int> rows;
  for (const auto& r : reels) rows.push_back(static_cast<int>(r.size()));
  auto engine = std::make_shared<SlotsEngine<ReelItem>>(rows);
  for (size_t r = 0; r < reels.size(); ++r) {
    for (size_t i = 0; i < reels[r].size(); ++i) {
      auto cell = std::make_shared<MatchItem<ReelItem>>();
      if (reels[r][i] != "-") cell->SetId(Sym(reels[r][i]));
      engine->SetItem(static_cast<int>(r), static_cast<int>(i), cell);
    }
  }
  return engine;
}

// The symbol keys of cells, joined by ",", "-" for a missing cell or symbol.
template <class Cells>
std::string Keys(const Cells& cells) {
  std::string out;
  for (const auto& c : cells) {
    if (!out.empty()) out += ",";
    out += c && c->Id() ? c->Id()->GetStringKey() : "-";
  }
  return out;
}

// Integer draws answered from a script (the reel stops); each draw's range is recorded.
class ScriptedRandom {
 public:
  explicit ScriptedRandom(std::deque<int> answers) : answers_(std::move(answers)) {
    vantor::Random::SetSource([this](int min, int max) {
      ranges.emplace_back(min, max);
      if (answers_.empty()) return min;
      int v = answers_.front();
      answers_.pop_front();
      return v;
    });
  }
  ~ScriptedRandom() { vantor::Random::ResetSource(); }
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;

  std::vector<std::pair<int, int>> ranges;

 private:
  std::deque<int> answers_;
};

// Every console line at every level while alive, stderr muted.
class LogCapture {
 public:
  LogCapture() : saved_(CFramework::Util::LogLevel()) {
    CFramework::Util::LogLevel() = CFramework::MyLogLevel::Log;
    vantor::Debug::SetEchoToStderr(false);
    token_ =
        vantor::Debug::AddListener([this](const std::string& msg, const std::string&, vantor::LogType type) {
          lines.push_back({msg, type});
        });
  }
  ~LogCapture() {
    vantor::Debug::RemoveListener(token_);
    vantor::Debug::SetEchoToStderr(true);
    CFramework::Util::LogLevel() = saved_;
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool Has(vantor::LogType type, const std::string& part) const {
    for (const auto& l : lines) {
      if (l.type == type && l.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  int Count(vantor::LogType type) const {
    int n = 0;
    for (const auto& l : lines) n += l.type == type ? 1 : 0;
    return n;
  }

  struct Line {
    std::string text;
    vantor::LogType type;
  };
  std::vector<Line> lines;

 private:
  CFramework::MyLogLevel saved_;
  int token_ = 0;
};

}  // namespace slots_test
