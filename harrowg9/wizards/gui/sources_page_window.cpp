// The sources page: the list of what is backed up, which also takes drops from the desktop, and
// the buttons that add and remove items.

#include <memory>

#include "common/shell_open_helpers.h"
#include "controls/gui/file_drop_list_ctrl.h"
#include "controls/gui/small_icon_list.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/wizards/add_wizard_sources.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"
#include "platform/base/display_path.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {

namespace {

constexpr int kSourceList = 1119;
constexpr int kSelectFiles = 1094;
constexpr int kSelectFolders = 11208;
constexpr int kDynamicFolders = 11209;
constexpr int kRemove = 1083;
constexpr int kIncludeSubfolders = 1015;
// Much wider than the list itself, so a long path is scrolled to rather than cut off. There is no
// header to widen the column with.
constexpr int kColumnWidth = 1600;

}  // namespace

// Shows the page's items as rows and reads the rows back as items, so row number and item index
// have to agree. The holder must be a CAddWizardPage0, as the cast is unchecked.
std::unique_ptr<PageWindow> MakeSourcesPageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CAddWizardPage0&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kWizardPageWidth, kWizardPageHeight);
  // The functions below keep this plain pointer. It stays valid when the unique_ptr is returned,
  // because the window object does not move.
  DesignedPageWindow* shown = window.get();
  window->Label(1060, "Select files, folders, and drives to backup:", {7, 2, 230, 8});
  auto* list = window->Place(new CFileDropListCtrl(&window->Panel(), platform::WxIdFromDesigned(kSourceList),
                                                   wxDefaultPosition, wxDefaultSize,
                                                   wxLC_REPORT | wxLC_NO_HEADER | wxLC_EDIT_LABELS | wxBORDER_SUNKEN),
                             {7, 12, 232, 112});
  list->AppendColumn("", wxLIST_FORMAT_LEFT, kColumnWidth);
  auto icons = std::make_shared<SmallIconList>();
  // The list does not own images given this way. The load function's copy of the shared pointer
  // keeps them alive with the binding.
  list->SetImageList(&icons->Images(), wxIMAGE_LIST_SMALL);
  window->Bind(
      [list, icons, &page] {
        list->DeleteAllItems();
        for (const std::string& item : page.m_sourceItems)
          list->InsertItem(list->GetItemCount(), wxString::FromUTF8(platform::ToDisplayPath(item)),
                           icons->IndexOf(SourceItemIcon(item)));
      },
      [list, &page] {
        // An edited label is taken as typed, in either form; the others stay as they were held.
        std::vector<std::string> items;
        for (long row = 0; row < list->GetItemCount(); ++row) {
          const auto index = static_cast<std::size_t>(row);
          // The row's former item, matched by position, or an empty string for a row beyond the
          // held items. It lets the conversion return the held path for a label that was not
          // edited.
          const std::string held = index < page.m_sourceItems.size() ? page.m_sourceItems[index] : std::string();
          items.push_back(platform::FromEditedDisplayPath(list->GetItemText(row).utf8_string(), held));
        }
        // Replaced only after the loop, since the loop still reads the old items.
        page.m_sourceItems = std::move(items);
        // Taken in the same save as the items, so the selected row numbers refer to the list just
        // stored.
        page.m_selectedItems = SelectedRows(*list);
      });
  window->Button(kSelectFiles, "Select &Files...", {246, 12, 64, 14}, [&page] { page.OnSelectFiles(); });
  window->Button(kSelectFolders, "Select Folders...", {246, 30, 64, 14}, [&page] { page.OnSelectFolders(); });
  window->Button(kDynamicFolders, "Dynamic Folders...", {246, 48, 64, 14}, [&page] { page.OnDynamicFolders(); });
  window->Button(kRemove, "R&emove", {246, 66, 64, 14}, [&page] { page.OnRemove(); });
  window->Check(kIncludeSubfolders, "&Include subfolders", {7, 128, 150, 10}, page.m_bIncludeSubfolders);
  // A local copy whose callback is wrapped below. The page's own callback lives on inside the
  // wrapper as add, and the list is given the mode only after the wrapping, so its drops go
  // through Change.
  FileDropMode mode = page.DropMode();
  // A drop changes the page's items: the list shows them again afterwards.
  mode.callback = [shown, add = mode.callback](platform::HWND control, const std::string& path, int kind) {
    shown->Change([&] { add(control, path, kind); });
  };
  list->SetDropMode(mode);
  // A locked page still shows its items; the controls named here are disabled instead of hidden.
  window->AfterLoad([shown, &page] {
    for (const int id : {kSourceList, kSelectFiles, kSelectFolders, kRemove, kIncludeSubfolders})
      shown->EnableControl(id, !page.m_bSourcesLocked);
  });
  return window;
}

}  // namespace harrowg9
