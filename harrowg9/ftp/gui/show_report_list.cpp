/*
 * Runs the report dialog on the main thread and hands the edited chain back through `head`.
 */
#include "harrowg9/ftp/gui/show_report_list.h"

#include "harrowg9/ftp/gui/report_list_dialog.h"
#include "platform/gui/main_thread_call.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

int ShowReportList(platform::HWND owner, FtpTransferNode*& head) {
  // Stays the answer if the call below never runs.
  int answer = platform::IDCANCEL;
  platform::RunOnMainThreadServing([&] {
    CReportList dialog(platform::WindowFromHandle(owner));
    dialog.m_pHead = head;
    dialog.CentreOnScreen();
    answer = dialog.ShowModal() == platform::IDOK ? platform::IDOK : platform::IDCANCEL;
    // Copied back after Close too, as rows may have been removed.
    head = dialog.m_pHead;
  });
  return answer;
}

}  // namespace harrowg9
