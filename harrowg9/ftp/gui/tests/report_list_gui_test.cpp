// The transfer report as a user meets it: raised by a run thread whose timer keeps ticking,
// shown on the main thread, read back from the screen and edited with real clicks.
#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <utility>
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

// Which records of a chain were freed: every delete of the program passes here. A record is
// watched up to its first delete only, as its memory may serve another object afterwards; a
// second delete of the record itself is the heap's to catch.
namespace freed {

std::array<std::atomic<const void*>, 8> watched{};
std::array<std::atomic<int>, 8> counts{};

void Watch(std::size_t slot, const void* record) {
  counts[slot] = 0;
  watched[slot] = record;
}
void Note(const void* record) {
  if (record == nullptr) return;
  for (std::size_t slot = 0; slot < watched.size(); ++slot) {
    const void* expected = record;
    if (watched[slot].compare_exchange_strong(expected, nullptr)) ++counts[slot];
  }
}

}  // namespace freed

// Both from the C heap, so that they stay a pair under any allocator the build puts in.
void* operator new(std::size_t size) {
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  freed::Note(memory);
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  freed::Note(memory);
  std::free(memory);
}

namespace harrowg9 {
namespace {

constexpr int IDD_REPORT_LIST = 30362;
constexpr int IDC_REPORT_LIST = 47945;
constexpr int IDC_REMOVE = 1317;
constexpr int IDC_REMOVE_ALL = 1318;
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

// Remove All empties the list and closes the report: the window frees every node and file once,
// and the caller, which frees what is left after Close, is handed an empty chain.
TEST(ReportListWindow, RemoveAllFreesTheChainAndLeavesTheCallerNothingToFree) {
  SetTransferReportWindow(ShowReportList);
  FtpTransferNode* head = Node(1, "/", "x.bin", 550);
  head->firstFile->next = FtpFileItem::Clear(new FtpFileItem);
  head->firstFile->next->name = "y.bin";
  head->next = Node(0, "C:\\", "up.txt", 900);
  const std::vector<const void*> records = {head, head->firstFile, head->firstFile->next, head->next,
                                            head->next->firstFile};
  for (std::size_t slot = 0; slot < records.size(); ++slot) freed::Watch(slot, records[slot]);

  hgtest::BackgroundInput input;
  int rowsShown = 0;
  hgtest::DialogAnswerer answerer;
  // Never answered: Remove All closes the report itself. Should it not, the answerer closes it
  // when the time is up.
  answerer.Press(
      {platform::IDCANCEL},
      [&] {
        wxWindow* dialog = hgtest::WaitForWindowWithId(IDD_REPORT_LIST, std::chrono::milliseconds(0));
        if (dialog == nullptr) return false;
        const int rows = static_cast<wxListCtrl*>(platform::FindDesignedControl(*dialog, IDC_REPORT_LIST))->GetItemCount();
        rowsShown = std::max(rowsShown, rows);
        const wxPoint removeAll = CentreOf(*platform::FindDesignedControl(*dialog, IDC_REMOVE_ALL));
        input.StartWhenIdle([removeAll] { return hgtest::MouseAt(removeAll); });
        return false;
      },
      std::chrono::seconds(60));

  std::atomic<bool> done{false};
  int answer = 0;
  std::thread worker([&] {
    answer = ShowTransferReport(0, head);
    done = true;
  });
  hgtest::RunEventsUntil([&] { return done.load(); }, std::chrono::seconds(90));
  worker.join();
  input.Wait();
  SetTransferReportWindow({});

  ASSERT_EQ(answerer.Dialogs().size(), 1u);
  EXPECT_FALSE(answerer.Dialogs()[0].answered);
  EXPECT_EQ(rowsShown, 3);
  EXPECT_EQ(answer, platform::IDCANCEL);
  EXPECT_EQ(head, nullptr) << "nothing is left in the chain";
  // The caller's clean-up after Close.
  FreeFtpTransferNodes(std::exchange(head, nullptr));
  for (std::size_t slot = 0; slot < records.size(); ++slot)
    EXPECT_EQ(freed::counts[slot].load(), 1) << "record " << slot << " was not freed";
  for (std::size_t slot = 0; slot < records.size(); ++slot) freed::Watch(slot, nullptr);
}

}  // namespace
}  // namespace harrowg9
