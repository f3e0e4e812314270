// The web page control on wx's browser engine window, made by the program through the module's
// entry point.
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/webview.h>

#include "harrowg9/preview/gui/web_page_view.h"

namespace harrowg9 {
namespace {

class WebPageControl final : public CWebBrowser {
 public:
  explicit WebPageControl(wxWebView* view) : view_(view) {}
  ~WebPageControl() override {
    view_->Stop();
    view_->Destroy();
  }

  void Navigate(const std::string& posixPath) override {
    view_->LoadURL(wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(posixPath))));
  }

  void Reload() override { view_->Reload(); }

  bool Find(const std::string& text) override {
    return !text.empty() &&
           view_->Find(wxString::FromUTF8(text), wxWEBVIEW_FIND_WRAP | wxWEBVIEW_FIND_HIGHLIGHT_RESULT) != wxNOT_FOUND;
  }

  void FitParent() override {
    const wxSize client = view_->GetParent()->GetClientSize();
    view_->SetSize(0, 0, client.x, client.y);
    view_->Refresh();
    view_->Update();
  }

 protected:
  void SetZoomFactor(float factor) override {
    if (view_->CanSetZoomType(wxWEBVIEW_ZOOM_TYPE_LAYOUT)) view_->SetZoomType(wxWEBVIEW_ZOOM_TYPE_LAYOUT);
    view_->SetZoomFactor(factor);
  }

 private:
  wxWebView* view_;
};

}  // namespace
}  // namespace harrowg9

extern "C" __attribute__((visibility("default"))) harrowg9::CWebBrowser* HgCreateWebBrowser(wxWindow* parent) {
  if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return nullptr;
  wxWebView* view = wxWebView::New(parent, wxID_ANY, wxWebViewDefaultURLStr, wxPoint(0, 0), parent->GetClientSize());
  if (view == nullptr) return nullptr;
  // The page gets no menu of its own: the view's context menu is the pane's.
  view->EnableContextMenu(false);
  view->Show();
  return new harrowg9::WebPageControl(view);
}
