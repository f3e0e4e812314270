/*
 * Fetches the web page control from its separate module at run time and turns text size steps into
 * bounded zoom factors.
 */
#include "harrowg9/preview/gui/web_page_view.h"

#include <algorithm>

#include "platform/process/module_loader.h"

namespace harrowg9 {
namespace {

constexpr float kZoomPerStep = 0.25f;
constexpr float kSmallestZoom = 0.5f;
constexpr float kLargestZoom = 4.0f;

}  // namespace

std::unique_ptr<CWebBrowser> CWebBrowser::Create(wxWindow* parent) {
  const auto create =
      reinterpret_cast<CreateWebBrowserFunction>(platform::ModuleEntryBesideProgram(kWebBrowserModuleName, kCreateWebBrowserEntry));
  return std::unique_ptr<CWebBrowser>(create != nullptr ? create(parent) : nullptr);
}

float CWebBrowser::ZoomFactorForStep(int step) {
  // Step 3 gives 1.5; steps below -1 stay at 0.5 and steps above 13 at 4.0.
  return std::clamp(1.0f + kZoomPerStep * static_cast<float>(step - 1), kSmallestZoom, kLargestZoom);
}

}  // namespace harrowg9
