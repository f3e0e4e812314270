#include "harrowg9/preview/gui/web_page_view.h"

#include <algorithm>

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/webview.h>

#include "platform/base/path_map.h"

namespace harrowg9 {
namespace {

constexpr float kZoomPerStep = 0.25f;
constexpr float kSmallestZoom = 0.5f;
constexpr float kLargestZoom = 4.0f;

}  // namespace

std::unique_ptr<CWebBrowser> CWebBrowser::Create(wxWindow* parent) {
  if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return nullptr;
  wxWebView* view = wxWebView::New(parent, wxID_ANY, wxWebViewDefaultURLStr, wxPoint(0, 0), parent->GetClientSize());
  if (view == nullptr) return nullptr;
  // The page gets no menu of its own: the view's context menu is the pane's.
  view->EnableContextMenu(false);
  view->Show();
  return std::unique_ptr<CWebBrowser>(new CWebBrowser(view));
}

CWebBrowser::~CWebBrowser() {
  view_->Stop();
  view_->Destroy();
}

void CWebBrowser::Navigate(const std::string& path) {
  // The engine opens files by their place on this machine.
  view_->LoadURL(wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(platform::ToPosixPath(path)))));
}

void CWebBrowser::Reload() { view_->Reload(); }

bool CWebBrowser::Find(const std::string& text) {
  return !text.empty() && view_->Find(wxString::FromUTF8(text), wxWEBVIEW_FIND_WRAP | wxWEBVIEW_FIND_HIGHLIGHT_RESULT) != wxNOT_FOUND;
}

float CWebBrowser::ZoomFactorForStep(int step) {
  return std::clamp(1.0f + kZoomPerStep * static_cast<float>(step - 1), kSmallestZoom, kLargestZoom);
}

void CWebBrowser::SetZoomStep(int step) {
  if (view_->CanSetZoomType(wxWEBVIEW_ZOOM_TYPE_LAYOUT)) view_->SetZoomType(wxWEBVIEW_ZOOM_TYPE_LAYOUT);
  view_->SetZoomFactor(ZoomFactorForStep(step));
}

void CWebBrowser::FitParent() {
  const wxSize client = view_->GetParent()->GetClientSize();
  view_->SetSize(0, 0, client.x, client.y);
  view_->Refresh();
  view_->Update();
}

}  // namespace harrowg9
