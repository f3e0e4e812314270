#pragma once
// The web page control of the general view: a browser engine window laid over the view's client
// area that shows web pages and every kind the routing sends to it. It reloads, searches the
// page and changes its text size.
#include <memory>
#include <string>

class wxWebView;
class wxWindow;

namespace harrowg9 {

class CWebBrowser {
 public:
  // The control over `parent`'s client area; null when no browser engine can run here.
  static std::unique_ptr<CWebBrowser> Create(wxWindow* parent);
  // Stops loading and destroys the window.
  ~CWebBrowser();
  CWebBrowser(const CWebBrowser&) = delete;
  CWebBrowser& operator=(const CWebBrowser&) = delete;

  void Navigate(const std::string& path);
  void Reload();
  // Selects the next occurrence of `text` on the page; false when there is none.
  bool Find(const std::string& text);
  // Step 1 is the page's own text size; each step up or down is a quarter more or less.
  void SetZoomStep(int step);
  static float ZoomFactorForStep(int step);
  // Follows the view's client size.
  void FitParent();
  wxWebView* Control() const { return view_; }

 private:
  explicit CWebBrowser(wxWebView* view) : view_(view) {}
  wxWebView* view_;
};

}  // namespace harrowg9
