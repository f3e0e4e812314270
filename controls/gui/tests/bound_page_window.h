/*
 * Ties each control to a member of the page through two closures: Load runs those that copy the
 * members into the controls, Save those that copy back, both in the order in which the controls
 * were added. Adding a control copies nothing, so it shows the member's value only after Load. The
 * closures hold references, so the bound members must outlive the last Load or Save.
 */
#pragma once
// A small page window for tests: controls stacked on a panel, each bound to a member of the page
// it shows, plus a coloured marker whose visibility tells which page is shown.
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/gui/page_windows.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {

// A red box that never takes the focus.
inline wxWindow* MakeMarker(wxWindow* parent, int designedId) {
  wxImage red(40, 20);
  red.SetRGB(wxRect(0, 0, 40, 20), 255, 0, 0);
  return new wxStaticBitmap(parent, platform::WxIdFromDesigned(designedId), wxBitmap(red));
}

class BoundPageWindow : public PageWindow {
 public:
  BoundPageWindow(wxWindow& parent, int markerId) : panel_(new wxPanel(&parent)), sizer_(new wxBoxSizer(wxVERTICAL)) {
    wxWindow* marker = MakeMarker(panel_, markerId);
    sizer_->Add(marker, 0, wxALL, 4);
    panel_->SetSizer(sizer_);
    panel_->SetSize(panel_->ConvertDialogToPixels(wxSize(200, 100)));
  }

  void AddCheck(int designedId, int& member) {
    auto* check = new wxCheckBox(panel_, platform::WxIdFromDesigned(designedId), "option");
    Add(check, [check, &member] { check->SetValue(member != 0); }, [check, &member] { member = check->GetValue(); });
  }
  void AddText(int designedId, std::string& member) {
    auto* text = new wxTextCtrl(panel_, platform::WxIdFromDesigned(designedId));
    // ChangeValue, unlike SetValue, sends no text event, so loading does not look like typing.
    Add(text, [text, &member] { text->ChangeValue(wxString::FromUTF8(member)); },
        [text, &member] { member = text->GetValue().utf8_string(); });
  }
  void AddNumber(int designedId, int& member) {
    auto* text = new wxTextCtrl(panel_, platform::WxIdFromDesigned(designedId));
    // The leading "0" lets an empty field save as 0 where std::stoi would throw; "12" becomes
    // "012", still 12 because stoi reads base ten by default.
    Add(text, [text, &member] { text->ChangeValue(std::to_string(member)); },
        [text, &member] { member = std::stoi("0" + text->GetValue().utf8_string()); });
  }

  wxWindow* Window() override { return panel_; }
  void Load() override {
    for (auto& load : loads_) load();
  }
  void Save() override {
    for (auto& save : saves_) save();
  }

 private:
  void Add(wxWindow* control, std::function<void()> load, std::function<void()> save) {
    sizer_->Add(control, 0, wxALL, 4);
    // Adding to a sizer does not place the control; without a new layout it would stay unplaced
    // until the panel is next resized.
    panel_->Layout();
    loads_.push_back(std::move(load));
    saves_.push_back(std::move(save));
  }

  // Owned by the parent window, as the sizer is by the panel; neither is deleted here.
  wxPanel* panel_;
  wxBoxSizer* sizer_;
  std::vector<std::function<void()>> loads_;
  std::vector<std::function<void()>> saves_;
};

}  // namespace harrowg9
