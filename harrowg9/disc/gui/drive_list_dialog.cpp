#include "harrowg9/disc/gui/drive_list_dialog.h"

#include <wx/stattext.h>

#include "harrowg9/disc/gui/disc_dialog_ids.h"
#include "platform/base/string_table.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

namespace {

constexpr int kDriveListId = 1008;

}  // namespace

DriveListDialog::DriveListDialog(platform::HWND owner, int designedId, const wxString& caption, int width, int height)
    : wxDialog(platform::WindowFromHandle(owner), platform::WxIdFromDesigned(designedId), caption) {
  platform::SetDesignedClientSize(*this, width, height);
}

int DriveListDialog::Id(int designed) { return platform::WxIdFromDesigned(designed); }

void DriveListDialog::CreateDriveList(const platform::DialogRect& rect) {
  Place(new wxStaticText(this, wxID_ANY, "&Drive:"), {7, rect.y + 2, 30, 8});
  drives_ = Place(new wxChoice(this, Id(kDriveListId)), rect);
  drives_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDriveChosen(); });
}

void DriveListDialog::FillDriveList(const std::vector<std::string>& items, int index) {
  drives_->Clear();
  for (const std::string& item : items) drives_->Append(wxString::FromUTF8(item));
  if (index >= 0 && index < static_cast<int>(items.size())) drives_->SetSelection(index);
}

std::string DriveListDialog::SelectedItem() const {
  const int selected = drives_->GetSelection();
  return selected < 0 ? std::string() : drives_->GetString(static_cast<unsigned>(selected)).utf8_string();
}

void DriveListDialog::Refuse(platform::UINT textId) {
  platform::MessageBox(platform::WindowHandleOf(this), platform::LoadResString(textId),
                       platform::LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONSTOP);
}

}  // namespace harrowg9
