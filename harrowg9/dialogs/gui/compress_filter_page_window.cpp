// "Backup::File Filters": the two pattern lists, their menus and remove buttons.
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "common/picker_helpers.h"
#include "common/resource_strings.h"
#include "common/shell_folders.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/dialogs/config_compress_filter_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"
#include "platform/base/display_path.h"
#include "platform/base/temp_names.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {
namespace {

constexpr int kInternetCacheCsidl = 32;
constexpr platform::UINT kNewItemText = 48210;
constexpr platform::UINT kExcludedFolderTitle = 48199;
// The position gives the choice number, so the first five must stay in step with the cases of
// ExcludedFolder: the second text is choice 2, the internet cache.
constexpr platform::UINT kExclusionMenuTexts[] = {48189, 48190, 48191, 48208, 48209, kNewItemText};
constexpr platform::UINT kInclusionMenuTexts[] = {48198, 48204, 48205, 48206, 48207, kNewItemText};
// The 1-based place of kNewItemText in both tables. Adding or moving an entry means changing this,
// the array size in ChooseFromMenu and its loop.
constexpr int kNewItemChoice = 6;

// The callbacks keep a reference to items, so the vector must outlive the window. The panel owns
// the list control itself.
wxListCtrl* MakeList(DesignedPageWindow& window, int id, const platform::DialogRect& rect,
                     std::vector<std::string>& items) {
  auto* list = window.Place(new wxListCtrl(&window.Panel(), platform::WxIdFromDesigned(id), wxDefaultPosition,
                                           wxDefaultSize, wxLC_REPORT | wxLC_NO_HEADER | wxLC_EDIT_LABELS),
                            rect);
  // Report mode shows rows only through a column; this one has no header and is wide enough for
  // long paths.
  list->AppendColumn("", wxLIST_FORMAT_LEFT, 1600);
  window.Bind(
      [list, &items] {
        list->DeleteAllItems();
        for (const std::string& item : items)
          list->InsertItem(list->GetItemCount(), wxString::FromUTF8(platform::ToDisplayPath(item)));
      },
      [list, &items] {
        // Patterns and folders, shown and typed as paths; a row left as shown stays as held.
        std::vector<std::string> taken;
        // Each row is paired with the item of the same index, which works because rows are filled
        // in item order and the list is not sorted. With three items held, row 2 is compared with
        // items[2], while a row 3 would be compared with an empty string.
        for (long row = 0; row < list->GetItemCount(); ++row) {
          const auto index = static_cast<std::size_t>(row);
          taken.push_back(platform::FromEditedDisplayPath(list->GetItemText(row).utf8_string(),
                                                          index < items.size() ? items[index] : std::string()));
        }
        // Replaced only after the loop, as the old items are still read while the rows are taken.
        items = std::move(taken);
      });
  return list;
}

// The menu's choice (1-based), 0 when it was dismissed.
int ChooseFromMenu(wxWindow& button, const platform::UINT (&texts)[6]) {
  // Choices are numbered from 1 so that 0 is free to mean dismissed.
  wxMenu menu;
  for (int choice = 1; choice <= 6; ++choice)
    menu.Append(choice, wxString::FromUTF8(LoadResString(texts[choice - 1])));
  // The button's position is relative to its parent, so the menu is opened on the parent. Adding
  // the button's height puts the menu directly under it.
  const int chosen = button.GetParent()->GetPopupMenuSelectionFromUser(menu, button.GetPosition() +
                                                                                 wxPoint(0, button.GetSize().y));
  return chosen == wxID_NONE ? 0 : chosen;
}

// The folder of an exclusion choice 1..5; empty when there is none (not found, cancelled).
std::string ExcludedFolder(int choice) {
  switch (choice) {
    case 1:
      return GetProcessFolder(ProcessFolder::TempPath);
    case 2:
      return GetSpecialFolderPathString(kInternetCacheCsidl);
    case 3:
      return platform::GetTempPath();
    case 4: {
      // A plain name gets a leading backslash, so "Recycle Bin" becomes "\Recycle Bin". A name
      // holding a colon is taken as a full path and stays as it is, and so does an empty one.
      const std::string name = GetRecycleBinDisplayName();
      return name.empty() || name.find(':') != std::string::npos ? name : "\\" + name;
    }
    default:
      // Reached for choice 5 alone: the caller handles 0 and 6 before it gets here.
      return PickFolder(0, LoadResString(kExcludedFolderTitle));
  }
}

// A new last item, edited in place at once.
void EditNewItem(wxListCtrl& list) {
  // Takes the last row to be the new item, so the list must already show it. An empty list is left
  // alone, as there is no row to edit.
  const long last = list.GetItemCount() - 1;
  if (last < 0) return;
  list.SetFocus();
  list.EnsureVisible(last);
  list.EditLabel(last);
}

}  // namespace

// The holder must be a CConfigCompressFilterPage that outlives the window: the lists and button
// handlers keep references to it and its item vectors.
std::unique_ptr<PageWindow> MakeCompressFilterPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigCompressFilterPage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  DesignedPageWindow& view = *window;
  window->Check(8819, "&Exclusion filter", {7, 9, 110, 10}, page.m_bUseExclusion);
  window->Check(8820, "&Inclusion filter", {175, 9, 110, 10}, page.m_bUseInclusion);
  wxListCtrl* exclusions = MakeList(view, 47945, {7, 24, 160, 136}, page.m_exclusionItems);
  wxListCtrl* inclusions = MakeList(view, 8832, {175, 24, 158, 136}, page.m_inclusionItems);
  // Both menu buttons start with an empty handler. The real one needs the button itself to place
  // its menu, and that pointer exists only once Button has returned.
  wxButton* excludeMenu = window->Button(8833, "+", {125, 6, 20, 14}, [] {});
  wxButton* includeMenu = window->Button(8834, ">", {291, 6, 20, 14}, [] {});
  window->Button(8840, "-", {147, 6, 20, 14}, [&view, &page, exclusions] {
    // Row numbers serve directly as indexes into m_exclusionItems. They are read before the
    // change, while the rows and the selection are still as the user left them.
    const std::vector<std::size_t> rows = SelectedRows(*exclusions);
    view.Change([&] { CConfigCompressFilterPage::RemoveItems(page.m_exclusionItems, rows); });
  })->SetToolTip("Remove the selected items");
  window->Button(8841, "-", {313, 6, 20, 14}, [&view, &page, inclusions] {
    const std::vector<std::size_t> rows = SelectedRows(*inclusions);
    view.Change([&] { CConfigCompressFilterPage::RemoveItems(page.m_inclusionItems, rows); });
  })->SetToolTip("Remove the selected items");
  window->Label(-1, "* Click item twice in the list box to change.", {7, 166, 300, 8});

  excludeMenu->SetToolTip("Add a folder to exclude");
  excludeMenu->Bind(wxEVT_BUTTON, [&view, &page, excludeMenu, exclusions](wxCommandEvent&) {
    const int choice = ChooseFromMenu(*excludeMenu, kExclusionMenuTexts);
    if (choice == kNewItemChoice) {
      // Adding an item also switches the filter on.
      view.Change([&] {
        page.m_exclusionItems.push_back(LoadResString(kNewItemText));
        page.m_bUseExclusion = 1;
      });
      // Has to follow Change, because it opens the last row for editing and that row must be the
      // new item.
      EditNewItem(*exclusions);
    } else if (choice > 0) {
      // The folder is settled before the change begins, since choice 5 waits for the user. An
      // empty result, such as a cancelled pick, is passed on to AddExclusionFolder as well.
      const std::string folder = ExcludedFolder(choice);
      view.Change([&] { page.AddExclusionFolder(folder); });
    }
  });
  includeMenu->SetToolTip("Add file types to include");
  includeMenu->Bind(wxEVT_BUTTON, [&view, &page, includeMenu, inclusions](wxCommandEvent&) {
    const int choice = ChooseFromMenu(*includeMenu, kInclusionMenuTexts);
    if (choice == kNewItemChoice) {
      view.Change([&] {
        // A start for the user to complete in place: typing txt after it gives "*.txt".
        page.m_inclusionItems.emplace_back("*.");
        page.m_bUseInclusion = 1;
      });
      EditNewItem(*inclusions);
    } else if (choice > 0) {
      // Choices 1..5 go on as group numbers, so the order of kInclusionMenuTexts must match the
      // groups AddInclusionGroup knows.
      view.Change([&] { page.AddInclusionGroup(choice); });
    }
  });
  return window;
}

}  // namespace harrowg9
