// The transfer report as a user meets it: raised by a run thread whose timer keeps ticking,
// shown on the main thread, read back from the screen and edited with real clicks.
#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "harrowg9/ftp/gui/show_report_list.h"
#include "harrowg9/ftp/transfer_report.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/background_input.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/kernel/timers.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr int IDD_REPORT_LIST = 30362;
constexpr int IDC_REPORT_LIST = 47945;
constexpr int IDC_REMOVE = 1317;
constexpr int kErrorColumn = 2;

FtpTransferNode* Node(int isDownload, std::string folder, std::string file, int code) {
  auto* node = FtpTransferNode::Clear(new FtpTransferNode);
  node->isDownload = isDownload;
  node->sourceFolder = std::move(folder);
  node->lastReplyCode = code;
  node->firstFile = FtpFileItem::Clear(new FtpFileItem);
  node->firstFile->name = std::move(file);
  node->currentFile = node->firstFile;
  return node;
}

// A control's rectangle on the screen.
wxPoint CentreOf(wxWindow& control) { return control.GetScreenRect().GetPosition() + control.GetSize() / 2; }

TEST(ReportListWindow, RaisedByARunThreadShowsBothNodesAndRemoveEditsTheChain) {
  SetTransferReportWindow(ShowReportList);
  FtpTransferNode* head = Node(1, "/", "x.bin", 550);
  head->next = Node(0, "C:\\", "up.txt", 900);

  wxImage errorCells;
  wxImage heading;
  std::vector<std::string> rowsLeft;
  hgtest::BackgroundInput input;
  bool captured = false;
  hgtest::DialogAnswerer answerer;
  // Close once Remove took the selected download row off the list.
  answerer.Press(
      {platform::IDCANCEL},
      [&] {
        wxWindow* dialog = hgtest::WaitForWindowWithId(IDD_REPORT_LIST, std::chrono::milliseconds(0));
        if (dialog == nullptr) return false;
        auto* list = static_cast<wxListCtrl*>(platform::FindDesignedControl(*dialog, IDC_REPORT_LIST));
        const wxPoint listAt = list->GetScreenPosition();
        const wxSize listSize = list->GetClientSize();
        // The Error column starts near the list's right edge: the user scrolls right to read it.
        if (!captured) {
          const int scrolledTo = list->GetScrollPos(wxHORIZONTAL);
          if (scrolledTo == 0 || scrolledTo < list->GetScrollRange(wxHORIZONTAL) - list->GetScrollThumb(wxHORIZONTAL)) {
            const wxPoint middle = listAt + listSize / 2;
            input.StartWhenIdle([middle] { return hgtest::MouseAt(middle, "click --repeat 20 7"); });
            return false;
          }
          captured = true;
          wxImage screen;
          wxRect cells;
          if (hgtest::CaptureScreen(*dialog, screen) && list->GetSubItemRect(1, kErrorColumn, cells)) {
            cells.Intersect(wxRect(wxPoint(0, 0), listSize));
            cells.Offset(listAt - dialog->GetScreenPosition());
            errorCells = screen.GetSubImage(cells);
            const int listTop = listAt.y - dialog->GetScreenPosition().y;
            heading = screen.GetSubImage(wxRect(0, 0, screen.GetWidth(), listTop));
          }
        }
        if (list->GetItemCount() == 1) {
          rowsLeft = {list->GetItemText(0).utf8_string()};
          return true;
        }
        wxRect firstRow;
        list->GetItemRect(0, firstRow);
        const wxPoint row(listAt.x + 10, listAt.y + firstRow.y + firstRow.height / 2);
        const wxPoint remove = CentreOf(*platform::FindDesignedControl(*dialog, IDC_REMOVE));
        input.StartWhenIdle([row, remove] { return hgtest::MouseAt(row) && hgtest::MouseAt(remove); });
        return false;
      },
      std::chrono::seconds(60));

  std::atomic<bool> done{false};
  int answer = 0;
  int ticks = 0;
  std::thread worker([&] {
    std::atomic<int> ticked{0};
    const platform::UINT_PTR timer = platform::SetTimer(0, 0, 10, [&](platform::UINT_PTR, platform::DWORD) { ++ticked; });
    answer = ShowTransferReport(0, head);
    ticks = ticked.load();
    platform::KillTimer(0, timer);
    done = true;
  });
  hgtest::RunEventsUntil([&] { return done.load(); }, std::chrono::seconds(90));
  worker.join();
  input.Wait();
  SetTransferReportWindow({});

  ASSERT_EQ(answerer.Dialogs().size(), 1u);
  EXPECT_TRUE(answerer.Dialogs()[0].answered) << "Remove never took the row off";
  EXPECT_EQ(answer, platform::IDCANCEL);
  const std::string errorText = hgtest::ReadText(errorCells);
  EXPECT_NE(errorText.find("Collide with folder and skip"), std::string::npos) << errorText;
  const std::string headingText = hgtest::ReadText(heading);
  EXPECT_NE(headingText.find("successfully transfered:"), std::string::npos) << headingText;
  EXPECT_EQ(rowsLeft, std::vector<std::string>{"C:\\up.txt"});
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->next, nullptr) << "the list and the chain agree";
  EXPECT_EQ(head->firstFile->name, "up.txt");
  EXPECT_GE(ticks, 1) << "the run thread's timer kept ticking";
  FreeFtpTransferNodes(head);
}

}  // namespace
}  // namespace harrowg9
