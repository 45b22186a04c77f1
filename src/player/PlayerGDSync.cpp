/*
 * Converts the game record to and from the server's form: members with matching names are copied
 * directly, the others travel as JSON text in OtherDatas. PowerData becomes JSON nested inside
 * that JSON, so both directions handle it by hand.
 */
#include "foundation/JsonHelper.h"
#include "foundation/ObjectHelper.h"
#include "player/PlayerGD.h"

using ClientServerLib::JsonHelper;
using ClientServerLib::ObjectHelper;

SyncData PlayerGD::GetSyncData() const {
  SyncData sync;
  ObjectHelper::LCBFN(this, &sync);
  OtherSyncData other = OtherSyncData::GetFrom(*this);
  other.PowerData = JsonHelper::ToJson(PowerData);
  sync.OtherDatas = JsonHelper::ToJson(other);
  return sync;
}

void PlayerGD::SetFromSyncData(const SyncData* sync) {
  if (!sync) return;
  // Everything is read first, so a damaged form leaves the record as it was.
  const OtherSyncData other = JsonHelper::DecodeJosn<OtherSyncData>(sync->OtherDatas);
  std::optional<std::vector<Bingo::Core::ToolsItem>> powers;
  // Null or empty text leaves powers unset, which clears the record's PowerData below.
  if (other.PowerData && !other.PowerData->empty()) {
    powers = JsonHelper::DecodeJosn<std::optional<std::vector<Bingo::Core::ToolsItem>>>(*other.PowerData);
  }
  ObjectHelper::LCBFN(sync, this);
  other.SetObj(this);
  PowerData = std::move(powers);
}
