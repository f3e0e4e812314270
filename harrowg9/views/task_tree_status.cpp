// What a selection change and the runs show outside the tree: the status panes, the main
// window's title, the file list and the task's event log in the preview pane.
#include <algorithm>
#include <array>

#include "common/number_formatting.h"
#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_requests.h"

namespace harrowg9 {
namespace {

// Panes 1 to 6 while a task is selected (pane 1 then names the task).
constexpr std::array<platform::UINT, 6> kTaskPaneTexts = {65072, 65051, 65052, 65053, 65054, 65055};
// Pane 1 by run kind: idle, backup, restore, removing.
constexpr platform::UINT kRunStateTexts = 65066;
constexpr platform::UINT kArchiveNameText = 65056;
constexpr platform::UINT kFileCountText = 65057;
constexpr platform::UINT kOriginalSizeText = 65058;
constexpr platform::UINT kCompressedSizeText = 65059;
constexpr platform::UINT kRatioText = 65060;
constexpr platform::UINT kTitleWithoutCatalog = 47975;
constexpr platform::UINT kTitleWithCatalog = 48119;

// What a run of the task is doing; with none going, the task's own name (the window's title
// names it too), so the pane never says "No task" beside a chosen task.
std::string RunStateText(int kind, const std::string& taskName) {
  if (kind <= kRunIdle && !taskName.empty()) return taskName;
  return LoadResString(kRunStateTexts + static_cast<platform::UINT>(std::clamp(kind, kRunIdle, kRunRemoving)));
}

// Header counts of a listing never read stay -1: shown as 0.
std::string KiloBytes(std::int64_t bytes) {
  return FormatDecimalNumber(static_cast<double>(std::max<std::int64_t>(bytes, 0)) / 1024.0, 0, true);
}

}  // namespace

void CharrowgleamTreeView::SetStatusPane(int index, const std::string& text) {
  if (outputs_.statusPanes != nullptr) outputs_.statusPanes->SetStatusPaneText(index, text);
}

std::string CharrowgleamTreeView::GetStatusPane(int index) const {
  return outputs_.statusPanes != nullptr ? outputs_.statusPanes->GetStatusPaneText(index) : std::string();
}

void CharrowgleamTreeView::ShowRunState(const CCatalogItem& record, int kind) {
  const HTREEITEM selected = nodes_.Selection();
  if (record.m_hCatalogItem != 0 && record.m_hCatalogItem == CatalogOnPath(selected))
    SetStatusPane(1, RunStateText(kind, nodes_.Text(nodes_.TopLevel(selected))));
}

void CharrowgleamTreeView::ShowSelection(HTREEITEM item) {
  const HTREEITEM task = nodes_.TopLevel(item);
  const std::shared_ptr<CCatalogItem>& taskRecord = nodes_.Record(task);
  if (taskRecord && platform::IsWindow(taskRecord->m_pLogWnd))
    platform::SendMessage(outputs_.previewPane, WM_PREVIEW_RELAYOUT, static_cast<platform::WPARAM>(task),
                          reinterpret_cast<platform::LPARAM>(taskRecord.get()));
  if (!platform::IsWindow(mainFrame_)) return;

  const std::string taskName = nodes_.Text(task);
  if (item == task) {
    for (std::size_t i = 0; i < kTaskPaneTexts.size(); ++i)
      SetStatusPane(static_cast<int>(i) + 1, LoadResString(kTaskPaneTexts[i]));
    SetStatusPane(1, RunStateText(kRunIdle, taskName));
    UpdateMainWindowTitle(nullptr);
    platform::SendMessage(mainFrame_, UM_SHOW_CATALOG, static_cast<platform::WPARAM>(task), kListKindTaskOptions);
    return;
  }
  const std::shared_ptr<CCatalogItem>& record = nodes_.Record(item);
  const std::shared_ptr<CCatalogItem>& catalog = nodes_.Record(CatalogOnPath(item));
  if (!record || !catalog || !record->m_pArchiveListing) return;
  const ArchiveListing& listing = *record->m_pArchiveListing;
  SetStatusPane(1, RunStateText(catalog->m_nRunKind, taskName));
  SetStatusPane(2, listing.archivePath.empty()
                       ? RunStateText(catalog->m_nRunKind, {})
                       : FormatResourceString(kArchiveNameText, GetFileNamePart(listing.archivePath).c_str()));
  std::string files = std::to_string(std::max(listing.entryCount, 0) - std::max(listing.folderCount, 0));
  InsertThousandsSeparators(files);
  SetStatusPane(3, FormatResourceString(kFileCountText, files.c_str()));
  SetStatusPane(4, FormatResourceString(kOriginalSizeText, KiloBytes(listing.totalUncompressedSize).c_str()));
  SetStatusPane(5, FormatResourceString(kCompressedSizeText, KiloBytes(listing.totalCompressedSize).c_str()));
  SetStatusPane(6, FormatResourceString(kRatioText, listing.savingPercent));
  UpdateMainWindowTitle(record.get());
  platform::SendMessage(outputs_.fileList, UM_REFRESH_FILE_LIST, reinterpret_cast<platform::WPARAM>(record.get()),
                        static_cast<platform::LPARAM>(item));
}

void CharrowgleamTreeView::UpdateMainWindowTitle(const CCatalogItem* record) {
  const HTREEITEM task = nodes_.TopLevel(nodes_.Selection());
  const std::string taskName = task != 0 ? nodes_.Text(task) : std::string();
  if (record == nullptr) {
    platform::SetWindowText(mainFrame_, FormatResourceString(kTitleWithoutCatalog, taskName.c_str()));
    return;
  }
  const std::string& path = record->m_strCatalogPath;
  const std::string last = path.substr(path.find_last_of('\\') + 1);
  platform::SetWindowText(mainFrame_, FormatResourceString(kTitleWithCatalog, taskName.c_str(), last.c_str()));
}

}  // namespace harrowg9
