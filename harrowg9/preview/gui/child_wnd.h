#pragma once
// The preview frame: one view at a time (general, sheet or hex), a bar of four tool bar bands of
// which at most one shows (0 text, 1 image, 2 media, 3 sheet), and a three-part status bar.
// Return in a find edit sends command 128 to the frame; the frame hands it to its view.
#include <functional>
#include <string>

#include <wx/panel.h>
#include <wx/statusbr.h>

#include "harrowg9/controls/toolbar_layouts.h"
#include "harrowg9/preview/preview_windows.h"
#include "platform/base/win_types.h"

class wxTextCtrl;
class wxSlider;

namespace harrowg9 {

class CChevBar;
class CHexView;
class CTransToolBar;

// Pane 0: the file's name, panes 1 and 2 the previewer's facts.
class CMyStatusBar : public wxStatusBar {
 public:
  explicit CMyStatusBar(wxWindow* parent);
};

// The general and sheet views until their previewers exist: they show nothing and refuse every
// file, so that each file takes the hex fallback.
class PreviewViewStandIn : public wxWindow {
 public:
  PreviewViewStandIn(wxWindow* parent, PreviewViewClass kind);
  bool OpenFile(const std::string& path);
  PreviewViewClass Kind() const { return kind_; }

 private:
  PreviewViewClass kind_;
};

class CChildWnd : public wxPanel {
 public:
  explicit CChildWnd(wxWindow* parent);

  bool ReplaceView(PreviewViewClass view);
  PreviewViewClass CurrentView() const { return viewClass_; }
  wxWindow* View() const { return view_; }
  CHexView* HexView() const;
  PreviewViewStandIn* StandInView() const;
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
  // Command 128 and the tool bars' other commands reach this (tests record them).
  void SetCommandObserver(std::function<void(platform::UINT id)> observer) { observer_ = std::move(observer); }
  // The view moved into the area the bars leave.
  void Relayout();

 private:
  wxTextCtrl* MakeFindEdit(CTransToolBar* bar);
  void HideToolBars();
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
