#pragma once
// The preview frame: one view at a time (general, sheet or hex), a bar of four tool bar bands of
// which at most one shows (0 text, 1 image, 2 media, 3 sheet), and a three-part status bar.
// Return in a find edit sends command 128 to the frame; the frame hands it to its view.
#include <functional>
#include <string>

#include <wx/panel.h>
#include <wx/statusbr.h>

#include "controls/toolbar_layouts.h"
#include "harrowg9/preview/preview_windows.h"
#include "platform/base/win_types.h"

struct PreviewState;
class wxStaticBitmap;
class wxTextCtrl;
class wxSlider;

namespace harrowg9 {

class CChevBar;
class CHexView;
class CPreview;
class CSSPreview;
class CTransToolBar;

// Pane 0: the file type's icon and the file's name, panes 1 and 2 the previewer's facts.
class CMyStatusBar : public wxStatusBar {
 public:
  explicit CMyStatusBar(wxWindow* parent);
  // The icon before pane 0's text replaces the previous one; an invalid bitmap shows none.
  void SetFileIcon(const wxBitmap& icon);
  // Pane 0's text leaves room for the icon.
  void SetPartText(int part, const std::string& text);

 private:
  void PlaceIcon();
  wxStaticBitmap* icon_ = nullptr;
};

class CChildWnd : public wxPanel {
 public:
  explicit CChildWnd(wxWindow* parent);

  bool ReplaceView(PreviewViewClass view);
  PreviewViewClass CurrentView() const { return viewClass_; }
  wxWindow* View() const { return view_; }
  CHexView* HexView() const;
  CPreview* GeneralView() const;
  CSSPreview* SheetView() const;
  // The record of the file the view shows, null while it shows none.
  PreviewState* ViewState() const;
  void ShowTextToolBar() { ShowToolBar(PreviewToolbar::Text); }
  void ShowImageToolBar() { ShowToolBar(PreviewToolbar::Image); }
  void ShowMediaToolBar() { ShowToolBar(PreviewToolbar::Media); }
  void ShowSheetToolBar() { ShowToolBar(PreviewToolbar::Sheet); }
  void ShowToolBar(PreviewToolbar band);
  // The band shown, -1 for none.
  int ShownBand() const { return shownBand_; }
  void ShowStatusBar(bool shown);
  CMyStatusBar* StatusBar() const { return status_; }
  wxTextCtrl* FindEdit(PreviewToolbar band) const;
  wxSlider* TrackBar() const { return trackBar_; }
  // Command 128 and the tool bars' other commands reach this (tests record them).
  void SetCommandObserver(std::function<void(platform::UINT id)> observer) { observer_ = std::move(observer); }
  // The view moved into the area the bars leave.
  void Relayout();
  void HideToolBars();
  // The tool bar the type code takes, when the preview tool bars are on.
  void ShowToolBarForType(int typeCode);

 private:
  wxTextCtrl* MakeFindEdit(CTransToolBar* bar);
  void OnToolCommand(platform::UINT id);

  CChevBar* rebar_ = nullptr;
  CTransToolBar* bars_[4] = {};
  wxTextCtrl* textFind_ = nullptr;
  wxTextCtrl* sheetFind_ = nullptr;
  wxSlider* trackBar_ = nullptr;
  CMyStatusBar* status_ = nullptr;
  wxWindow* view_ = nullptr;
  PreviewViewClass viewClass_ = PreviewViewClass::None;
  int shownBand_ = -1;
  std::function<void(platform::UINT)> observer_;
};

}  // namespace harrowg9
