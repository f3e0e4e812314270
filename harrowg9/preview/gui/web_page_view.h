#pragma once
// The web page control of the general view: a browser engine window laid over the view's client
// area that shows web pages and every kind the routing sends to it. It reloads, searches the
// page and changes its text size.
// The control itself lives in the module "hgwebview.so" (`platform::ModuleEntryBesideProgram`).
#include <memory>
#include <string>

class wxWindow;

namespace harrowg9 {

class CWebBrowser {
 public:
  // The control over `parent`'s client area; null when no browser engine can run here.
  static std::unique_ptr<CWebBrowser> Create(wxWindow* parent);
  // Stops loading and destroys the window.
  virtual ~CWebBrowser() = default;

  // The page at that path of this machine.
  virtual void Navigate(const std::string& posixPath) = 0;
  virtual void Reload() = 0;
  // Selects the next occurrence of `text` on the page; false when there is none.
  virtual bool Find(const std::string& text) = 0;
  // Step 1 is the page's own text size; each step up or down is a quarter more or less.
  void SetZoomStep(int step) { SetZoomFactor(ZoomFactorForStep(step)); }
  static float ZoomFactorForStep(int step);
  // Follows the view's client size.
  virtual void FitParent() = 0;

 protected:
  virtual void SetZoomFactor(float factor) = 0;
};

// The module's one entry point: the control over `parent`, or null.
using CreateWebBrowserFunction = CWebBrowser* (*)(wxWindow* parent);
inline constexpr char kWebBrowserModuleName[] = "hgwebview.so";
inline constexpr char kCreateWebBrowserEntry[] = "HgCreateWebBrowser";

}  // namespace harrowg9
