#pragma once
// What the file list hands to windows and operations that come later: the preview pane, the
// task options listing and the restore to the original place. Until they exist each stand-in
// says "not available yet" in the program log and the file list goes on without it.
#include <memory>
#include <string>

#include "harrowg9/tasks/catalog_item.h"
#include "platform/base/win_types.h"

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

// The record handed to the restore to the original place.
struct FileListItemText {
  std::shared_ptr<CCatalogItem> record;  // the shown node's
  std::string taskName;
  std::string catalogPath;
  std::uint32_t entryIndex = 0;
};

// Stand-ins: each writes its "not available yet" line.
void ListTaskOptions(CharrowgleamListView& view, platform::HTREEITEM taskItem);
void RestoreEntryToOriginalPlace(const FileListItemText& item, platform::HWND owner);

}  // namespace harrowg9
