#pragma once
// The preview of a spreadsheet in one window: the viewer library's sheet families paint the
// sheet into the window and find its cells; this keeps the window's record, drives the two
// scroll-bar controls (rows and columns, hidden ones skipped), switches worksheets, zooms,
// searches with the wrap to the top, copies and prints through the library, and releases what
// it holds. The window itself is reached through SheetViewSite.
#include <string>

#include "platform/base/win_types.h"
#include "records/preview_state.h"

namespace harrowg9 {

class SheetViewSite {
 public:
  virtual ~SheetViewSite() = default;
  // The hosted web page control; false when it cannot show the file.
  virtual bool OpenInWebBrowser(const std::string& path) = 0;
  virtual void CloseBrowser() = 0;
  virtual void ShowSheetToolBar() = 0;
  // The view's two scroll-bar controls, made once (later calls give the same ones).
  virtual void CreateScrollBars(platform::HWND& horizontal, platform::HWND& vertical) = 0;
  virtual void SetStatusText(int part, const std::string& text) = 0;
  // Part 0's small icon: the icon of the file's type.
  virtual void SetStatusFile(const std::string& path) = 0;
  virtual void Repaint() = 0;
  // A refresh hides the frame's tool bar and, once the file is open again, shows the sheet's.
  virtual void HideToolBar() = 0;
  virtual void RelayoutAfterReopen() = 0;
};

class SheetPreview {
 public:
  SheetPreview(platform::HWND window, SheetViewSite& site);
  ~SheetPreview();
  SheetPreview(const SheetPreview&) = delete;
  SheetPreview& operator=(const SheetPreview&) = delete;

  // True when the sheet is shown (a protected one included); false: the caller shows the hex view.
  bool OpenFile(const std::string& path, int typeCode);
  // Frees what the record holds (the record stays), and then the record.
  void ReleaseContent();
  void Close();

  PreviewState* State() const { return state_; }
  int TypeCode() const { return state_ != nullptr ? state_->TypeCode : 0; }
  int RequestedCode() const { return requestedCode_; }
  // The file cannot be shown because of its protection: the window says so.
  bool ShowsProtection() const { return protected_; }

  // The drawing area (the client less the scroll bars) to the record and the settings block.
  void UpdatePreviewArea(int width, int height);
  // Repaints the whole sheet.
  void Paint();
  // The view's size changed: the next paint redraws everything.
  void OnSized();
  // A scroll-bar action (SB_* code) on the rows (vertical) or the columns.
  void ScrollSheet(bool vertical, int code, int position);
  // A wheel turn of `delta` (WHEEL_DELTA a notch) with the MK_* keys; `lines` a notch, or -1 for
  // a page a notch.
  void OnMouseWheel(int delta, unsigned keys, int lines);

  bool IsCommandEnabled(platform::UINT id) const;
  void OnCommand(platform::UINT id);
  // The find edit's text (at most 256 characters) is searched for; nothing for an empty text.
  void SearchText(const std::string& text);
  // The search of the find text the settings block holds: a hit selects its cell.
  void Search();
  void FindNextCell();
  // Print: the sheet shown becomes the settings' sheet to print, before the print options.
  void PreparePrint();
  // The file printed by the library with the stored options.
  void PrintShown();

 private:
  bool LoadSheet();
  int PaintSheet();
  void PaintProtection();
  int FindInFamily();
  void ShowSheetStatus();
  void SwitchSheet(int step);
  void Zoom(int step);
  void EraseSelectionFrame();
  void ScrollToFoundCell();
  void ScrollBy(bool vertical, int code, int position);
  void CopySelection();
  void Refresh();
  void ReopenAfterRefresh();
  void NewHexWindow();
  void NotFound();

  platform::HWND window_;
  SheetViewSite& site_;
  PreviewState* state_ = nullptr;
  int requestedCode_ = 0;
  bool reopen_ = false;
  bool protected_ = false;
};

}  // namespace harrowg9
