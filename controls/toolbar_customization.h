#pragma once
// The customise dialog's working list: which rows of a toolbar's layout the bar shows, in their
// order, and the rows it could add. A separator may be added any number of times; every other
// row at most once.
#include <vector>

#include "controls/toolbar_layouts.h"

namespace harrowg9 {

class ToolbarCustomization {
 public:
  explicit ToolbarCustomization(const ToolbarLayoutRecord& record, std::vector<int> shown);

  // Rows shown, as indexes into the layout.
  const std::vector<int>& Current() const { return current_; }
  // Rows that can be added: one separator first, then the buttons not shown, in layout order.
  std::vector<int> Available() const;

  // Inserts the layout row before position `at` of the current list (at the end past it).
  void Add(int row, int at);
  void Remove(int position);
  // False when the row cannot move that way.
  bool MoveUp(int position);
  bool MoveDown(int position);
  // The layout's own rows, as loaded.
  void Reset();

 private:
  const ToolbarLayoutRecord& record_;
  std::vector<int> current_;
};

// The rows a freshly loaded bar shows: the first buttonCount rows of the layout.
std::vector<int> DefaultToolbarRows(const ToolbarLayoutRecord& record);

}  // namespace harrowg9
