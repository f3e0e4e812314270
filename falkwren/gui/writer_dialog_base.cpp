/*
 * Builds the parts shared by the dialogs that work on a disc writer and keeps the chosen writer in
 * step with the list on screen. A derived dialog creates its controls first and is then started,
 * since starting fills the drive list. Erase progress arrives as a window message and goes
 * straight to the progress controls.
 */
#include "falkwren/gui/writer_dialog_base.h"

#include <wx/stattext.h>

#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace falkwren {

namespace {

constexpr int kDriveListId = 1008;

}  // namespace

WriterDialogBase::WriterDialogBase(int designedId, const wxString& caption, int width, int height)
    : wxDialog(nullptr, platform::WxIdFromDesigned(designedId), caption) {
  platform::SetDesignedClientSize(*this, width, height);
}

int WriterDialogBase::Id(int designed) { return platform::WxIdFromDesigned(designed); }

void WriterDialogBase::Box(const std::string& text) {
  platform::MessageBox(platform::WindowHandleOf(this), text, "Harrowgleam", platform::MB_OK);
}

void WriterDialogBase::CreateDriveList(const platform::DialogRect& rect, int index) {
  Place(new wxStaticText(this, wxID_ANY, "&Drive : "), {7, rect.y + 2, 30, 8});
  drives_ = Place(new wxChoice(this, Id(kDriveListId)), rect);
  drives_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RefreshWriter(); });
  startIndex_ = index;
}

bool WriterDialogBase::Start() {
  writers_ = ListWriters();
  drives_->Clear();
  if (!writers_.started) {
    Box(writers_.errorText);
    return false;
  }
  for (const std::string& item : writers_.items) drives_->Append(wxString::FromUTF8(item));
  // With two writers, index 1 selects the second, while -1 or 2 leaves nothing selected and
  // SelectedWriter gives null. SetSelection sends no choice event, hence the direct RefreshWriter
  // call.
  if (startIndex_ >= 0 && startIndex_ < static_cast<int>(writers_.items.size())) drives_->SetSelection(startIndex_);
  RefreshWriter();
  return true;
}

// The device stays owned by writers_, so the pointer must not be kept past another Start.
CDiscRecorderDevice* WriterDialogBase::SelectedWriter() const {
  const int selected = drives_ ? drives_->GetSelection() : -1;
  return selected >= 0 && selected < static_cast<int>(writers_.devices.size())
             ? writers_.devices[static_cast<std::size_t>(selected)].get()
             : nullptr;
}

void WriterDialogBase::CreateEraseProgress(const ProgressLayout& layout) {
  progress_.Create(*this, layout);
  // The record belongs to the sender and is read only during the call; the 1 tells the sender it
  // was shown.
  platform::SetWindowMessageHandler(this, WM_BURN_ERASE_PROGRESS, [this](platform::WPARAM, platform::LPARAM lParam) {
    progress_.EraseStep(*reinterpret_cast<const DiscProgressRecord*>(lParam));
    return platform::LRESULT{1};
  });
}

}  // namespace falkwren
