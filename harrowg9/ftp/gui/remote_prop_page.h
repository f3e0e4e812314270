#pragma once
// CProp, the "General" page of a remote file's or folder's properties, and the sheet the
// browser shows it in ("<name> Properties", OK and Cancel only). Main thread only.
#include <wx/panel.h>

#include "harrowg9/ftp/remote_item_properties.h"

namespace harrowg9 {

class CProp : public wxPanel {
 public:
  CProp(wxWindow* parent, const RemoteItemProperties& item);

  RemoteItemProperties m_item;
};

// Shows the page modally in its sheet.
void ShowRemoteProperties(wxWindow* parent, const RemoteItemProperties& item);

}  // namespace harrowg9
