#pragma once
// The tree list's item, cell and column records. Items and cells are addressed by item index;
// an item's user data lives directly behind its record, in the same allocation, and never moves.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/tree_list_measurer.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// Values an item or cell asks its parent for (TVN_GETDISPINFO) instead of keeping.
enum : platform::BYTE {
  kCallbackText = 0x01,
  kCallbackImage = 0x02,
  kCallbackSelectedImage = 0x20,
  kCallbackChildren = 0x40,
};

// Item and cell flags.
enum : platform::BYTE {
  kAutoChildren = 0x01,  // the expand button follows the real children
  kShowButton = 0x02,
  kIconDrawn = 0x04,
  kDropFlag = 0x08,  // drop-highlighted (TLM_SETDROPCELL)
  kOwnTextColour = 0x10,
  kOwnBackColour = 0x20,
  kHotFlag = 0x40,
};

// State bits an item keeps for all its cells: selected and the expanded states.
constexpr platform::UINT kItemStateOfCells = 0xE2;

constexpr int kNoImage = -2;

struct TreeListItem {
  platform::LPARAM lParam = 0;
  std::string text;
  platform::UINT state = 0;
  int image = 0;
  int selectedImage = 0;
  platform::UINT rowPlusOne = 0;  // row + 1 while shown, 0 when hidden
  platform::UINT firstChild = 0;
  platform::UINT lastChild = 0;
  platform::UINT prevSibling = 0;
  platform::UINT nextSibling = 0;
  platform::UINT parent = 0;
  platform::UINT level = 0;
  int textWidth = 0;  // cached; 0 = measure again
  platform::BYTE callbackFlags = 0;
  platform::BYTE flags = 0;
  COLORREF textColour = 0;
  COLORREF backColour = 0;
  // Tells this item from a later one given the same index while a notification was out.
  std::uint64_t serial = 0;

  std::byte* UserData() { return reinterpret_cast<std::byte*>(this) + UserDataOffset(); }
  static constexpr std::size_t UserDataOffset() {
    return (sizeof(TreeListItem) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
           alignof(std::max_align_t);
  }
};

struct TreeListItemDeleter {
  void operator()(TreeListItem* item) const;
};
using TreeListItemPtr = std::unique_ptr<TreeListItem, TreeListItemDeleter>;

// A zeroed item followed by userDataSize zeroed bytes; null when the memory is not there.
TreeListItemPtr AllocateTreeListItem(std::size_t userDataSize);

struct TreeListCell {
  std::string text;
  bool hasText = false;
  platform::UINT state = 0;  // the cell's own bits; the item's kItemStateOfCells are taken from the item
  int image = kNoImage;
  int textWidth = 0;
  platform::BYTE callbackFlags = 0;
  platform::BYTE flags = 0;
  COLORREF textColour = 0;
  COLORREF backColour = 0;
};

enum class ColumnAlign : platform::BYTE { Left, Centre, Right };

struct TreeListColumn {
  int width = 0;         // requested
  int currentWidth = 0;  // used for layout
  int minWidth = 16;
  bool enforceMin = false;
  int weight = 0;  // 0 = fixed width; 1..255 = share of the free width
  ColumnAlign align = ColumnAlign::Left;
  bool marker = false;
  // In-place editing (TLM_SETCOLUMNEDIT): mode 0..7, its flags, and the choice list the caller
  // keeps alive: an array of choiceCount string pointers (flag 0x08) or one string split at the
  // separator.
  int editMode = 0;
  platform::UINT editFlags = 0;
  char separator = 0;
  int choiceCount = 0;
  const void* choices = nullptr;
  int choiceImageBase = -1;
};

}  // namespace harrowg9
