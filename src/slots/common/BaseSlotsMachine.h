#pragma once
// A machine configured from its workbook "SlotLevelConfig_" + id: the vertical sheet
// "MachineConfig" ("Reels" the row count of each reel, "BetList" the line bets, "ReeItems" the
// symbols), the pay lines of "SlotsPayLine" and the pay table of "LineWinConfigs". It evaluates
// with a LineMatcher.
//
// Bad configuration is reported when the machine loads (Util::LogError) and the faulty part is
// left out; nothing waits for the first spin to fail.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/Util.h"
#include "slots/common/IMachineConfigSource.h"
#include "slots/common/MachineConfigReader.h"
#include "slots/core/LineMatcher.h"
#include "slots/core/MatchItem.h"
#include "slots/core/PayTableSheets.h"
#include "slots/core/SlotsCoreTools.h"
#include "slots/core/SlotsEngine.h"
#include "slots/core/SlotsMachine.h"

namespace SlotsGame::Commom {

template <class RI>
class BaseSlotsMachine : public Core::SlotsMachine<RI> {
 public:
  using Symbol = Core::SymbolPtr<RI>;

  static constexpr const char* kMachineConfigSheet = "MachineConfig";

  // Reads through the given source, or through IMachineConfigSource::Default() when none.
  explicit BaseSlotsMachine(std::string id, std::shared_ptr<IMachineConfigSource> source = nullptr)
      : Core::SlotsMachine<RI>(std::move(id)), source_(std::move(source)) {}

  virtual std::string ConfigPrefix() const { return "SlotLevelConfig_"; }
  // The workbook's name.
  virtual std::string configFile() const { return ConfigPrefix() + this->Id(); }

  void ReadConfigs() override {
    auto source = ConfigSource();
    if (!source) {
      CFramework::Util::LogError("Machine " + this->Id() + ": no configuration source");
      this->SetMachineConfigs(std::nullopt);
      return;
    }
    this->SetMachineConfigs(source->GetVertTableData(configFile(), kMachineConfigSheet));
    if (!this->MachineConfigs())
      CFramework::Util::LogError(configFile() + ": sheet " + kMachineConfigSheet + " cannot be read");
  }

  // An engine of plain reels from "Reels" (none without it), every cell slot filled with an
  // empty cell that knows its reel and row.
  void InitEngine() override {
    std::string error;
    auto reels = MachineConfigReader::GetReels(this->MachineConfigs(), &error);
    if (!error.empty()) CFramework::Util::LogError(configFile() + ": " + error);
    auto engine = std::make_shared<Core::SlotsEngine<RI>>(reels ? *reels : std::vector<int>{});
    this->SetEngine(engine);
    Core::SlotsCoreTools::Foreach<RI>(engine.get(), [&](int reel, int row, const Core::CellPtr<RI>&) {
      engine->SetItem(reel, row, std::make_shared<Core::MatchItem<RI>>());
    });
  }

  // The symbols of "ReeItems", each entry cut at its first "|", cached under their keys (the
  // first entry of a key wins).
  void CacheReelItems() override {
    std::string text = MachineConfigReader::GetSample(this->MachineConfigs(), "ReeItems");
    auto maker = [this](const std::string& key) -> std::shared_ptr<Core::ReelItem> {
      return GetCustomReelItem(key);
    };
    for (const std::string& entry : MachineConfigReader::GetArrayString(text, ',', '|')) {
      std::shared_ptr<Core::ReelItem> parsed = ParseReelItem(entry, maker);
      if (!parsed) continue;
      std::string key = parsed->GetStringKey();
      Symbol symbol = std::dynamic_pointer_cast<RI>(parsed);
      if (!symbol)
        CFramework::Util::LogWarning(configFile() + ": symbol " + key + " is not of this machine's kind");
      this->MutableItemCaches().TryAdd(key, symbol);
    }
    this->RebuildRandomList();
  }

  void AddMatchTypes() override {
    auto source = ConfigSource();
    auto rows = source ? source->GetLineWinRows(configFile()) : std::nullopt;
    if (!rows || !this->Engine()) return;
    this->Engine()->AddMatchTypes(Core::PayTableSheets::ToMatchTypes<RI>(
        *rows, [this](const std::string& key) { return this->GetReelItem(key); }));
  }

  // The pay lines of "SlotsPayLine"; a line crossing a row that is not on the board is
  // reported and left out.
  void AddPayLines() override {
    auto source = ConfigSource();
    auto rows = source ? source->GetPayLineRows(configFile()) : std::nullopt;
    const auto& engine = this->Engine();
    if (!rows || !engine) return;
    std::vector<Core::PayLinePtr<RI>> lines;
    for (auto& line : Core::PayTableSheets::ToPayLines<RI>(*rows)) {
      if (OnBoard(*line)) {
        lines.push_back(std::move(line));
      } else {
        CFramework::Util::LogError(configFile() + ": pay line " + std::to_string(line->Id()) +
                                   " crosses a row that is not on the board");
      }
    }
    engine->AddPayLines(lines);
  }

  void AddMachter() override {
    if (this->Engine()) this->Engine()->AddMatcher(std::make_shared<Core::LineMatcher<RI>>());
  }

  // The cached symbol under key; a warning and none when there is none.
  virtual Symbol GetCustomReelItem(const std::string& key) const {
    Symbol symbol = this->GetReelItem(key);
    if (!symbol) CFramework::Util::LogWarning("GetCustomReelItem:" + key);
    return symbol;
  }

  static std::shared_ptr<Core::ReelItem> ParseReelItem(const std::string& text,
                                                       const MachineConfigReader::CustomMaker& maker) {
    return MachineConfigReader::ParseReelItem(text, maker);
  }

  // The line bets of "BetList" (full 64-bit values); none when missing or malformed.
  std::optional<std::vector<int64_t>> GetBetList() const {
    return MachineConfigReader::GetBetList(this->MachineConfigs());
  }
  // Checks "BetList" against the bets the game's mathematics allows; reports and answers false
  // when the list is missing, malformed, empty or holds another bet. Call it right after
  // InitMachine, before the machine is offered.
  bool ValidateBetList(const std::vector<int64_t>& allowed) const {
    std::string error;
    auto bets = MachineConfigReader::GetBetList(this->MachineConfigs(), &error);
    if (!bets) {
      CFramework::Util::LogError(configFile() + ": " + (error.empty() ? "no \"BetList\"" : error));
      return false;
    }
    if (auto fault = MachineConfigReader::CheckBetList(*bets, allowed)) {
      CFramework::Util::LogError(configFile() + ": \"BetList\": " + *fault);
      return false;
    }
    return true;
  }

  // The source this machine reads (its own, else the default).
  std::shared_ptr<IMachineConfigSource> ConfigSource() const {
    return source_ ? source_ : IMachineConfigSource::Default();
  }

 private:
  bool OnBoard(const Core::ISlotsPayLine<RI>& line) const {
    const auto& rows = line.Line();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!this->Engine()->GetItem(static_cast<int>(i), rows[i])) return false;
    }
    return true;
  }

  std::shared_ptr<IMachineConfigSource> source_;
};

}  // namespace SlotsGame::Commom
