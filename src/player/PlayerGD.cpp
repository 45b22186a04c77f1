/*
 * Loads and stores the game record, granting the starting powers on the first load.
 */
#include "player/PlayerGD.h"

#include "player/ToolsItem.h"
#include "player/SampleDataKey.h"

void PlayerGD::init() {
  _i = Init(SampleDataKey::playerGameDatakey);
  // Goes through _i because Init may have replaced and freed this instance; touch no member of it
  // after that.
  _i->SetDefault();
}

void PlayerGD::save(bool immediately) {
  // Raised before Save so the stored JSON carries the new number.
  Version += 1;
  Save(SampleDataKey::playerGameDatakey, immediately);
}

void PlayerGD::SetDefault() {
  if (IsInit) return;
  IsInit = true;
  std::vector<Bingo::Core::ToolsItem> powers;
  for (Bingo::Core::ItemType kind : Bingo::Core::AllPowerKinds()) {
    powers.push_back(Bingo::Core::ToolsItem::Get(kind, 2));
  }
  PowerData = std::move(powers);
  save(false);
}

int32_t PlayerGD::GetPowerCount() const {
  if (!PowerData) return 0;
  int64_t sum = 0;
  for (const auto& item : *PowerData) sum += item.Count;
  return static_cast<int32_t>(sum);
}

ClientServerLib::TimeSpan PlayerGD::InstallTimeSpan() {
  return ClientServerLib::TimeHelper::Now() - r().InstallTime;
}
