/*
 * Deals out planned bingo counts per level and keeps the plan in the account store.
 * GetCardBingoCount loads the open account's table if needed, takes the counts, advances the
 * level's record and requests a save. The request only marks the shared SaveState as pending; the
 * next frame, the closing account or, without a scheduler, the request itself performs the write.
 * Levels whose getTimes is not above ProtectTimes get random counts instead of the stored
 * sequence.
 */
#include "bingo/BingoRewardCtrl.h"

#include <exception>

#include "foundation/JsonHelper.h"
#include "foundation/RandomHelper.h"
#include "framework/SchudleManger.h"
#include "player/AccountDataManager.h"
#include "player/PlayerDataBase.h"
#include "player/StorageKeys.h"
#include "vantor/core/World.h"
#include "vantor/platform/Random.h"

namespace Bingo::Core {

using CFramework::AccountDataManager;
using ClientServerLib::JsonHelper;
using ClientServerLib::RandomHelper;

// Shared with the scheduled save, so a save asked for just before the plan goes still lands.
struct BingoRewardCtrl::SaveState {
  std::shared_ptr<Table> table;
  uint64_t session = 0;  // the account the table was read from
  bool pending = false;
  // The same key goes with every request of this controller, so several requests in one frame end
  // in one write.
  int frameKey = CFramework::NewStorageCallKey();

  void WriteIfPending() {
    if (!pending || !table) return;
    // Cleared before writing, so whichever of the scheduled call and the close listener comes
    // second does nothing.
    pending = false;
    if (session != AccountDataManager::SessionId()) return;  // never into another account
    AccountDataManager::SetString(SAVEKEY, JsonHelper::ToJson(*table), true);
  }
};

BingoRewardCtrl::BingoRewardCtrl() : save_(std::make_shared<SaveState>()) {
  // The listener holds the state weakly and does not prolong its life, whereas the scheduled
  // action in RequestSave holds it strongly and can still write after the controller is gone.
  std::weak_ptr<SaveState> weak = save_;
  closeToken_ = AccountDataManager::AddBeforeCloseListener([weak] {
    if (auto state = weak.lock()) state->WriteIfPending();
  });
}

BingoRewardCtrl::~BingoRewardCtrl() {
  AccountDataManager::RemoveBeforeCloseListener(closeToken_);
}

void BingoRewardCtrl::LoadIfNeeded() {
  const uint64_t session = AccountDataManager::SessionId();
  if (probalityData && save_->session == session) return;
  // First use, or another account is open now: read that account's table.
  save_->pending = false;
  // The pending flag has to be cleared by now: with the new session number in place,
  // WriteIfPending would otherwise accept the previous account's table.
  save_->session = session;
  auto table = std::make_shared<Table>();
  ClientServerLib::NullableString text = AccountDataManager::GetString(SAVEKEY, std::string());
  if (text && !text->empty()) {
    try {
      *table = JsonHelper::DecodeJosn<Table>(*text);
    } catch (const std::exception& e) {
      // Kept aside, so the plan that could not be read is not overwritten by a new one.
      PlayerRecordSaves::SetAsideDamagedText(SAVEKEY, *text, e.what());
      table->clear();
    }
  }
  probalityData = table;
  // Both pointers share one table, so edits made through probalityData are what a later save
  // writes.
  save_->table = table;
}

std::vector<int32_t> BingoRewardCtrl::GetCardBingoCount(int32_t nowLevel, int32_t cardCount,
                                                        bool isSpecilLevel) {
  LoadIfNeeded();
  CardBingoCountData& record = (*probalityData)[nowLevel];
  std::vector<int32_t> counts = CreteCardBingoCount(record, nowLevel, cardCount, isSpecilLevel);
  // Counted after the draw, so the protection test saw the number of earlier calls. The limit
  // keeps the counter from overflowing.
  if (record.getTimes < INT32_MAX) ++record.getTimes;
  RequestSave();
  return counts;
}

void BingoRewardCtrl::RequestSave() {
  save_->pending = true;
  vantor::World* world = vantor::World::Current();
  CFramework::SchudleManger* scheduler = world ? CFramework::SchudleManger::I() : nullptr;
  if (!scheduler) {
    // No frame loop to wait for: write now rather than lose the change.
    save_->WriteIfPending();
    return;
  }
  std::shared_ptr<SaveState> state = save_;
  scheduler->NextFrameCallOnce(state->frameKey,
                               CFramework::SchudleManger::Action([state] { state->WriteIfPending(); }));
}

std::vector<int32_t> BingoRewardCtrl::CreteCardBingoCount(CardBingoCountData& record, int32_t nowLevel,
                                                          int32_t cardCount, bool isSpecilLevel) {
  std::vector<int32_t> counts;
  if (cardCount <= 0) return counts;
  counts.reserve(static_cast<size_t>(cardCount));
  // With ProtectTimes at 1, a getTimes of 0 or 1 skips this branch. A new record starts at 10 and
  // so uses the sequence at once.
  if (record.getTimes > ProtectTimes) {
    for (int32_t i = 0; i < cardCount; ++i) {
      // Checked per card, so one game can span two sequences: with index 19 of 20 and two cards,
      // the first takes the last entry and the second takes entry 0 of a new sequence. The special
      // flag matters only when a sequence is made.
      if (!record.data || record.index < 0 || record.index >= static_cast<int32_t>(record.data->size())) {
        record.index = 0;
        record.data = GetLevelDatas(nowLevel, isSpecilLevel);
        if (record.data->empty()) break;
      }
      counts.push_back((*record.data)[static_cast<size_t>(record.index)]);
      ++record.index;
    }
    return counts;
  }
  for (int32_t i = 0; i < cardCount; ++i) counts.push_back(vantor::Random::Range(1, isSpecilLevel ? 2 : 3));
  RandomHelper::Confuse(counts, 0);
  return counts;
}

std::vector<int32_t> BingoRewardCtrl::GetLevelDatas(int32_t level, bool isSpecil) {
  std::vector<int32_t> sequence;
  int32_t gap = GetLevelInterval(level, isSpecil);
  for (int32_t i = 0; i < LevelDataCount; ++i) {
    // An interval of 3 yields 0, 0 and then a count, after which a new interval is drawn.
    --gap;
    if (gap <= 0) {
      sequence.push_back(GetBingoCount(level, isSpecil));
      gap = GetLevelInterval(level, isSpecil);
    } else {
      sequence.push_back(0);
    }
  }
  return sequence;
}

int32_t BingoRewardCtrl::GetLevelInterval(int32_t, bool) {
  return RandomHelper::Random(2, 5);
}

int32_t BingoRewardCtrl::GetBingoCount(int32_t, bool isSpecilLevel) {
  if (isSpecilLevel) return 1;
  std::vector<float> weights(bingoCountProbility.begin(), bingoCountProbility.end());
  // The weight index runs from 0 to 3, hence the added 1. With the default weights the average is
  // 0.8 + 0.24 + 0.21 + 0.04 = 1.29.
  return 1 + RandomHelper::GetIndexByWeight(weights, [](float w) { return w; });
}

void BingoRewardCtrl::SaveProbalityData() {
  if (!probalityData) return;
  // Without the flag WriteIfPending would return at once; a write already scheduled then finds
  // nothing left to do.
  save_->pending = true;
  save_->WriteIfPending();
}

}  // namespace Bingo::Core
