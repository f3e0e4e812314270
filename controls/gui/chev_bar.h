#pragma once
// The preview frame's bar of toolbar bands, one band a row. A band narrower than its toolbar
// shows a chevron at its right end; pressing it opens the drop-down with the buttons the band
// cannot show.
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "controls/gui_draw_layer.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CChevDrop;
class CGuiToolButton;
class CTransToolBar;

// RBBS_BREAK and RBBS_USECHEVRON of a band's style.
enum : platform::UINT { kBandBreak = 0x0001, kBandUseChevron = 0x0200 };

class CChevBar : public wxPanel {
 public:
  static constexpr int kChevronWidth = 14;

  explicit CChevBar(wxWindow* parent, int id = wxID_ANY);
  ~CChevBar() override;

  // Adds the toolbar (made by LoadButtons with this bar as its parent) as a band; a band with an
  // id other than -1 gets a chevron. 1.
  int AddBar(CTransToolBar* bar, int bandId, const std::string& text, platform::UINT style);
  // Shows or hides a band by its id; a hidden band takes no row.
  void ShowBand(int bandId, bool shown);
  // As a press of band `band`'s chevron.
  void OnChevronPushed(int band);
  // The band's chevron button; null for a band without one.
  CGuiToolButton* Chevron(int band) const;
  CChevDrop* Drop() const { return drop_; }

 private:
  struct Band {
    CTransToolBar* bar = nullptr;
    int id = -1;
    platform::UINT style = 0;
    CGuiToolButton* chevron = nullptr;
    bool shown = true;
  };
  void Lay();

  std::vector<Band> bands_;
  CChevDrop* drop_ = nullptr;
  GuiDrawLayer glyphs_;
};

}  // namespace harrowg9
