/*
 * Builds the batch dialog from fixed positions, fills its list from the task tree and writes the
 * ticks back to the task scripts. The constructor creates the controls, connects the buttons and
 * then loads the entries. Each row carries its tree item as client data, which is how storing
 * finds the task again. The result reaches the caller through the modal return code and
 * m_bShutdown.
 */
#include "harrowg9/views/gui/batch_backup_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>

#include <vector>

#include "controls/help_topic.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_rewriters.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr int IDD_BATCH_BACKUP = 2;
constexpr int IDC_BATCH_TASKS = 47945;
constexpr int IDC_SHUTDOWN_AFTER = 1060;
constexpr int IDC_CLOSE = 3;
constexpr int kWidth = 220;
constexpr int kHeight = 150;
// Left, top, width and height in the dialog's design units, which PlaceControl converts; the tasks
// list, for example, ends at 7 + 118 = 125, above the check box at 132.
constexpr platform::DialogRect kTasksRect{7, 7, 150, 118};
constexpr platform::DialogRect kShutdownRect{7, 132, 150, 10};
constexpr platform::DialogRect kBackupRect{163, 7, 50, 14};
constexpr platform::DialogRect kCloseRect{163, 25, 50, 14};
constexpr platform::DialogRect kCancelRect{163, 43, 50, 14};
constexpr platform::DialogRect kHelpRect{163, 61, 50, 14};

}  // namespace

CBatchBackupDlg::CBatchBackupDlg(wxWindow* parent, CharrowgleamTreeView& tree)
    : wxDialog(parent, platform::WxIdFromDesigned(IDD_BATCH_BACKUP), "Backup Container"), tree_(tree) {
  platform::SetDesignedClientSize(*this, kWidth, kHeight);
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  tasks_ = new wxCheckListBox(this, platform::WxIdFromDesigned(IDC_BATCH_TASKS));
  place(tasks_, kTasksRect);
  shutdown_ = new wxCheckBox(this, platform::WxIdFromDesigned(IDC_SHUTDOWN_AFTER), "&Shutdown after backup");
  place(shutdown_, kShutdownRect);
  auto* backup = new wxButton(this, platform::WxIdFromDesigned(platform::IDOK), "Backup");
  place(backup, kBackupRect);
  backup->SetDefault();
  place(new wxButton(this, platform::WxIdFromDesigned(IDC_CLOSE), "Close"), kCloseRect);
  place(new wxButton(this, platform::WxIdFromDesigned(platform::IDCANCEL), "Cancel"), kCancelRect);
  place(new wxButton(this, platform::WxIdFromDesigned(static_cast<int>(ID_HELP)), "Help"), kHelpRect);
  // Controls were created with mapped ids, so the event's id is mapped back before it is compared
  // with the designed numbers.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    switch (platform::DesignedIdFromWx(event.GetId())) {
      case platform::IDOK: OnOK(); break;
      case IDC_CLOSE: OnClose(); break;
      case platform::IDCANCEL: EndModal(platform::IDCANCEL); break;
      case static_cast<int>(ID_HELP): ShowHelpTopic(IDD_BATCH_BACKUP); break;
      default: event.Skip(); break;
    }
  });
  // Esc follows the Cancel button and so stores no ticks.
  SetEscapeId(platform::WxIdFromDesigned(platform::IDCANCEL));
  // Has to come last, as it uses the list and the check box created above.
  OnInitDialog();
}

void CBatchBackupDlg::OnInitDialog() {
  std::vector<TaskCheckEntry> entries;
  tree_.FillTaskCheckList(entries);
  for (const TaskCheckEntry& entry : entries) {
    // Append returns the row's index, which the tick needs.
    const int index = tasks_->Append(wxString::FromUTF8(entry.name), reinterpret_cast<void*>(entry.item));
    tasks_->Check(static_cast<unsigned>(index), entry.ticked);
  }
  shutdown_->SetValue(m_bShutdown != 0);
  tasks_->SetFocus();
}

// Writes 1 or 0 for each listed task, so clearing a tick also reaches the script.
void CBatchBackupDlg::StoreBatchTicks() {
  for (unsigned index = 0; index < tasks_->GetCount(); ++index) {
    const auto item = reinterpret_cast<HTREEITEM>(tasks_->GetClientData(index));
    // The tree may have lost the item while the dialog was open; such a row is skipped, because
    // its text is needed for the script path.
    if (!tree_.Nodes().Exists(item)) continue;
    SetTaskScriptHeaderValue(MakeTaskScriptPath(tree_.Nodes().Text(item)), tasks_->IsChecked(index) ? 1 : 0);
  }
}

void CBatchBackupDlg::OnOK() {
  // Copied before the dialog ends, since the caller reads the member and not the check box.
  m_bShutdown = shutdown_->GetValue() ? 1 : 0;
  StoreBatchTicks();
  EndModal(platform::IDOK);
}

// Ends with IDCANCEL so that no batch starts, although the ticks are kept. The shutdown choice is
// not copied and m_bShutdown stays as it was.
void CBatchBackupDlg::OnClose() {
  StoreBatchTicks();
  EndModal(platform::IDCANCEL);
}

}  // namespace harrowg9
