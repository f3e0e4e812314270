#pragma once
// One resource of a 16-bit Windows file the executable inspector has read, shown in a modal
// window: icons, cursors and bitmaps as pictures, the directories and tables as lists. The
// windows are the display binding's (SetResourceViewerWindows); without them nothing is shown.
#include <string>
#include <vector>

#include "lanvik32/documents/exe_info.h"
#include "platform/base/win_types.h"

namespace lanvik32 {

struct ResourceView {
  enum Kind { kList, kIcon, kCursor, kBitmap } kind = kList;
  std::string caption;
  std::vector<std::string> lines;  // of a list
  std::string bytes;               // the resource, for a picture
};

class ResourceViewerWindows {
 public:
  virtual ~ResourceViewerWindows() = default;
  // Runs the view's window modally over `owner`; nonzero when it ended with a nonzero value.
  virtual int Show(platform::HWND owner, const ResourceView& view) = 0;
};

// The windows in use (null: none); the caller keeps them alive while installed.
void SetResourceViewerWindows(ResourceViewerWindows* windows);

// The view of a resource of the record's file: nothing for menus and dialogs (and 1), false for
// a type not shown, a named type, a resource outside the file or a file for Windows before 3.0.
bool MakeResourceView(const ExeInfo& info, const NeResourceType& type, const NeResource& resource, ResourceView& view,
                      int& result);

}  // namespace lanvik32

extern "C" {

// 1 when the resource was shown (or needs no window), else 0.
int DisplayResource(platform::HWND owner, const lanvik32::ExeInfo* info, const lanvik32::NeResourceType* type,
                    const lanvik32::NeResource* resource);

}
