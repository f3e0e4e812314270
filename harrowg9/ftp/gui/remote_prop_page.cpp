/*
 * Turns one remote item's properties into a page of labels and disabled check boxes, and shows
 * that page in a modal OK/Cancel sheet. ShowRemoteProperties builds the sheet and the page
 * constructor fills every control once from its own copy of the item. Nothing is read back from
 * the controls and the result of ShowModal is dropped, so OK and Cancel have the same effect.
 */
#include "harrowg9/ftp/gui/remote_prop_page.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/resource_strings.h"
#include "harrowg9/ftp/remote_browser_texts.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

constexpr int IDD_PROP = 30360;
constexpr int IDC_NAME = 1016;
constexpr int IDC_SERVER = 1018;
constexpr int IDC_LOCATION = 1019;
constexpr int IDC_SIZE = 1020;
constexpr int IDC_CREATED = 1021;
constexpr int IDC_MODIFIED = 1022;
constexpr int IDC_ACCESSED = 1023;

}  // namespace

CProp::CProp(wxWindow* parent, const RemoteItemProperties& item)
    : wxPanel(parent, platform::WxIdFromDesigned(IDD_PROP)), m_item(item) {
  auto* grid = new wxFlexGridSizer(2, wxSize(12, 6));
  const auto row = [&](const char* label, int id, const std::string& value) {
    grid->Add(new wxStaticText(this, wxID_ANY, label));
    grid->Add(new wxStaticText(this, platform::WxIdFromDesigned(id), wxString::FromUTF8(value)));
  };
  auto* name = new wxStaticText(this, platform::WxIdFromDesigned(IDC_NAME), wxString::FromUTF8(m_item.name));
  row("Server:", IDC_SERVER, m_item.server);
  row("Location:", IDC_LOCATION, m_item.location);
  // Size and times pass through text helpers; an item whose size was never filled in shows "?"
  // here.
  row("Size:", IDC_SIZE, RemotePropertySizeText(m_item.size));
  row("Created:", IDC_CREATED, RemoteTimeText(m_item.created));
  row("Modified:", IDC_MODIFIED, RemoteTimeText(m_item.modified));
  row("Accessed:", IDC_ACCESSED, RemoteTimeText(m_item.accessed));
  // Three columns, so the five boxes below take two rows, of three and two.
  auto* checks = new wxGridSizer(3, wxSize(8, 4));
  const auto check = [&](const char* label, int id, int value) {
    auto* box = new wxCheckBox(this, platform::WxIdFromDesigned(id), label);
    // The flags are ints and any nonzero value ticks the box, so 32 ticks it just as 1 does.
    box->SetValue(value != 0);
    box->Disable();
    checks->Add(box);
  };
  check("Read Only", 1024, m_item.readOnly);
  check("Hidden", 1025, m_item.hidden);
  check("Archive:", 1026, m_item.archive);
  check("System", 1027, m_item.system);
  check("Compressed", 1028, m_item.compressed);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(name, 0, wxALL, 8);
  column->Add(grid, 0, wxALL, 8);
  column->Add(checks, 0, wxALL, 8);
  SetSizer(column);
}

void ShowRemoteProperties(wxWindow* parent, const RemoteItemProperties& item) {
  wxDialog sheet(parent, wxID_ANY,
                 wxString::FromUTF8(FormatText(LoadResString(kTextPropertiesTitle), item.name.c_str())));
  auto* pages = new wxNotebook(&sheet, wxID_ANY);
  // The page must be a child of the notebook, which then owns it and destroys it with the sheet.
  pages->AddPage(new CProp(pages, item), "General");
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(pages, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(&sheet, platform::WxIdFromDesigned(platform::IDOK), "OK"), 0, wxALL, 4);
  buttons->Add(new wxButton(&sheet, platform::WxIdFromDesigned(platform::IDCANCEL), "Cancel"), 0, wxALL, 4);
  column->Add(buttons, 0, wxEXPAND | wxALL, 4);
  sheet.SetSizerAndFit(column);
  // The buttons carry converted ids, so the dialog has to be told which one confirms and which one
  // Escape stands for.
  sheet.SetAffirmativeId(platform::WxIdFromDesigned(platform::IDOK));
  sheet.SetEscapeId(platform::WxIdFromDesigned(platform::IDCANCEL));
  sheet.CentreOnParent();
  sheet.ShowModal();
}

}  // namespace harrowg9
