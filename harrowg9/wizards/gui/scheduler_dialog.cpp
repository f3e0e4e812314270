// The "Scheduler" dialog: the tasks with their schedules in a report list, and the buttons that
// schedule, change and remove them.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/settings.h>

#include <algorithm>
#include <vector>

#include "controls/help_topic.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/views/gui/task_tree_images.h"
#include "harrowg9/wizards/gui/wizard_page_factories.h"
#include "harrowg9/wizards/scheduler_dlg.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

constexpr int kList = 1159;
constexpr int kAdd = 32775;
constexpr int kChange = 32776;
constexpr int kRemove = 32774;
constexpr int kRemoveAll = 32777;
constexpr int kRefresh = 43970;
constexpr int kHelp = 57670;

// Every header whole: a column narrower than its title widens to it, and the list (with the
// buttons at its right) grows to show all columns as far as the screen leaves room.
void FitHeaders(wxDialog& dialog, wxListCtrl& list, const std::vector<wxWindow*>& buttons) {
  // Sums the final widths, after any widening, because the space the list needs is worked out from
  // the total.
  int columnsWidth = 0;
  for (int column = 0; column < list.GetColumnCount(); ++column) {
    const wxString title = wxString::FromUTF8(CScheduler::ColumnTitle(column));
    // The title's width plus three characters for the header's own margins: a 40-pixel title with
    // characters 7 wide wants 61 pixels.
    const int wanted = list.GetTextExtent(title).x + 3 * list.GetCharWidth();
    // Columns only grow here, so a wider column taken from the model's widths keeps its width.
    if (list.GetColumnWidth(column) < wanted) list.SetColumnWidth(column, wanted);
    columnsWidth += list.GetColumnWidth(column);
  }
  // A dialog that lies on no known display is measured against the first one.
  const int display = wxDisplay::GetFromWindow(&dialog);
  const int screenWidth = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea().width;
  const int room = std::max(0, screenWidth - dialog.GetSize().x);
  // The scroll bar's width is counted so that the last column still fits when the rows need one.
  // With columns of 620, a bar of 16 and a client width of 560, 76 pixels are missing; if the
  // screen has room for only 50, the growth is 50.
  const int missing = columnsWidth + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &list) - list.GetClientSize().x;
  const int extra = std::min(std::max(0, missing), room);
  if (extra == 0) return;
  list.SetSize(list.GetSize().x + extra, list.GetSize().y);
  // The list, the button column and the dialog all take the same extra width, which keeps the gaps
  // between them as designed.
  for (wxWindow* button : buttons) button->Move(button->GetPosition().x + extra, button->GetPosition().y);
  dialog.SetClientSize(dialog.GetClientSize().x + extra, dialog.GetClientSize().y);
}

}  // namespace

// Runs the dialog modally over the model, which holds the rows, the button states and the column
// widths. The window copies them out after each operation and decides nothing itself. The result
// is IDOK however the dialog is closed, so a caller learns nothing from it.
int RunSchedulerDialog(CScheduler& model) {
  wxDialog dialog(platform::WindowFromHandle(model.Parent()), platform::WxIdFromDesigned(CScheduler::kTemplateId),
                  "Scheduler", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  platform::SetDesignedClientSize(dialog, 460, 200);
  auto* list = new wxListCtrl(&dialog, platform::WxIdFromDesigned(kList), wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL);
  platform::PlaceControl(dialog, *list, {7, 7, 390, 186});
  // The list takes ownership of the images, and each row's image number is an index into them.
  list->AssignImageList(MakeTaskTreeImages(), wxIMAGE_LIST_SMALL);
  std::vector<wxWindow*> buttonColumn;
  const auto button = [&](int id, const char* text, int y) {
    auto* made = new wxButton(&dialog, platform::WxIdFromDesigned(id), text);
    platform::PlaceControl(dialog, *made, {403, y, 50, 14});
    // Collected so that FitHeaders can move the whole column when the list grows.
    buttonColumn.push_back(made);
    return made;
  };
  wxButton* add = button(kAdd, "Add...", 7);
  wxButton* change = button(kChange, "Change...", 25);
  wxButton* remove = button(kRemove, "Remove", 43);
  wxButton* removeAll = button(kRemoveAll, "Remove All", 61);
  button(kRefresh, "Refresh", 79);
  button(kHelp, "Help", 97);
  button(platform::IDOK, "Close", 179)->SetDefault();
  // Escape and the window's close box act as the "Close" button, since IDOK is the only way out
  // offered here.
  dialog.SetEscapeId(platform::WxIdFromDesigned(platform::IDOK));

  // Comes before the model's widths, rows and button states are first read, just below.
  model.OnInitDialog();
  for (int column = 0; column < CScheduler::kColumns; ++column)
    list->AppendColumn(wxString::FromUTF8(CScheduler::ColumnTitle(column)), wxLIST_FORMAT_LEFT,
                       model.m_widths[static_cast<std::size_t>(column)]);
  FitHeaders(dialog, *list, buttonColumn);

  const auto show = [&] {
    list->Freeze();
    list->DeleteAllItems();
    for (const SchedulerRow& row : model.m_rows) {
      // Rows are appended in the model's order, so a list index is also an index into m_rows. The
      // name fills column 0 with the picture, which is why the loop over the texts starts at
      // column 1.
      const long index = list->InsertItem(list->GetItemCount(), wxString::FromUTF8(row.name), row.image);
      for (int column = 1; column < CScheduler::kColumns; ++column)
        list->SetItem(index, column, wxString::FromUTF8(row.texts[static_cast<std::size_t>(column)]));
      list->SetItemData(index, row.scheduled);
    }
    list->Thaw();
  };
  const auto buttons = [&] {
    add->Enable(model.m_bAddEnabled);
    change->Enable(model.m_bChangeEnabled);
    remove->Enable(model.m_bRemoveEnabled);
    removeAll->Enable(model.m_bRemoveAllEnabled);
  };
  show();
  buttons();
  // The model works out the button states from the selected row, and the buttons then copy them.
  list->Bind(wxEVT_LIST_ITEM_SELECTED, [&](wxListEvent& event) {
    model.OnItemChanged(static_cast<int>(event.GetIndex()));
    buttons();
  });
  // The operations act on the selected row; the list is refilled after each.
  const auto act = [&](void (CScheduler::*operation)()) {
    // Gives -1 when no row is selected, and the model receives that as it is. Refilling the list
    // drops the selection, so a second operation starts without one unless the user selects again.
    const int selected = static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    model.m_nSelected = selected;
    (model.*operation)();
    show();
    buttons();
  };
  // Button events rise from the buttons to the dialog, so one handler serves them all. The
  // toolkit's id is turned back into the designed one before the switch.
  dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
    switch (platform::DesignedIdFromWx(event.GetId())) {
      // Add and Change run the same operation, so the model has to tell them apart from its own
      // state, such as the selected row.
      case kAdd:
      case kChange: act(&CScheduler::OnAddOrChange); break;
      case kRemove: act(&CScheduler::OnRemove); break;
      case kRemoveAll: act(&CScheduler::OnRemoveAll); break;
      case kRefresh: act(&CScheduler::OnRefresh); break;
      case kHelp: ShowHelpTopic(CScheduler::kTemplateId); break;
      case platform::IDOK: dialog.EndModal(platform::IDOK); break;
      // Ids not handled here go on to the toolkit's default handling.
      default: event.Skip(); break;
    }
  });
  list->SetFocus();
  dialog.ShowModal();
  // Read after the dialog has closed but while the list still exists. Both the user's drags and
  // the widening by FitHeaders end up in the model.
  for (int column = 0; column < CScheduler::kColumns; ++column)
    model.m_widths[static_cast<std::size_t>(column)] = list->GetColumnWidth(column);
  model.DestroyWindow();
  return platform::IDOK;
}

}  // namespace harrowg9
