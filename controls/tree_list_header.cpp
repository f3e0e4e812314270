/*
 * Keeps the columns of a header as a vector of items and answers header messages from it. Messages
 * arrive at HeaderProc through the message target made in the constructor, which passes inserting,
 * reading and changing on to helpers. Inserting and changing share Store, so the mask bits mean
 * the same in both. An item is known only by its position, which shifts when an earlier one is
 * inserted or deleted. Nothing is painted here; font and image list are just stored.
 */
#include "controls/tree_list_header.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/common_control_messages.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_handles.h"

namespace harrowg9 {

using namespace platform;

// The callback holds this, so the target must not outlive the object. handle_ is the last member
// declared, so the others are initialised before a message can arrive.
TreeListHeader::TreeListHeader()
    : handle_(CreateMessageTarget([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        return HeaderProc(message, wParam, lParam);
      })) {}

TreeListHeader::~TreeListHeader() { DestroyMessageTarget(handle_); }

LRESULT TreeListHeader::HeaderProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case HDM_GETITEMCOUNT:
      return static_cast<LRESULT>(items_.size());
    case HDM_INSERTITEM:
      return InsertItem(wParam, reinterpret_cast<const HDITEM*>(lParam));
    case HDM_DELETEITEM:
      // wParam is unsigned, so a negative index arrives as a huge value and fails this test too.
      if (wParam >= items_.size()) return FALSE;
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(wParam));
      return TRUE;
    case HDM_GETITEM:
      return GetItem(wParam, reinterpret_cast<HDITEM*>(lParam)) ? TRUE : FALSE;
    case HDM_SETITEM:
      return SetItem(wParam, reinterpret_cast<const HDITEM*>(lParam)) ? TRUE : FALSE;
    case HDM_SETIMAGELIST: {
      // The sender gets the replaced list back.
      const ImageListHandle previous = images_;
      images_ = static_cast<ImageListHandle>(lParam);
      return static_cast<LRESULT>(previous);
    }
    case WM_SETFONT:
      font_ = static_cast<FontHandle>(wParam);
      return 0;
    default:
      return 0;
  }
}

int TreeListHeader::InsertItem(WPARAM index, const HDITEM* fields) {
  if (fields == nullptr) return -1;
  // An index past the end appends: with 3 items, index 10 inserts at 3, and 3 is returned.
  const std::size_t at = std::min<std::size_t>(index, items_.size());
  // Fields that the mask leaves out keep the defaults of a new item.
  Item item;
  Store(item, *fields);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return static_cast<int>(at);
}

bool TreeListHeader::GetItem(WPARAM index, HDITEM* fields) const {
  if (fields == nullptr || index >= items_.size()) return false;
  const Item& item = items_[index];
  if (fields->mask & HDI_WIDTH) fields->cxy = item.width;
  if (fields->mask & HDI_FORMAT) fields->fmt = item.format;
  if (fields->mask & HDI_IMAGE) fields->iImage = item.image;
  if (fields->mask & HDI_LPARAM) fields->lParam = item.lParam;
  if ((fields->mask & HDI_TEXT) && fields->pszText != nullptr && fields->cchTextMax > 0) {
    // cchTextMax counts the terminator: a size of 4 turns "Width" into "Wid" and a '\0'.
    const std::size_t length = std::min<std::size_t>(item.text.size(), static_cast<std::size_t>(fields->cchTextMax) - 1);
    std::memcpy(fields->pszText, item.text.data(), length);
    fields->pszText[length] = '\0';
  }
  return true;
}

bool TreeListHeader::SetItem(WPARAM index, const HDITEM* fields) {
  if (fields == nullptr || index >= items_.size()) return false;
  Store(items_[index], *fields);
  return true;
}

void TreeListHeader::Store(Item& item, const HDITEM& fields) {
  if (fields.mask & HDI_WIDTH) item.width = fields.cxy;
  if (fields.mask & HDI_FORMAT) item.format = fields.fmt;
  if (fields.mask & HDI_IMAGE) item.image = fields.iImage;
  if (fields.mask & HDI_LPARAM) item.lParam = fields.lParam;
  // The text is copied, so the caller's buffer may go away afterwards; a null pointer clears it.
  if (fields.mask & HDI_TEXT) item.text = fields.pszText != nullptr ? fields.pszText : "";
}

}  // namespace harrowg9
