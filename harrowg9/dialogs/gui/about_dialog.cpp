/*
 * Builds the whole About dialog in its constructor: fixed texts, a version line and web address
 * fetched from elsewhere, and an OK button. Positions are given in the designed dialog's units and
 * converted when each control is placed. The dialog has no handlers of its own and relies on
 * wxDialog to close it.
 */
#include "harrowg9/dialogs/gui/about_dialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "controls/gui/static_color.h"
#include "controls/gui/static_link.h"
#include "harrowg9/dialogs/about_info.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDR_MAINFRAME_ICON = 128;
constexpr int IDC_VERSION_LINE = 4003;
constexpr int IDC_WEB_LINK = 1261;
constexpr int kWidth = 250;
// The OK button ends at 193 + 50 = 243 across and 79 + 14 = 93 down, which leaves 7 units free at
// the right and bottom edges.
constexpr int kHeight = 100;

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, platform::WxIdFromDesigned(IDD_ABOUTBOX), "About Harrowgleam") {
  platform::SetDesignedClientSize(*this, kWidth, kHeight);
  // The controls are created with the dialog as parent, so wxWidgets deletes them with it; nothing
  // here may delete them.
  const auto place = [this](wxWindow* control, const platform::DialogRect& rect) {
    platform::PlaceControl(*this, *control, rect);
  };
  place(new wxStaticBitmap(this, platform::WxIdFromDesigned(IDR_MAINFRAME_ICON),
                           wxArtProvider::GetBitmap(wxART_HARDDISK, wxART_MESSAGE_BOX, wxSize(32, 32))),
        {11, 10, 21, 20});
  place(new wxStaticText(this, wxID_ANY, "Harrowgleam 9"), {40, 10, 200, 10});
  place(new wxStaticText(this, platform::WxIdFromDesigned(IDC_VERSION_LINE), wxString::FromUTF8(AboutVersionLine())),
        {40, 22, 200, 10});
  place(new CStaticColor(this, wxID_ANY, "Backups for your desktop, by Brindlecot"), {40, 36, 200, 10});
  place(new CStaticColor(this, wxID_ANY, "Copyright (C) Brindlecot. All rights reserved."), {40, 48, 200, 10});
  auto* link = new CStaticLink(this, platform::WxIdFromDesigned(IDC_WEB_LINK), wxString::FromUTF8(MakerWebAddress()));
  link->SetToolTip("Visit the Harrowgleam web site");
  place(link, {40, 62, 200, 10});
  auto* ok = new wxButton(this, platform::WxIdFromDesigned(platform::IDOK), "OK");
  place(ok, {193, 79, 50, 14});
  ok->SetDefault();
  ok->SetFocus();
  // The button's id comes from WxIdFromDesigned, so the dialog is told which id confirms it.
  // Escape is given the same id because there is no Cancel button.
  SetAffirmativeId(platform::WxIdFromDesigned(platform::IDOK));
  SetEscapeId(platform::WxIdFromDesigned(platform::IDOK));
}

}  // namespace harrowg9
