/*
 * Maps icon indices to positions in one image list, asking the art provider only the first time an
 * index is seen.
 */
#include "controls/gui/small_icon_list.h"

#include <wx/artprov.h>

#include "common/shell_open_helpers.h"

namespace harrowg9 {

int SmallIconList::IndexOf(int icon) {
  if (icon <= 0) return -1;
  if (const auto known = indices_.find(icon); known != indices_.end()) return known->second;
  const wxSize size(pixels_, pixels_);
  const wxArtClient client = pixels_ > 16 ? wxART_OTHER : wxART_LIST;
  wxBitmap bitmap = wxArtProvider::GetBitmap(wxString::FromUTF8(SmallIconName(icon)), client, size);
  if (!bitmap.IsOk()) bitmap = wxArtProvider::GetBitmap(wxART_NORMAL_FILE, client, size);
  const int index = bitmap.IsOk() ? images_.Add(bitmap) : -1;
  // Kept even when it is -1, so an icon without a picture is not looked up again.
  indices_[icon] = index;
  return index;
}

}  // namespace harrowg9
