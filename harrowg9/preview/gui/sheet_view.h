#pragma once
// The sheet view of the preview frame: the window a SheetPreview opens a spreadsheet in. The
// viewer library paints the sheet on the window's surface; the view owns the two scroll-bar
// controls (answering the scroll-bar messages the library sends), turns the keys, the wheel and
// the bars' actions into sheet scrolling, and offers the sheet's context menu (Shift+F10 too).
#include <memory>
#include <string>

#include <wx/window.h>

#include "harrowg9/preview/viewers/sheet_preview.h"
#include "platform/base/win_types.h"
#include "platform/kernel/scroll_bar_messages.h"

class wxScrollBar;

namespace harrowg9 {

class CChildWnd;

class CSSPreview : public wxWindow, public SheetViewSite {
 public:
  explicit CSSPreview(CChildWnd* frame);
  ~CSSPreview() override;

  bool OpenFile(const std::string& path, int typeCode);
  SheetPreview& Preview() { return *preview_; }
  platform::HWND Handle() const { return handle_; }
  bool IsCommandEnabled(platform::UINT id) const { return preview_->IsCommandEnabled(id); }
  void OnCommand(platform::UINT id);
  // Return in the sheet tool bar's find edit: its text is searched for.
  void SearchFindEdit(const std::string& text) { preview_->SearchText(text); }
  void ShowContextMenu(wxPoint at);

  // SheetViewSite
  bool OpenInWebBrowser(const std::string& path) override;
  void CloseBrowser() override;
  void ShowSheetToolBar() override;
  void CreateScrollBars(platform::HWND& horizontal, platform::HWND& vertical) override;
  void SetStatusText(int part, const std::string& text) override;
  void SetStatusFile(const std::string& path) override;
  void Repaint() override;
  void HideToolBar() override;
  void RelayoutAfterReopen() override;

 private:
  struct Bar {
    wxScrollBar* control = nullptr;
    platform::ScrollBarState state;
  };
  void MakeBar(Bar& bar, bool vertical);
  void ShowBar(Bar& bar);
  void PlaceBars();
  void Paint();
  void FindText();
  void Print();
  void Scroll(bool vertical, int code, int position = 0);

  CChildWnd* frame_;
  platform::HWND handle_ = 0;
  std::unique_ptr<SheetPreview> preview_;
  Bar horizontal_;
  Bar vertical_;
};

}  // namespace harrowg9
