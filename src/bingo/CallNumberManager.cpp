/*
 * Keeps a schedule of numbers and calls them in order, one at a time, on a timer or on demand. The
 * length of the called list doubles as the position in the schedule, so the two lists must stay in
 * step. Update counts scaled time and hands over to DoCallNumber, which takes the next number,
 * announces it and stops the caller at the end. The random methods only fill the schedule;
 * Contiune or StartCallNumber sets the calling going.
 */
#include "bingo/CallNumberManager.h"

#include <algorithm>

#include "bingo/BingoEngine.h"
#include "foundation/RandomHelper.h"
#include "framework/MessageManger.h"
#include "vantor/core/Time.h"

namespace Bingo::Core {

using CFramework::MessageManger;
using ClientServerLib::RandomHelper;

void CallNumberManager::Update() {
  if (IsStop || CallNumberIsFinish()) return;
  changeNumberTimeFlage += vantor::Time::deltaTime();
  // At most one number is called per tick, however long the frame was. An interval of 0 calls one
  // on every tick.
  if (callNumberIntarval <= changeNumberTimeFlage) {
    // The excess is dropped, not carried into the next interval.
    changeNumberTimeFlage = 0;
    DoCallNumber();
  }
}

void CallNumberManager::StartCallNumber(const std::vector<int32_t>& numbers, bool immediately) {
  if (numbers.empty()) return;
  Claern();
  WillCallNumbers = numbers;
  if (immediately) DoCallNumber();
  // Follows the immediate call, so a one-number list ends with IsStop false; Update still does
  // nothing because the list is finished.
  IsStop = false;
  changeNumberTimeFlage = 0;
}

void CallNumberManager::Contiune(bool immediately, bool isRestTime) {
  // Cleared before the immediate call, because DoCallNumber sets it again when that call was the
  // last one.
  IsStop = false;
  if (immediately) {
    changeNumberTimeFlage = 0;
    DoCallNumber();
  }
  if (isRestTime) changeNumberTimeFlage = 0;
}

void CallNumberManager::Claern() {
  WillCallNumbers.clear();
  AleryCallNumbers.clear();
}

void CallNumberManager::AddWillCallNumber(const std::vector<int32_t>& numbers) {
  WillCallNumbers.insert(WillCallNumbers.end(), numbers.begin(), numbers.end());
}

void CallNumberManager::ResetNumbers(const std::vector<int32_t>& willCall,
                                     const std::vector<int32_t>& aleryCall) {
  // The next call continues at the index given by the called list's length: with three numbers
  // called, the new schedule goes on at index 3.
  WillCallNumbers = willCall;
  if (!aleryCall.empty()) AleryCallNumbers = aleryCall;
}

void CallNumberManager::RandomInitCallNumber(int32_t min, int32_t max, int32_t count, int32_t stepWidth) {
  Claern();
  NoCallNubmers.clear();
  count = std::max(count, 0);
  // Computed in 64 bits, since max - min + 1 can overflow 32 bits for extreme bounds.
  const int64_t size64 = static_cast<int64_t>(max) - static_cast<int64_t>(min) + 1;
  if (size64 < count || size64 > kMaxRange || size64 <= 0) return;
  const int32_t size = static_cast<int32_t>(size64);
  if (stepWidth <= 0 || stepWidth > size) stepWidth = size;
  const int32_t blocks = size / stepWidth;
  // For 1 to 75, count 32 and stepWidth 15 there are 5 blocks giving 6 numbers each; the 2 still
  // missing are drawn below from the leftovers.
  const int32_t perBlock = count / blocks;
  for (int32_t b = 0; b < blocks; ++b) {
    std::vector<int32_t> block;
    for (int32_t i = 0; i < stepWidth; ++i) block.push_back(min + b * stepWidth + i);
    RandomHelper::Confuse(block, 0);
    for (size_t i = 0; i < block.size(); ++i)
      (static_cast<int32_t>(i) < perBlock ? WillCallNumbers : NoCallNubmers).push_back(block[i]);
  }
  // Numbers past the last whole block join the leftovers: 1 to 10 in blocks of 4 leaves 9 and 10.
  for (int32_t n = min + blocks * stepWidth; n <= max; ++n) NoCallNubmers.push_back(n);
  RandomHelper::Confuse(NoCallNubmers, 0);
  while (static_cast<int32_t>(WillCallNumbers.size()) < count && !NoCallNubmers.empty()) {
    WillCallNumbers.push_back(NoCallNubmers.back());
    NoCallNubmers.pop_back();
  }
  // Without this shuffle the numbers would be called block by block.
  RandomHelper::Confuse(WillCallNumbers, 0);
}

void CallNumberManager::RandomAddCallNumber(int32_t min, int32_t max, int32_t count) {
  // Bounded like a new schedule: the candidates are listed whole.
  const int64_t size = static_cast<int64_t>(max) - static_cast<int64_t>(min);
  if (size <= 0 || size > kMaxRange) return;
  std::vector<int32_t> candidates;
  for (int64_t n = min; n < max; ++n) {
    const int32_t v = static_cast<int32_t>(n);
    if (std::find(WillCallNumbers.begin(), WillCallNumbers.end(), v) == WillCallNumbers.end())
      candidates.push_back(v);
  }
  RandomHelper::Confuse(candidates, 0);
  const size_t take = std::min(candidates.size(), static_cast<size_t>(std::max(count, 0)));
  WillCallNumbers.insert(WillCallNumbers.end(), candidates.begin(),
                         candidates.begin() + static_cast<std::ptrdiff_t>(take));
}

bool CallNumberManager::CallNumberIsFinish() const {
  return WillCallNumbers.empty() || AleryCallNumbers.size() >= WillCallNumbers.size();
}

bool CallNumberManager::IsCalled(int32_t number) const {
  return std::find(AleryCallNumbers.begin(), AleryCallNumbers.end(), number) != AleryCallNumbers.end();
}

bool CallNumberManager::CheckNumberIsCalled(int32_t number) const {
  return !AleryCallNumbers.empty() && IsCalled(number);
}

int32_t CallNumberManager::CallNumber() {
  if (CallNumberIsFinish()) return -1;
  const int32_t number = WillCallNumbers[AleryCallNumbers.size()];
  AleryCallNumbers.push_back(number);
  return number;
}

void CallNumberManager::DoCallNumber() {
  if (CallNumberIsFinish()) return;
  const int32_t number = CallNumber();
  // The number is already in the called list here, so IsCalled answers true for it when the
  // message goes out.
  if (number != -1) MessageManger::SendMessage(BingoGameEvent::CallNumber, number);
  if (CallNumberIsFinish()) {
    // Numbers appended after this point are not called by Update until Contiune clears the flag.
    IsStop = true;
    MessageManger::SendMessage(BingoGameEvent::CallNumberFinish);
  }
}

}  // namespace Bingo::Core
