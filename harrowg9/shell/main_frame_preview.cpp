// The main frame's preview dock: the hosting drives its windows, the task tree sends it the
// selected task's log, and the file list's previews reach it.
#include "harrowg9/shell/main_frame.h"

namespace harrowg9 {
namespace {

class FramePreviewPane : public ListPreviewPane {
 public:
  explicit FramePreviewPane(PreviewHosting& hosting) : hosting_(hosting) {}
  bool IsShown() const override { return hosting_.Windows() != nullptr; }
  void SetPreviewFile(const std::string& path) override { hosting_.SetPreviewFile(path); }
  void ClosePreview() override { hosting_.ClosePreviewWindows(); }

 private:
  PreviewHosting& hosting_;
};

}  // namespace

void CMainFrame::ConnectPreview() {
  preview_.SetWindows(window_->PreviewPaneWindows());
  if (preview_.Windows() == nullptr) return;
  listPreview_ = std::make_unique<FramePreviewPane>(preview_);
  list_->SetPreviewPane(listPreview_.get());
  SetSplashText(nullptr);
}

}  // namespace harrowg9
