/*
 * Tests a cell's highlight by searching `marked` for its row-major index; among 5 columns, row 1,
 * column 2 gives 7.
 */
#include "vantor/ui/TextHints.h"

#include <algorithm>

namespace vantor {

bool CellGrid::IsMarked(int row, int column) const {
  const int index = row * columns + column;
  return std::find(marked.begin(), marked.end(), index) != marked.end();
}

}  // namespace vantor
