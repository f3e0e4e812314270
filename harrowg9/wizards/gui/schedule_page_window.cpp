// The schedule page: the kind list with each kind's controls in one shared area, the pickers of
// the starting time and the starting and ending dates, and the run options.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/timectrl.h>

#include <algorithm>
#include <ctime>

#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/wizards/add_wizard_schedule.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {

namespace {

constexpr int kScheduleOn = 1076;
constexpr int kKindList = 1001;
constexpr int kDays = 1006;
constexpr int kDaysSpin = 1042;
constexpr int kMonthWeek = 1048;
constexpr int kMonthWeekday = 1050;
constexpr int kMonthDay = 1000;
constexpr int kMonthDaySpin = 1012;
constexpr int kStartTime = 1035;
constexpr int kStartDate = 1049;
constexpr int kEndDate = 1051;
constexpr int kPrompt = 8839;
constexpr int kSystemSession = 8840;
constexpr int kEmail = 8841;

// Index 0 is Sunday. The box for day n takes the name at n, the id 32953 + n and the element n of
// page.m_bWeekDays, so a reordered list would put wrong names on the stored days.
constexpr const char* kWeekdayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// January is index 0, and the month's index also picks its id, 8842 + month, and its element of
// page.m_bMonths.
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Splits a time into local calendar fields. SaveTime turns such fields back with mktime, which
// also reads them as local time, so the two must keep to the same zone.
std::tm LocalOf(std::int64_t time) {
  const std::time_t value = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&value, &local);
  return local;
}

// The picker shows the member's time of day; a changed time keeps the member's date.
void LoadTime(wxTimePickerCtrl& picker, std::int64_t member) {
  const std::tm local = LocalOf(member);
  picker.SetTime(local.tm_hour, local.tm_min, local.tm_sec);
}
// Puts the picker's time of day on the member's own date: a member of 5 March 08:30:00 with
// 09:15:00 picked becomes 5 March 09:15:00.
void SaveTime(const wxTimePickerCtrl& picker, std::int64_t& member) {
  int hour = 0, minute = 0, second = 0;
  // A picker that gives no time leaves the member as it was.
  if (!picker.GetTime(&hour, &minute, &second)) return;
  std::tm local = LocalOf(member);
  // An unchanged time returns before the conversion below. Where the clocks go back an hour occurs
  // twice, and a needless trip through mktime could move the member to the other of the two.
  if (local.tm_hour == hour && local.tm_min == minute && local.tm_sec == second) return;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // The flag still describes the old time. With -1, mktime works out whether daylight saving holds
  // at the new one; otherwise a change across a clock switch on the same day would come out an
  // hour off.
  local.tm_isdst = -1;
  member = std::mktime(&local);
}

// The picker shows the member's day; another day chosen becomes that day's start.
void LoadDate(wxDatePickerCtrl& picker, std::int64_t member) {
  // The picker shows a day and no time of day, which is why SaveDate compares days and not whole
  // times.
  picker.SetValue(wxDateTime(static_cast<time_t>(member)));
}
// Writes the member only when the day differs. For a member of 5 March 14:20, picking 5 March
// keeps 14:20, and picking 6 March stores 6 March 00:00 local time.
void SaveDate(const wxDatePickerCtrl& picker, std::int64_t& member) {
  const wxDateTime chosen = picker.GetValue();
  // An empty or invalid picker value changes nothing.
  if (!chosen.IsValid()) return;
  if (wxDateTime(static_cast<time_t>(member)).GetDateOnly() == chosen.GetDateOnly()) return;
  member = static_cast<std::int64_t>(chosen.GetDateOnly().GetTicks());
}

// A list bound to an index: an index the list does not have shows no entry.
wxChoice* BoundList(DesignedPageWindow& window, int id, const platform::DialogRect& rect,
                    std::initializer_list<const char*> entries, int& member) {
  // The entries are added in the order given, so that order is the meaning of the stored index and
  // must match what the page's logic expects of the member.
  auto* list = window.Place(new wxChoice(&window.Panel(), platform::WxIdFromDesigned(id)), rect);
  for (const char* entry : entries) list->Append(entry);
  // The first function loads the control from the member and the second saves it back. Both hold
  // the member by reference, so the page has to outlive the window. If no entry is selected the
  // save stores wxNOT_FOUND, -1, so an index the list lacks does not survive a save.
  window.Bind(
      [list, &member] {
        // With five entries, 0 to 4 select an entry, while 5 or -1 clear the selection instead of
        // reaching SetSelection as an index that is out of range.
        list->SetSelection(member >= 0 && member < static_cast<int>(list->GetCount()) ? member : wxNOT_FOUND);
      },
      [list, &member] { member = list->GetSelection(); });
  return list;
}

}  // namespace

// Builds the controls, ties them to the page's members and routes the choices that change other
// controls through the page's own handlers. The cast is unchecked: holder must be a
// CAddWizardPage21, which holds as long as this factory is registered under that page's template
// id. The controls keep references into the page.
std::unique_ptr<PageWindow> MakeSchedulePageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CAddWizardPage21&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kWizardPageWidth, kWizardPageHeight);
  DesignedPageWindow& view = *window;
  wxPanel* panel = &window->Panel();

  window->Check(kScheduleOn, "&Schedule backup", {7, 2, 120, 10}, page.m_bScheduleOn);
  window->Label(1222, "How often do you want to back up? Click on the down arrow and select", {7, 14, 178, 16});
  // The position in this list is the value of m_nKindIndex, from 0 for "Once" to 6 for "Minutes
  // Interval", so entries cannot be moved or inserted without changing what stored indexes mean.
  auto* kinds = BoundList(*window, kKindList, {7, 31, 110, 13},
                          {"Once", "Daily", "Weekly", "Monthly", "At Windows Startup", "Hourly", "Minutes Interval"},
                          page.m_nKindIndex);
  window->Label(8792, "Description:", {130, 33, 40, 8})->Hide();
  window->Text(1003, {172, 31, 10, 12}, page.m_strDescription)->Hide();

  // The kinds' area; each control starts hidden and the shown kind shows its own. A number's
  // unit stands clear of its spin buttons, which the toolkit draws about 30 units wide.
  constexpr int top = 49;
  // Places the edit and puts its spin button against the edit's right edge. For the days field, x
  // 46 and width 24 put the spin at x 70, and the unit's label at 107 leaves 37 units for it. The
  // text control has to exist first, since the spin is tied to it.
  const auto number = [&](int edit, int spin, const platform::DialogRect& rect, int& member, int low, int high) {
    wxTextCtrl* text = window->Number(edit, rect, member);
    window->Spin(spin, {rect.x + rect.cx, rect.y, 10, rect.cy}, *text, low, high);
  };
  // The order of the two radios matters: the handlers further down are attached by position,
  // daily[0] for "Every" and daily[1] for "Weekdays".
  const auto daily = window->Radios(page.m_nDailyChoice, {{1004, "Every", {7, top + 1, 36, 10}},
                                                          {1036, "Weekdays", {7, top + 16, 60, 10}}});
  number(kDays, kDaysSpin, {46, top, 24, 12}, page.m_nDays, 1, 99);
  window->Label(1013, "day(s)", {107, top + 2, 40, 8});

  // From here on the kinds reuse the same coordinates below top. They overlap by design and stay
  // readable because one kind's controls are shown at a time.
  window->Label(1039, "Every ", {7, top + 2, 22, 8});
  number(1037, 1040, {32, top, 24, 12}, page.m_nWeeks, 1, 52);
  window->Label(1052, "week(s) on:", {93, top + 2, 50, 8});
  // Four boxes to a row, 44 units apart and 12 units down. Friday, day 5, lands in the second
  // column of the second row: x 7 + 44 = 51, y 49 + 16 + 12 = 77.
  for (int day = 0; day < 7; ++day)
    window->Check(32953 + day, kWeekdayNames[day], {7 + (day % 4) * 44, top + 16 + (day / 4) * 12, 43, 10},
                  page.m_bWeekDays[static_cast<std::size_t>(day)]);

  // As with the daily pair, position decides the handler: monthly[0] is the weekday form, "On
  // the", and monthly[1] the day number, "On day".
  const auto monthly = window->Radios(page.m_nMonthlyChoice, {{1046, "On the", {7, top + 1, 36, 10}},
                                                              {1014, "On day", {7, top + 16, 36, 10}}});
  BoundList(*window, kMonthWeek, {46, top, 46, 13}, {"First", "Second", "Third", "Fourth", "Last"}, page.m_nMonthWeek);
  BoundList(*window, kMonthWeekday, {96, top, 62, 13},
            {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}, page.m_nMonthWeekday);
  number(kMonthDay, kMonthDaySpin, {46, top + 15, 24, 12}, page.m_nMonthDay, 1, 31);
  window->Label(1015, "of month(s):", {7, top + 31, 50, 8});
  // Six boxes to a row, 30 units apart. August, month 7, comes second in its row at x 37, with the
  // id 8849.
  for (int month = 0; month < 12; ++month)
    window->Check(8842 + month, kMonthNames[month], {7 + (month % 6) * 30, top + 41 + (month / 6) * 11, 29, 10},
                  page.m_bMonths[static_cast<std::size_t>(month)]);

  window->Label(1058, "Every:", {7, top + 2, 24, 8});
  number(1055, 1056, {32, top, 24, 12}, page.m_nHours, 1, 24);
  window->Label(1054, "hour(s)", {93, top + 2, 40, 8});
  // Takes the very place of the hours field, so the two kinds need separate ids and must not be
  // shown together.
  number(901, 902, {32, top, 24, 12}, page.m_nMinutes, 1, 60);
  window->Label(900, "minute(s)", {93, top + 2, 40, 8});
  window->Check(999, "Include Windows Startup", {7, top + 16, 120, 10}, page.m_bIncludeStartup);
  window->Check(1057, "Weekdays only", {7, top + 28, 120, 10}, page.m_bWeekdaysOnly);

  window->Label(8793, "Starting &time:", {190, 2, 120, 8});
  auto* startTime = window->Place(new wxTimePickerCtrl(panel, platform::WxIdFromDesigned(kStartTime)), {190, 11, 80, 13});
  // The time's spin arrows need the field's own height: squeezed to the template's, the toolkit
  // cuts them and the time. It grows about the designed row's middle.
  const wxRect designed = startTime->GetRect();
  // Whichever is taller wins. With a designed height of 20 pixels and a best height of 28, the
  // picker becomes 28 high and moves up by 4, half of the difference.
  const int timeHeight = std::max(designed.height, startTime->GetBestSize().y);
  startTime->SetSize(designed.x, designed.y - (timeHeight - designed.height) / 2, designed.width, timeHeight);
  window->Label(8794, "Starting &date:", {190, 28, 120, 8});
  auto* startDate = window->Place(new wxDatePickerCtrl(panel, platform::WxIdFromDesigned(kStartDate), wxDefaultDateTime,
                                                       wxDefaultPosition, wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY),
                                  {190, 37, 80, 13});
  window->Label(8795, "&Ending date (last day running):", {190, 54, 125, 8});
  // The ending date's check box: unchecked, the task has no ending date.
  auto* endChecked = window->Place(new wxCheckBox(panel, wxID_ANY, ""), {190, 64, 10, 12});
  auto* endDate = window->Place(new wxDatePickerCtrl(panel, platform::WxIdFromDesigned(kEndDate), wxDefaultDateTime,
                                                     wxDefaultPosition, wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY),
                                {202, 63, 80, 13});
  // The pickers have no ready binding to a member, so this pair loads and saves them together. The
  // control pointers are copied into the functions; the page is held by reference.
  window->Bind(
      [=, &page] {
        LoadTime(*startTime, page.m_tStartTime);
        LoadDate(*startDate, page.m_tStartDate);
        LoadDate(*endDate, page.m_tEndDate);
        endChecked->SetValue(page.m_bEndDateChecked != 0);
      },
      [=, &page] {
        SaveTime(*startTime, page.m_tStartTime);
        SaveDate(*startDate, page.m_tStartDate);
        // Saved even while the box is unchecked, so the chosen day is still there if the ending
        // date is switched on again.
        SaveDate(*endDate, page.m_tEndDate);
        page.m_bEndDateChecked = endChecked->GetValue() ? 1 : 0;
      });
  // Handles the user's click alone. Setting the box from code raises no event, so the AfterLoad
  // step below sets the picker's state again after a load.
  endChecked->Bind(wxEVT_CHECKBOX, [endDate](wxCommandEvent& event) {
    event.Skip();
    endDate->Enable(event.IsChecked());
  });
  // Choosing an ending date means having one.
  endDate->Bind(wxEVT_DATE_CHANGED, [endChecked, endDate](wxDateEvent& event) {
    event.Skip();
    endChecked->SetValue(true);
    // Setting the box in code does not run the click handler above, so the picker is enabled here
    // as well.
    endDate->Enable(true);
  });

  window->Check(kPrompt, "&Prompt before backup", {7, 106, 150, 10}, page.m_bPrompt);
  auto* system = window->Check(kSystemSession, "Schedule to &run in system session", {7, 118, 170, 10},
                               page.m_bSystemSession);
  window->Check(kEmail, "Send E-mail notification after backup", {7, 130, 170, 10}, page.m_bEmail);

  // Each handler takes the controls, decides, and shows its decision.
  const auto handle = [&view](void (CAddWizardPage21::*handler)(), CAddWizardPage21& target) {
    // The view is held by reference to the window object, not to the local unique_ptr. The object
    // stays where it is when ownership passes to the caller, so the handlers remain valid.
    view.Change([handler, &target] { (target.*handler)(); });
  };
  kinds->Bind(wxEVT_CHOICE, [handle, &page](wxCommandEvent&) { handle(&CAddWizardPage21::OnScheduleKindChanged, page); });
  daily[0]->Bind(wxEVT_RADIOBUTTON, [handle, &page](wxCommandEvent&) { handle(&CAddWizardPage21::OnEveryNDays, page); });
  daily[1]->Bind(wxEVT_RADIOBUTTON, [handle, &page](wxCommandEvent&) { handle(&CAddWizardPage21::OnWeekdays, page); });
  monthly[0]->Bind(wxEVT_RADIOBUTTON,
                   [handle, &page](wxCommandEvent&) { handle(&CAddWizardPage21::OnMonthlyWeekday, page); });
  monthly[1]->Bind(wxEVT_RADIOBUTTON, [handle, &page](wxCommandEvent&) { handle(&CAddWizardPage21::OnMonthlyDay, page); });
  system->Bind(wxEVT_CHECKBOX, [handle, &page](wxCommandEvent&) { handle(&CAddWizardPage21::OnSystemSession, page); });

  // Brings visibility and enabled state in line with the page once the controls have their values.
  // The handlers above only change the page's members and leave the display to this step.
  window->AfterLoad([&view, &page, endChecked, endDate] {
    // Everything is hidden first and the shown kind's controls are brought back after it. In the
    // reverse order nothing would remain visible.
    for (const int id : CAddWizardPage21::AllKindControls()) view.ShowControl(id, false);
    for (const int id : CAddWizardPage21::KindControls(page.m_nShownIndex)) view.ShowControl(id, true);
    view.EnableControl(kDays, page.m_bDayCountEnabled);
    view.EnableControl(kDaysSpin, page.m_bDayCountEnabled);
    view.EnableControl(kMonthWeek, page.m_bMonthWeekdayEnabled);
    view.EnableControl(kMonthWeekday, page.m_bMonthWeekdayEnabled);
    // The day number is enabled exactly when the week and weekday lists are not, so one of the two
    // monthly forms can be edited at a time.
    view.EnableControl(kMonthDay, !page.m_bMonthWeekdayEnabled);
    view.EnableControl(kMonthDaySpin, !page.m_bMonthWeekdayEnabled);
    view.EnableControl(kPrompt, page.m_bPromptEmailEnabled);
    view.EnableControl(kEmail, page.m_bPromptEmailEnabled);
    // Reads the box itself, so it depends on the load having set the box first.
    endDate->Enable(endChecked->GetValue());
  });
  return window;
}

}  // namespace harrowg9
