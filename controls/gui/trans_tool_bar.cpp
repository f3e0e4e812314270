/*
 * Shows a chosen sequence of layout record rows as child tool buttons and forwards their commands
 * to a target window. LoadButtons must come first: it stores the record, creates the window and
 * makes the image lists the others depend on. ShowRows then replaces the buttons whenever the
 * selection changes, whether from loading, a reset or the customise dialog. ButtonPlaces computes
 * the geometry from the shown rows, and both Lay and FullWidth take their measures from it.
 */
#include "controls/gui/trans_tool_bar.h"

#include <wx/menu.h>

#include "controls/gui/gui_tool_button.h"
#include "controls/gui/toolbar_customize_dialog.h"
#include "controls/gui/toolbar_pictures.h"
#include "controls/toolbar_customization.h"
#include "controls/control_messages.h"
#include "platform/base/string_table.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

// The tooltip part of a command's text, after its line feed.
std::string CommandTip(UINT command) {
  const std::string text = LoadResString(command);
  const std::size_t lineFeed = text.find('\n');
  // Text without a line feed is used whole.
  return lineFeed == std::string::npos ? text : text.substr(lineFeed + 1);
}

}  // namespace

CTransToolBar::CTransToolBar() = default;

CTransToolBar::~CTransToolBar() {
  // The buttons draw from the lists: they go first.
  DestroyChildren();
  DestroyToolbarImages(images_);
}

// The bar keeps a pointer to the record, so the record must outlive it. The label indexes are
// cleared in the caller's record itself, not in a copy.
int CTransToolBar::LoadButtons(wxWindow* parent, ToolbarLayoutRecord& record) {
  record_ = &record;
  Create(parent, static_cast<wxWindowID>(record.id), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  Hide();
  target_ = WindowHandleOf(parent);
  images_ = MakeThemeToolbarImages(record);
  // The bar shows no labels: every row's label string index is 0.
  for (ToolbarButtonEntry& row : record.rows) row.stringIndex = 0;
  // A button's click reaches the bar, which sends it on to its target; the bar's own two
  // commands it answers itself.
  SetWindowMessageHandler(this, WM_COMMAND, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
    switch (LOWORD(wParam)) {
      case ID_CUSTOMIZE_TOOLBAR:
        RunToolbarCustomizeDialog(*this);
        return 0;
      case ID_DEFAULT_TOOLBAR:
        ResetButtons();
        return 0;
      default: return SendMessage(target_, WM_COMMAND, wParam, lParam);
    }
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    // The event carries screen coordinates, or wxDefaultPosition when the menu was asked for
    // without the mouse. The menu then opens 5 pixels inside the bar's corner.
    const wxPoint at = event.GetPosition() == wxDefaultPosition ? ClientToScreen(wxPoint(5, 5)) : event.GetPosition();
    ShowContextMenu(ScreenToClient(at));
  });
  ShowRows(DefaultToolbarRows(record));
  return 1;
}

void CTransToolBar::ResetButtons() {
  ShowRows(DefaultToolbarRows(*record_));
  SaveButtonState();
}

// The indexes must be valid for the record, as they are used without a range check. Old buttons
// are destroyed before the new ones are made, so pointers from ButtonFor don't survive this call.
void CTransToolBar::ShowRows(const std::vector<int>& rows) {
  for (CGuiToolButton* button : buttons_) button->Destroy();
  buttons_.clear();
  shown_ = rows;
  for (const int index : rows) {
    const ToolbarButtonEntry& row = record_->rows[static_cast<std::size_t>(index)];
    // Separators get no window; they exist as gaps that ButtonPlaces leaves between the buttons.
    if (row.style == kToolbarSeparator) continue;
    auto* button = new CGuiToolButton(this, row.command, ToolbarButtonLabel(row));
    button->SetIcon(images_.normal, row.image);
    button->SetStateImages(images_.hot, images_.disabled);
    button->SetColourStyle(kOfficeColourStyle, true);
    button->Enable((row.state & kToolbarStateEnabled) != 0);
    buttons_.push_back(button);
  }
  Lay();
  // The bar's minimum size may have changed, so the parent is made to lay itself out again.
  if (GetParent() != nullptr) GetParent()->SendSizeEvent();
}

// Places run from left to right without gaps. A button, a separator and a button span 0 to 30, 30
// to 38 and 38 to 68, which makes FullWidth 68; images 16 high give a height of 22.
std::vector<ToolbarButtonPlace> CTransToolBar::ButtonPlaces() const {
  std::vector<ToolbarButtonPlace> places;
  const int height = record_->imageHeight + 6;
  int x = 0;
  for (const int index : shown_) {
    const ToolbarButtonEntry& row = record_->rows[static_cast<std::size_t>(index)];
    const bool separator = row.style == kToolbarSeparator;
    const int width = separator ? kSeparatorWidth : kButtonWidth;
    places.push_back(ToolbarButtonPlace{row.command, separator, RECT{x, 0, x + width, height}});
    x += width;
  }
  return places;
}

CGuiToolButton* CTransToolBar::ButtonFor(int command) const {
  for (CGuiToolButton* button : buttons_)
    if (button->Command() == command) return button;
  return nullptr;
}

int CTransToolBar::FullWidth() const {
  const std::vector<ToolbarButtonPlace> places = ButtonPlaces();
  return places.empty() ? 0 : places.back().rect.right;
}

void CTransToolBar::Lay() {
  std::size_t next = 0;
  for (const ToolbarButtonPlace& place : ButtonPlaces()) {
    // Places include separators but buttons_ doesn't. Both follow the order of shown_, so
    // advancing next for buttons alone keeps the pairs matched.
    if (place.separator || next >= buttons_.size()) continue;
    buttons_[next++]->SetSize(place.rect.left, place.rect.top, place.rect.right - place.rect.left,
                              place.rect.bottom - place.rect.top);
  }
  SetMinSize(wxSize(FullWidth(), record_->imageHeight + 6));
}

void CTransToolBar::ShowContextMenu(wxPoint at) {
  wxMenu menu;
  // wx menu ids stay below 32767: the two commands get small ones here.
  enum { kCustomize = 1, kDefault = 2 };
  menu.Append(kCustomize, wxString::FromUTF8(CommandTip(static_cast<UINT>(ID_CUSTOMIZE_TOOLBAR))));
  menu.Append(kDefault, wxString::FromUTF8(CommandTip(static_cast<UINT>(ID_DEFAULT_TOOLBAR))));
  const int chosen = GetPopupMenuSelectionFromUser(menu, at);
  // The choice goes to the bar's own window as a WM_COMMAND, so the handler set in LoadButtons
  // carries it out. A dismissed menu matches neither id and sends nothing.
  if (chosen == kCustomize) SendMessage(WindowHandleOf(this), WM_COMMAND, ID_CUSTOMIZE_TOOLBAR, 0);
  if (chosen == kDefault) SendMessage(WindowHandleOf(this), WM_COMMAND, ID_DEFAULT_TOOLBAR, 0);
}

bool CTransToolBar::OnGetButtonInfo(int index, ToolbarButtonInfo& info) const {
  // Before LoadButtons there is no record, and the answer is false.
  return record_ != nullptr && GetToolbarButtonInfo(*record_, index, info);
}

}  // namespace harrowg9
