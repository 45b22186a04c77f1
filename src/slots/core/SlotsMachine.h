#pragma once
// A slot machine: one engine with its configuration and its symbols. The initialisation runs
// its steps in one fixed order, each a virtual a concrete machine fills:
//   ReadConfigs, InitEngine, CacheReelItems, AddMatchTypes, AddPayLines, SetReelSpinGroup,
//   AddMachter, InitFnish.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "slots/core/OrderedMap.h"
#include "slots/core/SlotsCoreTypes.h"
#include "slots/core/SlotsEngine.h"
#include "vantor/platform/Random.h"

namespace SlotsGame::Core {

// A machine's vertical configuration sheet: key -> cell text.
using MachineConfig = std::map<std::string, std::string>;

template <class RI>
class ISlotsMachine {
 public:
  using EnginePtr = std::shared_ptr<ISlotsEngine<RI>>;
  using ItemCache = OrderedMap<std::string, SymbolPtr<RI>>;

  virtual ~ISlotsMachine() = default;
  virtual const std::string& Id() const = 0;
  virtual const EnginePtr& Engine() const = 0;
  virtual const ItemCache& ItemCaches() const = 0;
  // None when the configuration could not be read.
  virtual const std::optional<MachineConfig>& MachineConfigs() const = 0;
  virtual void InitMachine() = 0;
  virtual SymbolPtr<RI> GetReelItem(const std::string& key) const = 0;
  virtual void SetLockMap(bool flag, const std::vector<LockRequest<RI>>& items) = 0;
  virtual SpinResultPtr<RI> Spin(const SpinInputPtr& input) = 0;
  virtual SymbolPtr<RI> RandmonGetItem() const = 0;
};

template <class RI>
class SlotsMachine : public ISlotsMachine<RI> {
 public:
  using typename ISlotsMachine<RI>::EnginePtr;
  using typename ISlotsMachine<RI>::ItemCache;

  explicit SlotsMachine(std::string id) : id_(std::move(id)) {}

  const std::string& Id() const override { return id_; }
  const EnginePtr& Engine() const override { return engine_; }
  const ItemCache& ItemCaches() const override { return itemCaches_; }
  const std::optional<MachineConfig>& MachineConfigs() const override { return machineConfigs_; }

  void InitMachine() override {
    ReadConfigs();
    InitEngine();
    CacheReelItems();
    AddMatchTypes();
    AddPayLines();
    SetReelSpinGroup();
    AddMachter();
    InitFnish();
  }

  virtual void ReadConfigs() {}
  virtual void InitEngine() {}
  // The random list becomes the cached symbols.
  virtual void CacheReelItems() { RebuildRandomList(); }
  virtual void AddMatchTypes() {}
  virtual void AddPayLines() {}
  virtual void SetReelSpinGroup() {}
  virtual void AddMachter() {}
  virtual void InitFnish() {}

  // The cached symbol under key, or none.
  SymbolPtr<RI> GetReelItem(const std::string& key) const override {
    const SymbolPtr<RI>* found = itemCaches_.TryGet(key);
    return found ? *found : nullptr;
  }
  // A uniformly drawn cached symbol; none when nothing is cached.
  SymbolPtr<RI> RandmonGetItem() const override {
    if (randomList_.empty()) return nullptr;
    return randomList_[static_cast<size_t>(vantor::Random::Range(0, static_cast<int>(randomList_.size())))];
  }
  // The engine's draw; none for a machine without an engine.
  SpinResultPtr<RI> Spin(const SpinInputPtr& input) override {
    return engine_ ? engine_->Spin(input) : nullptr;
  }
  void SetLockMap(bool flag, const std::vector<LockRequest<RI>>& items) override {
    if (engine_) engine_->SetLockMap(flag, items);
  }

 protected:
  void SetEngine(EnginePtr engine) { engine_ = std::move(engine); }
  ItemCache& MutableItemCaches() { return itemCaches_; }
  void SetMachineConfigs(std::optional<MachineConfig> configs) { machineConfigs_ = std::move(configs); }
  // The random list from the cached symbols, in cache order (keys cached as none are left out).
  void RebuildRandomList() {
    randomList_.clear();
    for (const auto& [key, item] : itemCaches_) {
      if (item) randomList_.push_back(item);
    }
  }

 private:
  std::string id_;
  EnginePtr engine_;
  ItemCache itemCaches_;
  std::optional<MachineConfig> machineConfigs_;
  std::vector<SymbolPtr<RI>> randomList_;
};

}  // namespace SlotsGame::Core
