#include "falkwren/gui/writer_dialog_base.h"

#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"

namespace falkwren {

WriterDialogBase::WriterDialogBase(int designedId, const wxString& caption, int width, int height)
    : wxDialog(nullptr, platform::WxIdFromDesigned(designedId), caption) {
  platform::SetDesignedClientSize(*this, width, height);
}

int WriterDialogBase::Id(int designed) { return platform::WxIdFromDesigned(designed); }

void WriterDialogBase::Box(const std::string& text) {
  platform::MessageBox(platform::WindowHandleOf(this), text, "Harrowgleam", platform::MB_OK);
}

bool WriterDialogBase::FillWriters(wxChoice& list, int index) {
  writers_ = ListWriters();
  list.Clear();
  if (!writers_.started) {
    Box(writers_.errorText);
    return false;
  }
  for (const std::string& item : writers_.items) list.Append(wxString::FromUTF8(item));
  if (index >= 0 && index < static_cast<int>(writers_.items.size())) list.SetSelection(index);
  return true;
}

CDiscRecorderDevice* WriterDialogBase::SelectedWriter(const wxChoice& list) const {
  const int selected = list.GetSelection();
  return selected >= 0 && selected < static_cast<int>(writers_.devices.size())
             ? writers_.devices[static_cast<std::size_t>(selected)].get()
             : nullptr;
}

void WriterDialogBase::CreateEraseProgress(const ProgressLayout& layout) {
  progress_.Create(*this, layout);
  platform::SetWindowMessageHandler(this, WM_BURN_ERASE_PROGRESS, [this](platform::WPARAM, platform::LPARAM lParam) {
    progress_.EraseStep(*reinterpret_cast<const DiscProgressRecord*>(lParam));
    return platform::LRESULT{1};
  });
}

}  // namespace falkwren
