// "Backup::Date Filters".
#include <wx/datectrl.h>
#include <wx/dateevt.h>

#include "harrowg9/dialogs/config_date_filter_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {

// Builds the date filter page: a box that turns the filter on, a date picker, and a button for
// today. Picking a day or pressing the button also turns the filter on. Both go through Change, so
// the box and picker are saved first and reloaded afterwards.
std::unique_ptr<PageWindow> MakeDateFilterPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigDateFilterPage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Check(1095, "&Only add files modified from:", {7, 9, 150, 10}, page.m_bDateFilter);
  auto* picker = window->Place(new wxDatePickerCtrl(&window->Panel(), platform::WxIdFromDesigned(1049),
                                                    wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                                    wxDP_DROPDOWN),
                               {160, 7, 90, 14});
  // The picker holds the page's day; the members follow it when the page is left.
  window->Bind([picker, &page] { picker->SetValue(wxDateTime(static_cast<time_t>(page.m_tAfter))); },
               [picker, &page] {
                 const wxDateTime chosen = picker->GetValue();
                 // Drops the time of day: a value loaded as 15:30 is saved as local midnight of
                 // that day. An invalid date gives 0.
                 page.m_tAfter = chosen.IsValid() ? static_cast<std::int64_t>(chosen.GetDateOnly().GetTicks()) : 0;
               });
  DesignedPageWindow& view = *window;
  // The flag is set after the Save inside Change; set earlier, it would be overwritten by the
  // still unchecked box.
  picker->Bind(wxEVT_DATE_CHANGED, [&view, &page](wxDateEvent&) { view.Change([&page] { page.m_bDateFilter = 1; }); });
  window->Button(1094, "&Set Today", {255, 7, 60, 14}, [&view, &page] {
    view.Change([&page] {
      const wxDateTime today = wxDateTime::Today();
      // wxDateTime counts months from 0, so March comes as 2 and is passed as 3.
      page.SetFilterDate(today.GetDay(), today.GetMonth() + 1, today.GetYear());
      page.m_bDateFilter = 1;
    });
  });
  return window;
}

}  // namespace harrowg9
