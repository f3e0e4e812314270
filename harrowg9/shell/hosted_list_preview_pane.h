#pragma once
// The file list's preview pane as the preview dock's hosting shows it.
#include <string>

#include "harrowg9/preview/preview_hosting.h"
#include "harrowg9/views/list_view_stand_ins.h"

namespace harrowg9 {

class HostedListPreviewPane : public ListPreviewPane {
 public:
  explicit HostedListPreviewPane(PreviewHosting& hosting) : hosting_(hosting) {}
  bool IsShown() const override { return hosting_.Windows() != nullptr; }
  void SetPreviewFile(const std::string& path) override { hosting_.SetPreviewFile(path); }
  void ClosePreview() override { hosting_.ClosePreviewWindows(); }

 private:
  PreviewHosting& hosting_;
};

}  // namespace harrowg9
