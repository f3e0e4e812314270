// The summary page: the task's settings as a Name/Value list, "More Options" and "Prepare".
#include <wx/listctrl.h>

#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/wizards/add_wizard_summary.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {

namespace {

constexpr int kSummaryList = 1171;
constexpr int kMoreOptions = 1127;
constexpr int kPrepare = 1128;

}  // namespace

// Builds a display of the page's rows with two buttons that call the page. The holder must be a
// CAddWizardPage3.
std::unique_ptr<PageWindow> MakeSummaryPageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CAddWizardPage3&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kWizardPageWidth, kWizardPageHeight);
  DesignedPageWindow* shown = window.get();
  window->Label(1222,
                "Harrowgleam will use the following options to create the task script file.  You can click 'More "
                "Options' to change some of the options or click \"Back\" to modify early chosen basic options. ",
                {7, 0, 303, 24});
  auto* list = window->Place(new wxListCtrl(&window->Panel(), platform::WxIdFromDesigned(kSummaryList),
                                            wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL),
                             {7, 25, 303, 92});
  // Kept in pixels and used twice: as the first width of the column and as the least width after
  // each refill.
  const int nameWidth = list->FromDIP(200);
  list->AppendColumn("Name", wxLIST_FORMAT_LEFT, nameWidth);
  list->AppendColumn("Value", wxLIST_FORMAT_LEFT, list->FromDIP(600));
  // The list shows the page's rows and has nothing to give back, so the save function is empty.
  window->Bind(
      [list, &page, nameWidth] {
        // Holds back drawing while the rows are removed and added again, so the list does not
        // flicker.
        list->Freeze();
        list->DeleteAllItems();
        for (const TaskSummaryRow& row : page.m_rows) {
          const long index = list->InsertItem(list->GetItemCount(), wxString::FromUTF8(row.name));
          list->SetItem(index, 1, wxString::FromUTF8(row.value));
        }
        // Every name whole: as wide as the longest, never narrower than designed.
        list->SetColumnWidth(0, wxLIST_AUTOSIZE);
        // Fitting to the content has to come after the rows are in. With a minimum of 200, a
        // longest name of 120 pixels gives 200 and one of 260 gives 260.
        if (list->GetColumnWidth(0) < nameWidth) list->SetColumnWidth(0, nameWidth);
        list->Thaw();
      },
      [] {});
  window->Button(kMoreOptions, "More &Options...", {7, 122, 60, 14}, [&page] { page.OnMoreOptions(); });
  window->Label(-1, "Click 'Prepare' button to estimate backup size, required media,  and prepare media.",
                {72, 120, 170, 18});
  window->Button(kPrepare, "&Prepare...", {250, 122, 60, 14}, [&page] { page.OnPrepare(); });
  // The buttons' states are asked of the page after each load, so they follow changes made by the
  // page's own operations.
  window->AfterLoad([shown, &page] {
    shown->EnableControl(kMoreOptions, page.MoreOptionsEnabled());
    shown->EnableControl(kPrepare, page.PrepareEnabled());
  });
  return window;
}

}  // namespace harrowg9
