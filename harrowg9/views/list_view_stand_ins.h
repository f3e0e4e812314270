#pragma once
// What the file list hands to windows that come later: the preview pane.
#include <string>

#include "harrowg9/views/restore_to_original.h"

namespace harrowg9 {

class CharrowgleamListView;

// The preview pane as the file list reaches it (ID_PREVIEW_SET_FILE and its closing).
class ListPreviewPane {
 public:
  virtual ~ListPreviewPane() = default;
  // Whether the pane's window exists with a non-empty client area.
  virtual bool IsShown() const = 0;
  // ID_PREVIEW_SET_FILE: the pane shows the file, or closes when it is missing.
  virtual void SetPreviewFile(const std::string& path) = 0;
  // ClosePreviewWindows.
  virtual void ClosePreview() = 0;
};

}  // namespace harrowg9
