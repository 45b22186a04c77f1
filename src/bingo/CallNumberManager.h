#pragma once
// The bingo number caller: calls the scheduled numbers one at a time at a fixed interval of
// scaled time, answers whether a number has been called, and announces each call
// (BingoGameEvent::CallNumber with the number) and the end of the list (CallNumberFinish).
// One manager per run, on "[GameManager]", ticked in the update pass.
//
//   auto* caller = CallNumberManager::I();
//   caller->RandomInitCallNumber(1, 75, 30, 15);   // 6 numbers of every column range
//   caller->SetCallSpeed(5);
//   caller->Contiune(true, false);                 // first call now, then every 5 s
//
// Calling is finished once every scheduled number has been called (or nothing is
// scheduled). Main thread only.
#include <cstdint>
#include <vector>

#include "framework/SingleObject.h"

namespace Bingo::Core {

class CallNumberManager : public CFramework::SingleObject<CallNumberManager> {
 public:
  // Ranges larger than this are refused by RandomInitCallNumber and RandomAddCallNumber.
  static constexpr int32_t kMaxRange = 1000;

  void Update() override;

  void StartCallNumber(const std::vector<int32_t>& numbers, bool immediately);
  void Contiune(bool immediately, bool isRestTime);
  void Stop() { IsStop = true; }
  void Claern();
  void SetCallSpeed(float interval) { callNumberIntarval = interval; }
  void AddWillCallNumber(const std::vector<int32_t>& numbers);
  // An empty aleryCall keeps the called list.
  void ResetNumbers(const std::vector<int32_t>& willCall, const std::vector<int32_t>& aleryCall);
  // A new schedule of count numbers of min ... max (both included), drawn evenly over blocks
  // of stepWidth numbers (-1, 0 or wider than the range: one block). Nothing is scheduled
  // when the range holds fewer than count numbers or more than kMaxRange.
  void RandomInitCallNumber(int32_t min, int32_t max, int32_t count, int32_t stepWidth);
  // Appends up to count numbers of min ... max - 1 that are not scheduled yet (fewer when
  // fewer remain). Nothing is added when the range is empty or holds more than kMaxRange.
  void RandomAddCallNumber(int32_t min, int32_t max, int32_t count);

  bool CallNumberIsFinish() const;
  bool IsCalled(int32_t number) const;
  bool CheckNumberIsCalled(int32_t number) const;
  // The next scheduled number, now called; -1 when calling is finished.
  int32_t CallNumber();
  void DoCallNumber();

  int32_t SurplusCount() const {
    return static_cast<int32_t>(WillCallNumbers.size()) - static_cast<int32_t>(AleryCallNumbers.size());
  }

  bool IsStop = true;
  std::vector<int32_t> WillCallNumbers;
  std::vector<int32_t> AleryCallNumbers;
  std::vector<int32_t> NoCallNubmers;
  float callNumberIntarval = 1;
  float changeNumberTimeFlage = 0;
};

}  // namespace Bingo::Core
