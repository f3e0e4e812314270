#include "harrowg9/preview/gui/web_page_view.h"

#include <algorithm>

#include "platform/process/module_loader.h"
#include "platform/process/program_map.h"

namespace harrowg9 {
namespace {

constexpr float kZoomPerStep = 0.25f;
constexpr float kSmallestZoom = 0.5f;
constexpr float kLargestZoom = 4.0f;

// Loaded once and kept: the controls it made may outlive any one view.
CreateWebBrowserFunction ModuleEntry() {
  static const CreateWebBrowserFunction entry = [] {
    const platform::HMODULE module =
        platform::LoadLibrary(platform::RunningProgramFolder() + "/" + kWebBrowserModuleName);
    return module == nullptr
               ? nullptr
               : reinterpret_cast<CreateWebBrowserFunction>(platform::GetProcAddress(module, kCreateWebBrowserEntry));
  }();
  return entry;
}

}  // namespace

std::unique_ptr<CWebBrowser> CWebBrowser::Create(wxWindow* parent) {
  const CreateWebBrowserFunction create = ModuleEntry();
  return std::unique_ptr<CWebBrowser>(create != nullptr ? create(parent) : nullptr);
}

float CWebBrowser::ZoomFactorForStep(int step) {
  return std::clamp(1.0f + kZoomPerStep * static_cast<float>(step - 1), kSmallestZoom, kLargestZoom);
}

}  // namespace harrowg9
