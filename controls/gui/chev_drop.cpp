/*
 * Fills a pop-up with fresh copies of chosen toolbar buttons, lays them out in a grid and shows it
 * near a given point. Each copy carries the command id of its original, so the WM_COMMAND it
 * raises can be passed on unchanged to the target remembered by the latest ShowHiddenButtons.
 */
#include "controls/gui/chev_drop.h"

#include <wx/display.h>

#include "controls/chevron_layout.h"
#include "controls/gui/gui_tool_button.h"
#include "controls/gui/trans_tool_bar.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr int kPadding = 2;

}  // namespace

CChevDrop::CChevDrop(wxWindow* owner) : wxPopupTransientWindow(owner, wxBORDER_SIMPLE) {
  SetWindowMessageHandler(this, WM_COMMAND, [this](WPARAM wParam, LPARAM lParam) {
    const HWND target = target_;
    // The pop-up closes before the command is sent, because SendMessage returns only when the
    // target has handled it.
    Dismiss();
    return SendMessage(target, WM_COMMAND, wParam, lParam);
  });
}

void CChevDrop::ShowHiddenButtons(HWND target, CTransToolBar& source, const std::vector<int>& hidden, wxPoint at) {
  // Copies from the last showing go first, so the pop-up never mixes the buttons of two bands.
  for (CGuiToolButton* copy : copies_) copy->Destroy();
  copies_.clear();
  target_ = target;
  if (hidden.empty()) return;
  const std::vector<ToolbarButtonPlace> places = source.ButtonPlaces();
  const int rows = ChevronDropRows(static_cast<int>(hidden.size()));
  // Rounds up so that the grid holds every button: 5 buttons in 2 rows give (5 + 1) / 2 = 3
  // columns, and slot 3 starts the second row.
  const int columns = (static_cast<int>(hidden.size()) + rows - 1) / rows;
  int slot = 0;
  for (const int index : hidden) {
    const ToolbarButtonPlace& place = places[static_cast<std::size_t>(index)];
    const CGuiToolButton* original = source.ButtonFor(place.command);
    auto* copy = new CGuiToolButton(this, place.command, original != nullptr ? original->GetToolTipText().utf8_string() : "");
    if (original != nullptr) {
      copy->SetIcon(source.Images().normal, original->ImageIndex());
      copy->Enable(original->IsEnabled());
    }
    copy->SetStateImages(source.Images().hot, source.Images().disabled);
    const int width = place.rect.right - place.rect.left, height = place.rect.bottom - place.rect.top;
    copy->SetSize(kPadding + (slot % columns) * width, kPadding + (slot / columns) * height, width, height);
    copies_.push_back(copy);
    ++slot;
  }
  const int buttonWidth = places[static_cast<std::size_t>(hidden.front())].rect.right - places[static_cast<std::size_t>(hidden.front())].rect.left;
  const int buttonHeight = places[static_cast<std::size_t>(hidden.front())].rect.bottom;
  const wxSize size(columns * buttonWidth + 2 * kPadding + 2, rows * buttonHeight + 2 * kPadding + 2);
  // A point that lies on no display falls back to the first one.
  const wxRect screen = wxDisplay(wxDisplay::GetFromPoint(at) == wxNOT_FOUND ? 0u : static_cast<unsigned>(wxDisplay::GetFromPoint(at))).GetGeometry();
  // GetRight and GetBottom name the last pixel inside, so one is added to get the screen's extent.
  const POINT placed = ClampToScreen(POINT{at.x, at.y}, SIZE{size.x, size.y}, SIZE{screen.GetRight() + 1, screen.GetBottom() + 1});
  SetSize(placed.x, placed.y, size.x, size.y);
  Popup();
}

}  // namespace harrowg9
