/*
 * Looks up a theme icon in two steps: the type's own, then the plain file icon.
 */
#include "harrowg9/preview/gui/file_type_icon.h"

#include <wx/artprov.h>

#include "platform/process/shell_type_info.h"

namespace harrowg9 {

wxBitmap GetFileIconHandle(const std::string& path) {
  const std::string name = platform::GetTypeIconName(path);
  // No icon name means no icon, not even the plain one.
  if (name.empty()) return wxBitmap();
  wxBitmap icon = wxArtProvider::GetBitmap(wxString::FromUTF8(name), wxART_LIST, wxSize(16, 16));
  if (!icon.IsOk()) icon = wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_LIST, wxSize(16, 16));
  return icon;
}

}  // namespace harrowg9
