// dBASE tables listed in the preview window's list box.
#include <string>

#include "lanvik32/documents/dbf_table.h"
#include "lanvik32/documents/list_box_preview.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/files.h"
#include "platform/kernel/list_box_window.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace {

constexpr platform::UINT kInvalidFormatText = 516;
constexpr int kTabStopDialogUnits = 20;

}  // namespace

// Returns 1 once the table is listed, also when records are missing at its end, and 0 when nothing
// is shown.
extern "C" int DisplayDBF(platform::HWND window, const char* path) {
  std::string bytes;
  if (path == nullptr || *path == '\0' || !platform::ReadWholeFile(path, bytes)) return 0;
  const lanvik32::DbfListing listing = lanvik32::ListDbfTable(bytes);
  // Only a refused field layout is reported to the user; a file that is no table, or breaks off
  // within its descriptors, just returns 0.
  if (listing.outcome == lanvik32::DbfListing::kInvalidFormat) lanvik32::ShowViewerError(kInvalidFormatText);
  if (listing.outcome != lanvik32::DbfListing::kListed) return 0;
  // The list box is created after the parsing has succeeded, so a rejected file leaves no empty
  // control in the window.
  const platform::HWND listBox = CreatePreviewListbox(window);
  if (listBox == 0) return 0;
  lanvik32::PrepareListbox(listBox);
  int stops[] = {kTabStopDialogUnits, kTabStopDialogUnits, kTabStopDialogUnits, kTabStopDialogUnits};
  platform::SendMessage(listBox, platform::LB_SETTABSTOPS, 4, reinterpret_cast<platform::LPARAM>(stops));
  for (const std::string& line : listing.lines) lanvik32::AddListboxLine(listBox, line);
  // A table cut short keeps the extent it had.
  if (listing.complete) SetListboxTextExtent(listBox, listing.longestRecordLine);
  // Drawing is switched on last, when the lines and the extent are in place.
  platform::SendMessage(listBox, platform::WM_SETREDRAW, platform::TRUE, 0);
  return 1;
}
