/*
 * Stacks toolbars as full-width rows and gives a row a chevron button when its toolbar is wider
 * than the panel. AddBar, ShowBand and size events all end in Lay, which places the shown bands
 * from the top down and sets the panel's minimum height. A chevron's click comes back to the panel
 * as WM_COMMAND and leads to OnChevronPushed, which works out the buttons that do not fit and
 * hands them to one shared CChevDrop.
 */
#include "controls/gui/chev_bar.h"

#include <algorithm>

#include "controls/chevron_layout.h"
#include "controls/gui/chev_drop.h"
#include "controls/gui/gui_tool_button.h"
#include "controls/gui/trans_tool_bar.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {

using namespace platform;

namespace {

// Chevron buttons' ids start here, one a band; far from every command.
constexpr int kChevronIdBase = 0x7F00;

}  // namespace

CChevBar::CChevBar(wxWindow* parent, int id) : wxPanel(parent, id) {
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    Lay();
  });
  SetWindowMessageHandler(this, WM_COMMAND, [this](WPARAM wParam, LPARAM) {
    // The chevron's id carries its band index: 0x7F02 gives band 2. Ids outside the bands' range
    // are ignored.
    const int band = static_cast<int>(LOWORD(wParam)) - kChevronIdBase;
    if (band >= 0 && band < static_cast<int>(bands_.size())) OnChevronPushed(band);
    return 0;
  });
}

CChevBar::~CChevBar() {
  if (drop_ != nullptr) drop_->Destroy();
}

int CChevBar::AddBar(CTransToolBar* bar, int bandId, const std::string&, UINT style) {
  // Lay places the toolbar in this panel's coordinates, so a toolbar with another parent is turned
  // away.
  if (bar == nullptr || bar->GetParent() != this) return 0;
  Band band;
  band.bar = bar;
  band.id = bandId;
  band.style = bandId != -1 ? (style | kBandUseChevron) : (style & ~kBandUseChevron);
  if (band.style & kBandUseChevron) {
    // The size is read before push_back, so the id's offset equals the index this band is about to
    // get.
    band.chevron = new CGuiToolButton(this, kChevronIdBase + static_cast<int>(bands_.size()), "");
    band.chevron->SetIcon(glyphs_.Images(), GuiDrawLayer::kChevronImage);
    band.chevron->SetColourStyle(kOfficeColourStyle, true);
    band.chevron->SetFrame(false);
  }
  // The band's commands go to the window that holds the bar of bands.
  bar->SetTarget(WindowHandleOf(GetParent()));
  bar->Show();
  bands_.push_back(band);
  Lay();
  return 1;
}

CGuiToolButton* CChevBar::Chevron(int band) const {
  return band >= 0 && band < static_cast<int>(bands_.size()) ? bands_[static_cast<std::size_t>(band)].chevron : nullptr;
}

void CChevBar::ShowBand(int bandId, bool shown) {
  for (Band& band : bands_)
    if (band.id == bandId) band.shown = shown;
  Lay();
}

void CChevBar::Lay() {
  const int width = GetClientSize().x;
  int y = 0;
  for (const Band& band : bands_) {
    band.bar->Show(band.shown);
    if (!band.shown) {
      if (band.chevron != nullptr) band.chevron->Hide();
      continue;
    }
    const int height = band.bar->GetMinSize().y;
    // With a width of 200 and a toolbar needing 260, the toolbar gets 186 pixels and the chevron
    // the last 14, from x = 186.
    const bool cut = band.chevron != nullptr && band.bar->FullWidth() > width;
    band.bar->SetSize(0, y, cut ? width - kChevronWidth : std::max(width, band.bar->FullWidth()), height);
    if (band.chevron != nullptr) {
      band.chevron->Show(cut);
      band.chevron->SetSize(width - kChevronWidth, y, kChevronWidth, height);
    }
    y += height;
  }
  // Only the height is fixed, as the sum of the shown rows; -1 leaves the width free.
  SetMinSize(wxSize(-1, y));
}

// The index must name a band with a chevron; the command handler checks the range before calling.
void CChevBar::OnChevronPushed(int index) {
  const Band& band = bands_[static_cast<std::size_t>(index)];
  const wxSize size(GetClientSize().x, band.bar->GetSize().y);
  const std::vector<int> hidden =
      HiddenButtons(band.bar->ButtonPlaces(), ChevronVisiblePart(size.x, size.y, kChevronWidth));
  if (hidden.empty()) return;
  // The pop-up is made at the first press that has something to show, then reused for all bands.
  if (drop_ == nullptr) drop_ = new CChevDrop(this);
  const wxRect chevron = band.chevron->GetScreenRect();
  drop_->ShowHiddenButtons(band.bar->Target(), *band.bar, hidden, wxPoint(chevron.GetLeft(), chevron.GetBottom() + 1));
}

}  // namespace harrowg9
