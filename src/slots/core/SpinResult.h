#pragma once
// The outcome of one machine's spin: the wins in the order found, their summed payout, and
// named extra outputs of a draw.
#include <any>
#include <map>
#include <string>
#include <utility>

#include "slots/core/MatchTypes.h"
#include "slots/core/SlotsCoreTypes.h"
#include "slots/core/SpinInput.h"

namespace SlotsGame::Core {

template <class RI>
class SpinResult {
 public:
  explicit SpinResult(SpinInputPtr input) : spinInput_(std::move(input)) {}

  const SpinInputPtr& SpinInput() const { return spinInput_; }
  const MatchResultList<RI>& AllMatch() const { return allMatch_; }
  double PayOutSum() const { return payOutSum_; }
  void SetPayOutSum(double sum) { payOutSum_ = sum; }

  // Appends a win and adds its payout; a missing result is ignored.
  void AddMatch(MatchResultPtr<RI> result) {
    if (!result) return;
    payOutSum_ += result->PayOut();
    allMatch_.push_back(std::move(result));
  }
  void AddMatch(const MatchResultList<RI>& results) {
    for (const auto& r : results) AddMatch(r);
  }

  bool HaskKey(const std::string& key) const { return extra_.count(key) != 0; }
  // The extra value under key, or dv when none is stored. A value stored as another type than T
  // throws std::bad_any_cast.
  template <class T>
  T GetData(const std::string& key, T dv) const {
    auto it = extra_.find(key);
    if (it == extra_.end()) return dv;
    return std::any_cast<T>(it->second);
  }
  // Stores or replaces; an empty key is ignored.
  void AddData(const std::string& key, std::any value) {
    if (key.empty()) return;
    extra_[key] = std::move(value);
  }
  void Clearn() {
    allMatch_.clear();
    if (!extra_.empty()) extra_.clear();  // the map's clear is a call even when empty
    payOutSum_ = 0;
  }
  // Empty again, for a new request: a machine that holds the only reference to an old result
  // reuses it instead of allocating another.
  void Reset(const SpinInputPtr& input) {
    Clearn();
    if (spinInput_ != input) spinInput_ = input;  // the flow asks with the same request again and again
  }

 private:
  SpinInputPtr spinInput_;
  MatchResultList<RI> allMatch_;
  double payOutSum_ = 0;
  std::map<std::string, std::any> extra_;
};

}  // namespace SlotsGame::Core
