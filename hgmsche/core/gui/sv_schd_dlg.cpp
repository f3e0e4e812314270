/*
 * Builds the controls for a script's schedule in code and carries values between them and a
 * ScriptScheduleForm. ShowModal fills the controls with defaults and then, unless a script is
 * being added, with the script's own values. OK reads the controls into a new form and hands it
 * over to be checked and stored, and the dialog closes only if that succeeded. The settings of the
 * different schedule types lie on top of each other, and shownPosition_ tells which type's set is
 * visible. Controls are found through controls_ by their designed id, so each must be entered
 * there before it is looked up.
 */
#include "hgmsche/core/gui/sv_schd_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <ctime>

#include "common/resource_strings.h"
#include "hgmsche/core/gui/number_spin.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace hgmsche {

namespace {

constexpr int IDD_SCRIPT_PROPERTIES = 139;
constexpr platform::UINT kProgramTitleText = 57344;
constexpr platform::UINT kBackupReminderText = 48179;
// The size and the rectangles in the constructor go through the platform's layout helpers and are
// not wx pixel values.
constexpr int kWidth = 296;
constexpr int kHeight = 214;
constexpr int kRowHeight = 14;

// The index of a name is the form's typePosition and also selects the controls to show, so the
// order must not change on its own.
const char* const kTypeNames[] = {"Once", "Daily", "Weekly", "Monthly", "At Windows Startup", "Hourly",
                                  "Minutes Interval"};
const char* const kOrdinals[] = {"First", "Second", "Third", "Fourth", "Last"};
// The index is the form's weekday and also the bit number in its weekDays, so Sunday is bit 0 and
// Saturday bit 6.
const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

wxDateTime ToWx(ScheduleTime time) {
  const LocalTimeParts parts = ToLocalParts(time);
  // A year of 0 marks a time without a usable date; the pickers need a valid value, so they get
  // the present moment.
  if (parts.year == 0) return wxDateTime::Now();
  // Months count from 1 in the parts and from 0 in wxDateTime: March is 3 there and 2 here.
  // Seconds are not carried over.
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(parts.day), static_cast<wxDateTime::Month>(parts.month - 1),
                    parts.year, static_cast<wxDateTime::wxDateTime_t>(parts.hour),
                    static_cast<wxDateTime::wxDateTime_t>(parts.minute));
}

ScheduleTime FromWx(const wxDateTime& value) {
  const wxDateTime::Tm tm = value.GetTm();
  // The reverse of ToWx: the month goes back to counting from 1, and seconds are dropped again.
  return MakeLocalTime(tm.year, tm.mon + 1, tm.mday, tm.hour, tm.min);
}

}  // namespace

// Creation order matters: wx takes the tab order from it, and a radio button joins the group
// opened by the last one with wxRB_GROUP.
CSvSchdDlg::CSvSchdDlg(wxWindow* parent)
    : wxDialog(parent, platform::WxIdFromDesigned(IDD_SCRIPT_PROPERTIES), "Script Properties") {
  platform::SetDesignedClientSize(*this, kWidth, kHeight);
  const auto add = [this](wxWindow* control, int designedId, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
    // A control with designed id 0 is placed but not recorded, so Control cannot find it. That
    // suits fixed labels and the buttons, which nothing looks up later.
    if (designedId != 0) controls_[designedId] = control;
    return control;
  };
  const auto id = [](int designedId) { return platform::WxIdFromDesigned(designedId); };
  const auto label = [&](int designedId, const char* text, const platform::DialogRect& rect) {
    return add(new wxStaticText(this, designedId ? id(designedId) : wxID_ANY, text), designedId, rect);
  };
  // The box and its spin button are recorded separately, because they have to be enabled and
  // disabled as a pair.
  const auto number = [&](int box, int spin, const platform::DialogRect& rect, int low, int high) {
    controls_[box] = AddNumberSpin(*this, box, spin, rect, low, high);
    controls_[spin] = platform::FindDesignedControl(*this, spin);
  };
  const auto check = [&](int designedId, const char* text, const platform::DialogRect& rect) {
    return add(new wxCheckBox(this, id(designedId), text), designedId, rect);
  };

  label(0, "Description:", {7, 9, 50, 8});
  add(new wxTextCtrl(this, id(IDC_SCHD_DESCRIPTION), ""), IDC_SCHD_DESCRIPTION, {62, 6, 226, kRowHeight});
  label(0, "Schedule type:", {7, 27, 54, 8});
  type_ = new wxChoice(this, id(IDC_SCHD_TYPE));
  for (const char* name : kTypeNames) type_->Append(name);
  add(type_, IDC_SCHD_TYPE, {62, 24, 100, kRowHeight});
  label(0, "Start time:", {7, 45, 50, 8});
  startTime_ = new wxTimePickerCtrl(this, id(IDC_SCHD_START_TIME));
  add(startTime_, IDC_SCHD_START_TIME, {62, 42, 95, kRowHeight});
  label(0, "Start date:", {165, 45, 40, 8});
  startDate_ = new wxDatePickerCtrl(this, id(IDC_SCHD_START_DATE), wxDefaultDateTime, wxDefaultPosition,
                                    wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY);
  add(startDate_, IDC_SCHD_START_DATE, {206, 42, 82, kRowHeight});

  // The type-specific controls share the area below; only the shown type's are visible.
  constexpr int top = 64;
  // Opens the group of the daily choices; "Weekdays" below joins it, so setting one of the two
  // clears the other.
  add(new wxRadioButton(this, id(IDC_SCHD_EVERY), "Every", wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
      IDC_SCHD_EVERY, {14, top + 2, 40, 10});
  number(IDC_SCHD_EVERY_DAYS, IDC_SCHD_DAYS_SPIN, {62, top, 30, kRowHeight}, kEveryDaysBox.low, kEveryDaysBox.high);
  label(IDC_SCHD_DAYS_LABEL, "day(s)", {132, top + 3, 40, 8});
  add(new wxRadioButton(this, id(IDC_SCHD_WEEKDAYS), "Weekdays"), IDC_SCHD_WEEKDAYS, {14, top + 20, 60, 10});

  label(IDC_SCHD_EVERY_WEEKS_LABEL, "Every ", {14, top + 3, 40, 8});
  number(IDC_SCHD_EVERY_WEEKS, IDC_SCHD_WEEKS_SPIN, {62, top, 30, kRowHeight}, kEveryWeeksBox.low,
         kEveryWeeksBox.high);
  label(IDC_SCHD_WEEKS_LABEL, "week(s) on:", {132, top + 3, 60, 8});
  // Four days to a row: Friday, day 5, lands in column 1 of the second row, at x 14 + 62 = 76 and
  // y 64 + 20 + 14 = 98. The ids must run on without gaps from IDC_SCHD_SUNDAY.
  for (int day = 0; day < 7; ++day)
    check(IDC_SCHD_SUNDAY + day, kWeekdays[day], {14 + (day % 4) * 62, top + 20 + (day / 4) * 14, 60, 10});

  // A new wxRB_GROUP is needed here, or the monthly choices would join the daily ones and clear
  // them.
  add(new wxRadioButton(this, id(IDC_SCHD_ON_THE), "On the", wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
      IDC_SCHD_ON_THE, {14, top + 2, 44, 10});
  auto* ordinal = new wxChoice(this, id(IDC_SCHD_ORDINAL));
  for (const char* name : kOrdinals) ordinal->Append(name);
  add(ordinal, IDC_SCHD_ORDINAL, {62, top, 60, kRowHeight});
  auto* weekday = new wxChoice(this, id(IDC_SCHD_WEEKDAY));
  for (const char* name : kWeekdays) weekday->Append(name);
  add(weekday, IDC_SCHD_WEEKDAY, {128, top, 70, kRowHeight});
  add(new wxRadioButton(this, id(IDC_SCHD_ON_DAY), "On day"), IDC_SCHD_ON_DAY, {14, top + 20, 44, 10});
  number(IDC_SCHD_DAY_OF_MONTH, IDC_SCHD_DAY_OF_MONTH_SPIN, {62, top + 18, 30, kRowHeight}, kDayOfMonthBox.low,
         kDayOfMonthBox.high);
  label(IDC_SCHD_MONTHS_LABEL, "of month(s):", {14, top + 38, 60, 8});
  // Six months to a row: August, month 7, lands at x 14 + 42 = 56 and y 64 + 50 + 14 = 128. The
  // ids must run on from IDC_SCHD_JANUARY.
  for (int month = 0; month < 12; ++month)
    check(IDC_SCHD_JANUARY + month, kMonths[month], {14 + (month % 6) * 42, top + 50 + (month / 6) * 14, 40, 10});

  label(IDC_SCHD_EVERY_LABEL, "Every", {14, top + 3, 40, 8});
  number(IDC_SCHD_EVERY_HOURS, IDC_SCHD_HOURS_SPIN, {62, top, 30, kRowHeight}, kEveryHoursBox.low,
         kEveryHoursBox.high);
  label(IDC_SCHD_HOURS_LABEL, "hour(s)", {132, top + 3, 40, 8});
  number(IDC_SCHD_EVERY_MINUTES, IDC_SCHD_MINUTES_SPIN, {62, top, 30, kRowHeight}, kEveryMinutesBox.low,
         kEveryMinutesBox.high);
  label(IDC_SCHD_MINUTES_LABEL, "minute(s)", {132, top + 3, 40, 8});
  check(IDC_SCHD_INCLUDE_STARTUP, "Include Windows Startup", {14, top + 20, 150, 10});
  check(IDC_SCHD_INCLUDE_SHUTDOWN, "Include Windows Shutdown", {14, top + 34, 150, 10});
  check(IDC_SCHD_WEEKDAYS_ONLY, "Weekdays only", {14, top + 48, 150, 10});
  // Must come after every type-specific control has been added, since the lookup would yield a
  // null pointer for a missing one. With all of them hidden and shownPosition_ at 0, OnTypeChanged
  // does nothing for position 0, so controls given to that position would not appear on first
  // opening.
  for (int position = 0; position < kTypePositions; ++position)
    for (const int control : ControlsOfPosition(position)) controls_[control]->Hide();

  hasEndDate_ = new wxCheckBox(this, wxID_ANY, "End date:");
  add(hasEndDate_, 0, {7, 170, 54, 10});
  endDate_ = new wxDatePickerCtrl(this, id(IDC_SCHD_END_DATE), wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN | wxDP_SHOWCENTURY);
  add(endDate_, IDC_SCHD_END_DATE, {62, 168, 82, kRowHeight});
  // Runs only when the user clicks the box; ShowForm has to set the picker's state itself, because
  // SetValue sends no event.
  hasEndDate_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { endDate_->Enable(hasEndDate_->GetValue()); });

  auto* ok = new wxButton(this, id(platform::IDOK), "OK");
  add(ok, 0, {182, 192, 50, kRowHeight});
  ok->SetDefault();
  add(new wxButton(this, id(platform::IDCANCEL), "Cancel"), 0, {238, 192, 50, kRowHeight});
  // Escape is tied to the Cancel button by its translated id, so both end in OnButton.
  SetEscapeId(id(platform::IDCANCEL));
  Bind(wxEVT_BUTTON, &CSvSchdDlg::OnButton, this);
  // Radio events travel up to the dialog, so this one handler serves both groups.
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyRadioRules(); });
  type_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTypeChanged(); });
}

// An id that was never recorded throws std::out_of_range here instead of quietly giving a null
// window.
wxWindow* CSvSchdDlg::Control(int designedId) const { return controls_.at(designedId); }

// Fills the controls afresh on each call and then runs the base class's modal loop. The order
// counts: defaults, then the proposed ending date, then the script's values, each overriding what
// came before.
int CSvSchdDlg::ShowModal() {
  if (!m_strCaption.empty()) SetTitle(wxString::FromUTF8(m_strCaption));
  ScriptScheduleForm form = DefaultScriptForm(static_cast<ScheduleTime>(std::time(nullptr)));
  ShowForm(form);
  // The ending date starts a year on, unset.
  endDate_->SetValue(ToWx(static_cast<ScheduleTime>(std::time(nullptr)) + 31'536'000));
  // Comes after the proposed ending date so that a script's own date replaces it. A script without
  // one leaves the proposal in the disabled picker, ready for when the box is ticked. In add mode
  // the new script is not read and the defaults stand.
  if (!m_bAddMode && m_pScript != nullptr) LoadScript();
  Control(IDC_SCHD_DESCRIPTION)->SetFocus();
  return wxDialog::ShowModal();
}

void CSvSchdDlg::LoadScript() {
  ScriptScheduleForm form;
  // The qualified name is needed: a plain LoadScript would find this member, which takes no
  // arguments.
  hgmsche::LoadScript(*m_pScript, form);
  ShowForm(form);
}

void CSvSchdDlg::ShowForm(const ScriptScheduleForm& form) {
  auto* description = static_cast<wxTextCtrl*>(Control(IDC_SCHD_DESCRIPTION));
  // ChangeValue sets the text without sending a text event, as SetValue would.
  description->ChangeValue(wxString::FromUTF8(form.description));
  description->Enable(!form.descriptionLocked);
  // Only a backup reminder lists its own type, and keeps it.
  if (form.reminder && type_->GetCount() == kTypePositions)
    type_->Append(wxString::FromUTF8(LoadResString(kBackupReminderText)));
  // The reminder's entry has to be in the list before its position can be selected.
  type_->SetSelection(form.typePosition);
  type_->Enable(!form.reminder);
  // SetSelection sends no choice event, so the switch of visible controls is asked for directly.
  OnTypeChanged();
  const std::pair<int, const std::string*> numbers[] = {
      {IDC_SCHD_EVERY_DAYS, &form.everyDays},     {IDC_SCHD_EVERY_WEEKS, &form.everyWeeks},
      {IDC_SCHD_DAY_OF_MONTH, &form.dayOfMonth},  {IDC_SCHD_EVERY_HOURS, &form.everyHours},
      {IDC_SCHD_EVERY_MINUTES, &form.everyMinutes}};
  // The numbers stay text in the form, so what was typed reaches the check unchanged.
  for (const auto& [control, text] : numbers)
    static_cast<wxTextCtrl*>(Control(control))->ChangeValue(wxString::FromUTF8(*text));
  static_cast<wxRadioButton*>(Control(form.dailyWeekdays ? IDC_SCHD_WEEKDAYS : IDC_SCHD_EVERY))->SetValue(true);
  static_cast<wxRadioButton*>(Control(form.monthlyOnThe ? IDC_SCHD_ON_THE : IDC_SCHD_ON_DAY))->SetValue(true);
  static_cast<wxChoice*>(Control(IDC_SCHD_ORDINAL))->SetSelection(form.ordinal);
  static_cast<wxChoice*>(Control(IDC_SCHD_WEEKDAY))->SetSelection(form.weekday);
  // Bit n stands for day n: weekDays 34 is 2 + 32, bits 1 and 5, and ticks Monday and Friday.
  for (int day = 0; day < 7; ++day)
    static_cast<wxCheckBox*>(Control(IDC_SCHD_SUNDAY + day))->SetValue((form.weekDays >> day) & 1);
  // Bit 0 is January: months 2049 is 1 + 2048, bits 0 and 11, and ticks Jan and Dec.
  for (int month = 0; month < 12; ++month)
    static_cast<wxCheckBox*>(Control(IDC_SCHD_JANUARY + month))->SetValue((form.months >> month) & 1);
  static_cast<wxCheckBox*>(Control(IDC_SCHD_INCLUDE_STARTUP))->SetValue(form.includeStartup);
  static_cast<wxCheckBox*>(Control(IDC_SCHD_INCLUDE_SHUTDOWN))->SetValue(form.includeShutdown);
  static_cast<wxCheckBox*>(Control(IDC_SCHD_WEEKDAYS_ONLY))->SetValue(form.weekdaysOnly);
  startTime_->SetValue(ToWx(form.startTime));
  startDate_->SetValue(ToWx(form.startDate));
  // Without an ending date the picker keeps the date it shows, and only the box and the enabled
  // state tell that it does not count.
  if (form.endDate) endDate_->SetValue(ToWx(*form.endDate));
  hasEndDate_->SetValue(form.endDate.has_value());
  endDate_->Enable(form.endDate.has_value());
  // Has to follow the radio buttons' SetValue calls, which send no event of their own.
  ApplyRadioRules();
}

// The reverse of ShowForm. It reads the settings of every type, hidden ones included, and judges
// none of them; that is left to the store step.
ScriptScheduleForm CSvSchdDlg::ReadForm() const {
  const auto text = [this](int control) { return static_cast<wxTextCtrl*>(Control(control))->GetValue().utf8_string(); };
  const auto checked = [this](int control) { return static_cast<wxCheckBox*>(Control(control))->GetValue(); };
  ScriptScheduleForm form;
  form.description = text(IDC_SCHD_DESCRIPTION);
  // The lock is kept nowhere else in the dialog: ShowForm turned it into the disabled state, and
  // here it is read back from that.
  form.descriptionLocked = !Control(IDC_SCHD_DESCRIPTION)->IsEnabled();
  form.typePosition = type_->GetSelection();
  form.reminder = form.typePosition == kReminderPosition;
  form.everyDays = text(IDC_SCHD_EVERY_DAYS);
  form.everyWeeks = text(IDC_SCHD_EVERY_WEEKS);
  form.dayOfMonth = text(IDC_SCHD_DAY_OF_MONTH);
  form.everyHours = text(IDC_SCHD_EVERY_HOURS);
  form.everyMinutes = text(IDC_SCHD_EVERY_MINUTES);
  form.dailyWeekdays = static_cast<wxRadioButton*>(Control(IDC_SCHD_WEEKDAYS))->GetValue();
  form.monthlyOnThe = static_cast<wxRadioButton*>(Control(IDC_SCHD_ON_THE))->GetValue();
  form.ordinal = static_cast<wxChoice*>(Control(IDC_SCHD_ORDINAL))->GetSelection();
  form.weekday = static_cast<wxChoice*>(Control(IDC_SCHD_WEEKDAY))->GetSelection();
  // Monday and Friday ticked give 2 | 32 = 34, the same bits ShowForm reads.
  for (int day = 0; day < 7; ++day)
    if (checked(IDC_SCHD_SUNDAY + day)) form.weekDays |= 1u << day;
  for (int month = 0; month < 12; ++month)
    if (checked(IDC_SCHD_JANUARY + month)) form.months |= 1u << month;
  form.includeStartup = checked(IDC_SCHD_INCLUDE_STARTUP);
  form.includeShutdown = checked(IDC_SCHD_INCLUDE_SHUTDOWN);
  form.weekdaysOnly = checked(IDC_SCHD_WEEKDAYS_ONLY);
  form.startDate = FromWx(startDate_->GetValue());
  form.startTime = FromWx(startTime_->GetValue());
  // The tick alone decides: unticked leaves the form's ending date empty whatever the picker
  // shows.
  if (hasEndDate_->GetValue()) form.endDate = FromWx(endDate_->GetValue());
  return form;
}

// Needs m_pScript to be set; OnButton tests that before calling.
bool CSvSchdDlg::StoreScript() {
  const FormCheck check = hgmsche::StoreScript(ReadForm(), *m_pScript);
  if (check.written) return true;
  platform::MessageBox(platform::WindowHandleOf(this), check.message, LoadResString(kProgramTitleText),
                       platform::MB_OK | platform::MB_ICONWARNING);
  // A control that is hidden or disabled cannot usefully take the focus, so it then stays where it
  // was. The id reported by the check must be one recorded in controls_.
  if (wxWindow* control = Control(check.control); control->IsShown() && control->IsEnabled()) control->SetFocus();
  return false;
}

void CSvSchdDlg::OnTypeChanged() {
  const int selected = type_->GetSelection();
  // Choosing the visible type again changes nothing, and with no selection there is no set to
  // show, so the present one stays.
  if (selected == shownPosition_ || selected == wxNOT_FOUND) return;
  // Hide before show: a control that belongs to both positions would otherwise end up hidden.
  for (const int control : ControlsOfPosition(shownPosition_)) Control(control)->Hide();
  for (const int control : ControlsOfPosition(selected)) Control(control)->Show();
  shownPosition_ = selected;
}

// Enables the inputs that belong to the chosen radio button in each group and disables the others.
// It touches hidden controls too, so their state is already right when their type is shown.
void CSvSchdDlg::ApplyRadioRules() {
  const bool every = static_cast<wxRadioButton*>(Control(IDC_SCHD_EVERY))->GetValue();
  Control(IDC_SCHD_EVERY_DAYS)->Enable(every);
  Control(IDC_SCHD_DAYS_SPIN)->Enable(every);
  const bool onThe = static_cast<wxRadioButton*>(Control(IDC_SCHD_ON_THE))->GetValue();
  Control(IDC_SCHD_ORDINAL)->Enable(onThe);
  Control(IDC_SCHD_WEEKDAY)->Enable(onThe);
  Control(IDC_SCHD_DAY_OF_MONTH)->Enable(!onThe);
  Control(IDC_SCHD_DAY_OF_MONTH_SPIN)->Enable(!onThe);
}

void CSvSchdDlg::OnButton(wxCommandEvent& event) {
  const int designed = platform::DesignedIdFromWx(event.GetId());
  if (designed == platform::IDOK) {
    // The dialog stays open when the store was refused, so the user can correct the entry and
    // press OK again.
    if (m_pScript != nullptr && StoreScript()) EndModal(platform::IDOK);
  } else if (designed == platform::IDCANCEL) {
    EndModal(platform::IDCANCEL);
  } else {
    // Clicks from other buttons are passed on for their own handlers.
    event.Skip();
  }
}

}  // namespace hgmsche
