#pragma once
// Amounts drawn as stacks of chips on a table.
//
// ChipColumnCtrl is one column: on its first frame it makes maxCount copies of its child "Chip",
// stacked chipHeight apart with a random horizontal offset in offsetX.x..offsetX.y, and shows the
// lowest nowShowCount of them.
//
// ChipsHeapCtrl is a heap of such columns (its children, in order). ShowValue breaks an amount
// into chip values (1, 5, 25, 50, 100, 500, 1000, scaled by powers of ten to the amount) and
// lists the chips per value that received any, highest first: the first child shows the highest
// of them. ShowFixColumnValue instead gives every column a height between 1 and its maxCount in
// proportion to where the value lies between a minimum and a maximum. Both take effect on the
// next frame; when several requests come in one frame, the last one is what shows.
#include <array>
#include <cstdint>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"

namespace ClientServerCodes {

class ChipColumnCtrl : public vantor::Component {
 public:
  float chipHeight = 6;
  vantor::Vector2 offsetX{0, 0};
  int maxCount = 10;
  // The chip copies, bottom first.
  std::vector<vantor::Ref<vantor::Node>> fichs;
  int nowShowCount = 0;

  void Start() override;

  // Makes maxCount active copies of template under the column (count is not read).
  void CreateFichs(const vantor::Node* templateNode, int count);
  // Chip i is active exactly when i < count.
  void SetChipCount(int count);

  static void RegisterType();
};

class ChipsHeapCtrl : public vantor::Component {
 public:
  static constexpr std::array<int64_t, 7> columnStepValues{1, 5, 25, 50, 100, 500, 1000};

  std::vector<vantor::Ref<ChipColumnCtrl>> columnCtrls;
  std::vector<int64_t> columnValues;
  std::vector<int> columnFichCounts;
  int columnCount = -1;

  void Start() override;

  // 1 to 7 columns of the lowest chip values; other counts are ignored.
  void SetColumnCount(int count);
  // Sum of chip value × capacity over the columns in use (saturates at the 64-bit maximum).
  int64_t GetMaxValue() const;
  // Negative amounts are ignored.
  void ShowValue(int64_t value);
  void CacultNoFixcolumn(int64_t value);
  void ShowFixColumnValue(int64_t value, int64_t minValue, int64_t maxValue);
  void ShowColumnDatas();

  static void RegisterType();

 private:
  void FillFixColumn(int64_t value, int64_t minValue, int64_t maxValue);
};

}  // namespace ClientServerCodes
