#pragma once
// What a text front needs besides the pictures: the name a player knows a panel by, and the
// cells of a grid that pictures move through (a slot machine's reel window). State only; a
// picture front may ignore both.
#include <string>
#include <vector>

#include "vantor/core/Component.h"

namespace vantor {

// On a panel's root: the title of the panel's frame ("Lobby", "Daily Bonus").
class PanelTitle : public Component {
 public:
  std::string title;
};

// On a node whose rect is split into `columns` x `rows` equal cells: each cell shows the
// labelled picture or text under the node whose centre lies in it (the nearest to the cell's
// centre when several do), so the rows stay where they are while the pictures move.
// `marked` lists cells drawn as highlighted (index row * columns + column, row 0 at the top);
// `notes` are lines shown under the grid. The owner of the grid keeps both current.
class CellGrid : public Component {
 public:
  int columns = 1;
  int rows = 1;
  // Text columns inside a cell, the same for every cell so the box keeps its size while the
  // pictures change; a longer label is cut.
  int cellWidth = 14;
  std::vector<int> marked;
  std::vector<std::string> notes;

  bool IsMarked(int row, int column) const;
};

}  // namespace vantor
