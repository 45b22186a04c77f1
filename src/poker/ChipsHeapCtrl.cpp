/*
 * Shows amounts as stacks of chips. A request empties the heap's list of counts and leaves the
 * work to the next frame, where the amount is turned into chip counts and ShowColumnDatas hands
 * them to the columns by position, hiding the columns past the end of the list. Splitting by chip
 * value also rescales columnValues in place, so a heap keeps the scale its last amount needed and
 * starts from it the next time. A column's Start creates its chips, and later counts only switch
 * them on and off.
 */
#include "poker/ChipsHeapCtrl.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/SchudleManger.h"
#include "shell/PCF.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/platform/Random.h"

namespace ClientServerCodes {

// ---- ChipColumnCtrl --------------------------------------------------------------------------

void ChipColumnCtrl::Start() {
  CreateFichs(node()->Find("Chip"), maxCount);
  // Applies a count that was set before the copies existed: until now SetChipCount could only
  // store it.
  SetChipCount(nowShowCount);
}

void ChipColumnCtrl::CreateFichs(const vantor::Node* templateNode, int /*count*/) {
  if (!templateNode) return;
  for (int i = 0; i < maxCount; ++i) {
    vantor::Node* chip = PCF::CreateObj(templateNode, node(), true);
    if (!chip) return;
    float x = vantor::Random::Range(offsetX.x, offsetX.y);
    chip->SetLocalPosition({x, chipHeight * static_cast<float>(i), 0});
    fichs.emplace_back(chip);
  }
}

void ChipColumnCtrl::SetChipCount(int count) {
  nowShowCount = count;
  for (size_t i = 0; i < fichs.size(); ++i) {
    // The index is widened to a signed type so that a negative count compares correctly and hides
    // the whole column. A count above the number of copies shows them all.
    if (vantor::Node* chip = fichs[i].Get()) chip->SetActive(static_cast<int64_t>(i) < count);
  }
}

void ChipColumnCtrl::RegisterType() {
  // The initialiser of a static local runs once, so repeated calls register the type a single
  // time.
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<ChipColumnCtrl>("ChipColumnCtrl")
        .Field("chipHeight", &ChipColumnCtrl::chipHeight)
        .Field("offsetX", &ChipColumnCtrl::offsetX)
        .Field("maxCount", &ChipColumnCtrl::maxCount)
        .Field("nowShowCount", &ChipColumnCtrl::nowShowCount);
    return true;
  }();
}

// ---- ChipsHeapCtrl ---------------------------------------------------------------------------

void ChipsHeapCtrl::Start() {
  columnCtrls.clear();
  // A child without a column component still takes a slot, so index i stays the i-th child.
  // Readers therefore test each entry before using it.
  for (vantor::Node* child : node()->children())
    columnCtrls.emplace_back(child->GetComponent<ChipColumnCtrl>());
  if (columnCount == -1) {
    columnCount = static_cast<int>(columnCtrls.size());
    size_t n = std::min(columnCtrls.size(), columnStepValues.size());
    columnValues.assign(columnStepValues.begin(), columnStepValues.begin() + static_cast<std::ptrdiff_t>(n));
  } else if (columnValues.empty()) {
    // A count set in the template without its values: take the standard ones.
    SetColumnCount(columnCount);
  }
  // No amount has been split yet at a normal start, so this hides the columns until a request
  // fills the counts.
  ShowColumnDatas();
}

void ChipsHeapCtrl::SetColumnCount(int count) {
  if (count <= 0 || count > static_cast<int>(columnStepValues.size())) return;
  columnCount = count;
  columnValues.assign(columnStepValues.begin(), columnStepValues.begin() + count);
}

int64_t ChipsHeapCtrl::GetMaxValue() const {
  // Seven columns of 10 chips at the standard values hold 10 * 1681 = 16810.
  int64_t sum = 0;
  size_t n = std::min(columnValues.size(), columnCtrls.size());
  for (size_t i = 0; i < n; ++i) {
    const ChipColumnCtrl* column = columnCtrls[i].Get();
    int64_t chips = column ? std::max(0, column->maxCount) : 0;
    int64_t part = 0;
    if (__builtin_mul_overflow(columnValues[i], chips, &part) || __builtin_add_overflow(sum, part, &sum)) {
      return INT64_MAX;
    }
  }
  return sum;
}

void ChipsHeapCtrl::ShowValue(int64_t value) {
  if (value < 0) return;
  columnFichCounts.clear();
  // The heap may be gone by the next frame, so the task holds a Ref and tests it instead of
  // capturing this.
  vantor::Ref<ChipsHeapCtrl> self = this;
  CFramework::SchudleManger::I()->NextFrame([self, value] {
    if (!self) return;
    self->CacultNoFixcolumn(value);
    self->ShowColumnDatas();
  });
}

void ChipsHeapCtrl::CacultNoFixcolumn(int64_t value) {
  // Each run replaces the counts: two requests in one frame must not add up.
  columnFichCounts.clear();
  // Without chip values the counts stay empty, and ShowColumnDatas then hides every column.
  if (columnValues.empty()) return;

  // Scale the chip values to the amount. A heap without capacity, or values that would pass the
  // 64-bit range, stops scaling up: the amount is then shown with the values reached.
  for (;;) {
    int64_t max = GetMaxValue();
    if (value > max) {
      if (max == 0 || max > INT64_MAX / 10) break;
      bool fits = std::all_of(columnValues.begin(), columnValues.end(),
                              [](int64_t v) { return v <= INT64_MAX / 10; });
      if (!fits) break;
      for (int64_t& v : columnValues) v *= 10;
    } else if (value <= max / 10 && columnValues[0] != 1 && columnValues[0] >= 10) {
      // Undoes the scaling left by a larger earlier amount. It stops while the lowest value is
      // below 10, so no chip value can be divided down to 0.
      for (int64_t& v : columnValues) v /= 10;
    } else {
      break;
    }
  }

  // With seven columns of 10, the amount 100 fits unscaled. The 100 chip would leave nothing for
  // lower columns and gives up its one chip; 50 goes twice but keeps one, 25 likewise, and the
  // last 25 becomes five chips of 5. The counts are 1, 1, 5: values without chips add no entry, so
  // the shown stacks have no gaps.
  for (size_t k = columnValues.size(); k-- > 0;) {
    int64_t chipValue = columnValues[k];
    if (chipValue <= 0) continue;
    int64_t n = value / chipValue;
    // A remainder too small for the next chip down would go unshown: leave one chip of this
    // value to the lower columns instead.
    if (k > 0 && n > 0 && value - n * chipValue < columnValues[k - 1] / 2) n -= 1;
    value -= n * chipValue;
    if (n > 0) columnFichCounts.push_back(static_cast<int>(std::min<int64_t>(n, INT_MAX)));
  }
}

void ChipsHeapCtrl::ShowFixColumnValue(int64_t value, int64_t minValue, int64_t maxValue) {
  columnFichCounts.clear();
  vantor::Ref<ChipsHeapCtrl> self = this;
  CFramework::SchudleManger::I()->NextFrame([self, value, minValue, maxValue] {
    if (!self) return;
    self->FillFixColumn(value, minValue, maxValue);
    self->ShowColumnDatas();
  });
}

void ChipsHeapCtrl::FillFixColumn(int64_t value, int64_t minValue, int64_t maxValue) {
  columnFichCounts.clear();
  float t = 0;
  if (maxValue == minValue) {
    // No range to place the value in: full at or above the bound, empty below it.
    t = value >= maxValue ? 1.0f : 0.0f;
  } else {
    // Both sides become double before the subtraction, because a 64-bit difference of far-apart
    // bounds could overflow.
    double ratio = (static_cast<double>(value) - static_cast<double>(minValue)) /
                   (static_cast<double>(maxValue) - static_cast<double>(minValue));
    t = static_cast<float>(ratio);
    // Written as a negation so that NaN also becomes 0. Two huge bounds that differ as integers
    // can be equal as doubles, which makes the division 0 / 0.
    if (!(t >= 0)) t = 0;
    if (t > 1) t = 1;
  }
  for (const auto& ref : columnCtrls) {
    int m = ref ? ref->maxCount : 0;
    // Runs from 1 at t = 0 to m at t = 1, and the fraction is dropped: m = 10 at t = 0.5 gives
    // 5.5, so 5 chips.
    float lerp = 1.0f + (static_cast<float>(m) - 1.0f) * t;
    int count = static_cast<int>(lerp);
    if (count < 1) {
      count = 1;
    } else if (count > m) {
      count = m;
    }
    columnFichCounts.push_back(count);
  }
}

void ChipsHeapCtrl::ShowColumnDatas() {
  if (columnCtrls.empty()) return;
  for (size_t i = 0; i < columnCtrls.size(); ++i) {
    ChipColumnCtrl* column = columnCtrls[i].Get();
    if (!column) continue;
    bool shown = i < columnFichCounts.size();
    column->node()->SetActive(shown);
    if (shown) column->SetChipCount(columnFichCounts[i]);
  }
}

void ChipsHeapCtrl::RegisterType() {
  ChipColumnCtrl::RegisterType();
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<ChipsHeapCtrl>("ChipsHeapCtrl")
        .Field("columnCount", &ChipsHeapCtrl::columnCount);
    return true;
  }();
}

}  // namespace ClientServerCodes
