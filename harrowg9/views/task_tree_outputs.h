#pragma once
// What the task tree shows outside itself, for the windows that show it: the main frame's
// status panes, the file list, the preview pane and the splash screen. Each may be missing until
// its window exists; the tree then leaves it out. The main window's title goes to the tree's main
// frame handle.
#include <functional>
#include <memory>
#include <string>

#include "harrowg9/tasks/catalog_item.h"
#include "platform/base/win_types.h"
#include "platform/kernel/common_control_messages.h"

namespace harrowg9 {

// The main frame's status bar: pane 0 the main pane, 1 to 6 task, open file, files, original
// size, compressed size, ratio.
class StatusPaneSink {
 public:
  virtual ~StatusPaneSink() = default;
  virtual void SetStatusPaneText(int index, const std::string& text) = 0;
  virtual std::string GetStatusPaneText(int index) const = 0;
};

// The properties dialog's result when the user asked to edit the node.
inline constexpr int kPropertiesEdit = 4014;

struct TaskTreeOutputs {
  StatusPaneSink* statusPanes = nullptr;  // not owned; outlives the tree or is taken back first
  platform::HWND fileList = 0;            // UM_REFRESH_FILE_LIST
  platform::HWND previewPane = 0;         // WM_PREVIEW_RELAYOUT
  // Set while the splash screen is up: the line it shows as catalogs load.
  std::function<void(const std::string& text)> splashText{};
  // The comment dialog on a catalog's record, modal.
  std::function<void(const std::shared_ptr<CCatalogItem>& catalog)> commentDialog{};
  // A new event-log control for a task item (the item's record keeps it); null: none.
  std::function<platform::HWND()> createEventLog{};
  // The remote-server browser for a task item.
  std::function<void(platform::HTREEITEM taskItem)> browseRemoteServer{};
  // The properties dialog on a node's record, modal; its result (kPropertiesEdit: "Edit...").
  std::function<int(const std::shared_ptr<CCatalogItem>& node)> propertiesDialog{};
};

}  // namespace harrowg9
