/*
 * Connects the task tree's nodes to a message target. The constructor routes node deletions and
 * incoming messages back into the object, and the window procedure hands a run's starting,
 * finishing and new-catalog messages to their handlers with the record from wParam. The destructor
 * stores the selected task's name before it takes these connections and the nodes down.
 */
#include "harrowg9/views/task_tree_view.h"

#include <iterator>

#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/dialogs/settings_table.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

int GetTaskImageIndex(int sourceKind) {
  // Indexed by source kind: kind 2 gives image 6, while kinds below 0 or above 11 get 4.
  static constexpr int kImages[] = {0, 1, 6, 3, 7, 2, 5, 10, 9, 12, 13, 14};
  if (sourceKind < 0 || sourceKind >= static_cast<int>(std::size(kImages))) return 4;
  return kImages[sourceKind];
}

CharrowgleamTreeView::CharrowgleamTreeView(platform::HWND mainFrame)
    : mainFrame_(mainFrame), nodes_([this](HTREEITEM item, const std::shared_ptr<CCatalogItem>&) { OnNodeDeleted(item); }) {
  target_ = platform::CreateMessageTarget([this](platform::HWND, platform::UINT message, platform::WPARAM wParam,
                                                 platform::LPARAM lParam) { return WindowProc(message, wParam, lParam); });
}

// The selected task is selected again at the next start.
CharrowgleamTreeView::~CharrowgleamTreeView() {
  SaveActiveSet();
  nodes_.SetChangeHandler({});
  platform::DestroyMessageTarget(target_);
  // Deleting here, in the body, lets OnNodeDeleted run while the members declared after nodes_
  // still exist.
  nodes_.DeleteAll();
}

void CharrowgleamTreeView::SaveActiveSet() const {
  if (const HTREEITEM task = nodes_.TopLevel(nodes_.Selection())) WriteSettingText(settings::kActiveSet, nodes_.Text(task));
}

platform::LRESULT CharrowgleamTreeView::WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
  auto* record = reinterpret_cast<CCatalogItem*>(wParam);
  switch (message) {
    case UM_TASK_STARTING:
      return OnTaskStarting(record, static_cast<int>(lParam));
    case UM_TASK_FINISHED:
      return OnTaskFinished(record, lParam);
    case UM_ADD_CATALOG:
      return OnAddCatalog(record);
    default:
      return 0;
  }
}

}  // namespace harrowg9
