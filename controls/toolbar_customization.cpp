/*
 * Edits the list of layout rows that a toolbar shows, kept as indexes into the layout record,
 * which itself is never changed. The starting list is handed in, and the editing calls then change
 * it in place. Two kinds of number are in play: Add takes a layout row and a place in the list,
 * while Remove and the moves take places only. Numbers out of range are ignored, clamped or
 * answered with false.
 */
#include "controls/toolbar_customization.h"

#include <algorithm>
#include <utility>

namespace harrowg9 {

// The count is capped at the rows that exist, so a larger buttonCount cannot yield an index past
// the layout.
std::vector<int> DefaultToolbarRows(const ToolbarLayoutRecord& record) {
  std::vector<int> rows;
  const int count = std::min(record.buttonCount, static_cast<int>(record.rows.size()));
  for (int index = 0; index < count; ++index) rows.push_back(index);
  return rows;
}

// Only a reference to the record is kept, so the record must outlive this object.
ToolbarCustomization::ToolbarCustomization(const ToolbarLayoutRecord& record, std::vector<int> shown)
    : record_(record), current_(std::move(shown)) {}

std::vector<int> ToolbarCustomization::Available() const {
  std::vector<int> available;
  int separator = -1;
  for (int index = 0; index < static_cast<int>(record_.rows.size()); ++index) {
    // Only the first separator row is remembered, and it is offered even when already shown,
    // because separators may repeat.
    if (record_.rows[static_cast<std::size_t>(index)].style == kToolbarSeparator) {
      if (separator < 0) separator = index;
      continue;
    }
    if (std::find(current_.begin(), current_.end(), index) == current_.end()) available.push_back(index);
  }
  if (separator >= 0) available.insert(available.begin(), separator);
  return available;
}

void ToolbarCustomization::Add(int row, int at) {
  if (row < 0 || row >= static_cast<int>(record_.rows.size())) return;
  const bool separator = record_.rows[static_cast<std::size_t>(row)].style == kToolbarSeparator;
  if (!separator && std::find(current_.begin(), current_.end(), row) != current_.end()) return;
  // Clamping makes any place usable: -1 inserts at the front and a place past the end appends.
  at = std::clamp(at, 0, static_cast<int>(current_.size()));
  current_.insert(current_.begin() + at, row);
}

void ToolbarCustomization::Remove(int position) {
  if (position >= 0 && position < static_cast<int>(current_.size())) current_.erase(current_.begin() + position);
}

bool ToolbarCustomization::MoveUp(int position) {
  if (position <= 0 || position >= static_cast<int>(current_.size())) return false;
  std::swap(current_[static_cast<std::size_t>(position)], current_[static_cast<std::size_t>(position - 1)]);
  return true;
}

bool ToolbarCustomization::MoveDown(int position) {
  if (position < 0 || position + 1 >= static_cast<int>(current_.size())) return false;
  std::swap(current_[static_cast<std::size_t>(position)], current_[static_cast<std::size_t>(position + 1)]);
  return true;
}

void ToolbarCustomization::Reset() { current_ = DefaultToolbarRows(record_); }

}  // namespace harrowg9
