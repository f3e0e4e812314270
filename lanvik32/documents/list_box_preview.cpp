/*
 * Gives a preview window a list box child and fills list boxes with lines of text.
 * CreatePreviewListbox makes the child and records it in the window's PreviewState, FillListbox
 * replaces a list box's lines and sets its scroll range, and DropPreviewListbox destroys the child
 * and clears the record. The longest line is kept in one counter shared by every list box filled
 * here, so a new listing has to reset it before adding lines and read it before another listing
 * starts.
 */
#include "lanvik32/documents/list_box_preview.h"

#include <algorithm>

#include "common/preview_state_window.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/gdi_types.h"
#include "platform/kernel/list_box_window.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace lanvik32 {

namespace {

constexpr int kPreviewListboxId = 10714;
constexpr int kTabStopDialogUnits = 36;

// Characters of the longest line added since the last reset.
int lineWidth = 0;

}  // namespace

void PrepareListbox(platform::HWND listBox) {
  // Redraw stays off on return: FillListbox turns it on again after the last line, and a caller
  // that adds lines itself has to do the same.
  platform::SendMessage(listBox, platform::WM_SETREDRAW, platform::FALSE, 0);
  platform::SendMessage(listBox, platform::LB_RESETCONTENT, 0, 0);
  platform::SendMessage(listBox, platform::WM_SETFONT,
                        reinterpret_cast<platform::WPARAM>(platform::GetStockObject(platform::SYSTEM_FIXED_FONT)), 0);
}

void AddListboxLine(platform::HWND listBox, const std::string& line) {
  lineWidth = std::max(lineWidth, static_cast<int>(line.size()));
  platform::SendMessage(listBox, platform::LB_ADDSTRING, 0, reinterpret_cast<platform::LPARAM>(line.c_str()));
}

int ListboxLineWidth() { return lineWidth; }
void ResetListboxLineWidth() { lineWidth = 0; }

void FillListbox(platform::HWND listBox, const std::vector<std::string>& lines) {
  ResetListboxLineWidth();
  PrepareListbox(listBox);
  for (const std::string& line : lines) AddListboxLine(listBox, line);
  SetListboxTextExtent(listBox, lineWidth);
  platform::SendMessage(listBox, platform::WM_SETREDRAW, platform::TRUE, 0);
}

void DropPreviewListbox(platform::HWND window) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return;
  if (state->ContentWindow != 0) platform::DestroyListBoxWindow(state->ContentWindow);
  // Cleared so that a second call finds no child and doesn't destroy the same window twice.
  state->ContentWindow = 0;
  state->DisplayKind = kDisplayPainted;
}

}  // namespace lanvik32

extern "C" platform::HWND CreatePreviewListbox(platform::HWND window) {
  PreviewState* state = FindPreviewState(window);
  if (state == nullptr) return 0;
  const platform::HWND listBox = platform::CreateListBoxWindow(window, lanvik32::kPreviewListboxId);
  if (listBox == 0) return 0;
  int tabStop = lanvik32::kTabStopDialogUnits;
  platform::SendMessage(listBox, platform::LB_SETTABSTOPS, 1, reinterpret_cast<platform::LPARAM>(&tabStop));
  platform::SendMessage(listBox, platform::WM_SETFONT,
                        reinterpret_cast<platform::WPARAM>(platform::GetStockObject(platform::SYSTEM_FIXED_FONT)), 0);
  state->ContentWindow = listBox;
  state->DisplayKind = kDisplayListBox;
  return listBox;
}

extern "C" void SetListboxTextExtent(platform::HWND listBox, int characters) {
  const auto average = platform::SendMessage(listBox, platform::LB_GETAVERAGECHARWIDTH, 0, 0);
  // A negative count is taken as 0. With an average width of 8, 80 characters give an extent of
  // 640.
  platform::SendMessage(listBox, platform::LB_SETHORIZONTALEXTENT,
                        static_cast<platform::WPARAM>(std::max(characters, 0) * average), 0);
}
