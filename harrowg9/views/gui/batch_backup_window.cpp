/*
 * Connects the batch question to its dialog by registering a callback that runs it on the main
 * thread.
 */
#include "harrowg9/views/gui/batch_backup_window.h"

#include "harrowg9/views/batch_backup_question.h"
#include "harrowg9/views/gui/batch_backup_dialog.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

void InstallBatchBackupWindow() {
  SetBatchBackupWindow([](platform::HWND owner, CharrowgleamTreeView& tree) {
    BatchBackupAnswer answer;
    // The lambda fills a local by reference, so this relies on the call returning only after the
    // dialog has ended.
    platform::RunOnMainThreadServing([&] {
      CBatchBackupDlg dialog(platform::WindowFromHandle(owner), tree);
      dialog.CentreOnParent();
      answer.backup = dialog.ShowModal() == platform::IDOK;
      answer.shutdown = dialog.m_bShutdown;
    });
    return answer;
  });
}

}  // namespace harrowg9
