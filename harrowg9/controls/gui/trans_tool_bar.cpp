/*
 * Shows a toolbar layout record as a row of child buttons. LoadButtons comes first: it keeps the
 * record, creates the window and its images, and lets ResetButtons make the buttons. Positions are
 * computed from the record's rows, separators included, and Lay then hands them to the buttons in
 * the same order. A click travels as WM_COMMAND from the bar to the parent it was created with.
 */
#include "harrowg9/controls/gui/trans_tool_bar.h"

#include <algorithm>

#include "harrowg9/controls/gui/gui_tool_button.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_messages.h"

namespace harrowg9 {

using namespace platform;

CTransToolBar::CTransToolBar() = default;

CTransToolBar::~CTransToolBar() {
  // The buttons draw from the lists: they go first.
  DestroyChildren();
  DestroyToolbarImages(images_);
}

int CTransToolBar::LoadButtons(wxWindow* parent, ToolbarLayoutRecord& record) {
  // Only a pointer is kept, so the record must outlive the bar; its rows are also changed below.
  record_ = &record;
  Create(parent, static_cast<wxWindowID>(record.id), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  Hide();
  target_ = WindowHandleOf(parent);
  int images = 0;
  // Image indices start at 0, so the highest one plus one is the number needed: rows with images
  // 0, 3 and 1 need 4.
  for (const ToolbarButtonEntry& row : record.rows) images = std::max(images, row.image + 1);
  images_ = MakeToolbarImages(images, record.imageWidth, record.imageHeight);
  // The bar shows no labels: every row's label string index is 0.
  for (ToolbarButtonEntry& row : record.rows) row.stringIndex = 0;
  // A button's click reaches the bar, which sends it on to its target.
  SetWindowMessageHandler(this, WM_COMMAND,
                          [this](WPARAM wParam, LPARAM lParam) { return SendMessage(target_, WM_COMMAND, wParam, lParam); });
  ResetButtons();
  return 1;
}

void CTransToolBar::ResetButtons() {
  for (CGuiToolButton* button : buttons_) button->Destroy();
  buttons_.clear();
  shown_.clear();
  // The smaller of the two counts is used, so a stated count above the number of rows cannot index
  // past them.
  const int count = std::min(record_->buttonCount, static_cast<int>(record_->rows.size()));
  for (int index = 0; index < count; ++index) {
    const ToolbarButtonEntry& row = record_->rows[static_cast<std::size_t>(index)];
    shown_.push_back(index);
    if (row.style == kToolbarSeparator) {
      // The null only holds the separator's place during the loop; it is erased below, so
      // ButtonFor and Lay can use each pointer unchecked.
      buttons_.push_back(nullptr);
      continue;
    }
    auto* button = new CGuiToolButton(this, row.command, ToolbarButtonLabel(row));
    button->SetIcon(images_.normal, row.image);
    button->SetStateImages(images_.hot, images_.disabled);
    button->SetColourStyle(kOfficeColourStyle, true);
    button->Enable((row.state & kToolbarStateEnabled) != 0);
    buttons_.push_back(button);
  }
  buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), nullptr), buttons_.end());
  Lay();
}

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
  // Places run left to right without gaps from 0, so the last right edge is the whole width.
  return places.empty() ? 0 : places.back().rect.right;
}

void CTransToolBar::Lay() {
  std::size_t next = 0;
  for (const ToolbarButtonPlace& place : ButtonPlaces()) {
    // Separators take up width but have no button, so `next` does not advance for them: with
    // button, separator, button, the places 0 and 2 go to buttons 0 and 1.
    if (place.separator || next >= buttons_.size()) continue;
    buttons_[next++]->SetSize(place.rect.left, place.rect.top, place.rect.right - place.rect.left,
                              place.rect.bottom - place.rect.top);
  }
  SetMinSize(wxSize(FullWidth(), record_->imageHeight + 6));
}

bool CTransToolBar::OnGetButtonInfo(int index, ToolbarButtonInfo& info) const {
  return record_ != nullptr && GetToolbarButtonInfo(*record_, index, info);
}

}  // namespace harrowg9
