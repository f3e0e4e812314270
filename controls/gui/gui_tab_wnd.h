#pragma once
// The tab window: a strip of tabs over stacked pages, one page per tab, clicking a tab brings its
// page forward and tells the parent (WM_PREVIEW_RELAYOUT). CGuiTabbed is the office strip the
// preview pane uses: a gradient strip that scrolls, with Scroll Left, Scroll Right and Close at its
// right end. The rules live in GuiTabModel; these windows measure, show, place and paint.
#include <memory>
#include <string>

#include <wx/window.h>

#include "controls/gui_draw_layer.h"
#include "controls/gui_tab_model.h"
#include "controls/office_colours.h"
#include "controls/control_messages.h"
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

class CGuiToolButton;
class GuiTabbedButton;

class CGuiTabWnd : public wxWindow, protected TabPageHost {
 public:
  CGuiTabWnd();
  ~CGuiTabWnd() override;

  // A child of `parent` at `rect`; the pages are to be made as children of this window.
  virtual bool Create(platform::DWORD style, const platform::RECT& rect, wxWindow* parent, int id);
  void AddTab(platform::HWND page, const std::string& caption, int image);
  void DeleteTab(int index);
  void SetCurTab(int index);
  int GetCurTab() const { return model_.GetCurTab(); }
  int TabCount() const { return model_.Count(); }
  void SetTabMode(int mode) { model_.SetTabMode(mode); }
  void SetTabPosition(int position);
  virtual void SetColourStyle(int style);
  void RecalcLayout();
  virtual void CalcTabRects();
  // Where a tab was last drawn, in client coordinates.
  platform::RECT TabRect(int index) const { return model_.Tab(index).rect; }
  platform::HWND Handle() const { return handle_; }

 protected:
  virtual void DrawTabs(platform::HDC dc);
  virtual void OnLButtonDown(platform::POINT point);
  // The plain strip (mode 0) names the tab under the pointer in a tip.
  void OnMouseMove(platform::POINT point);
  // Places what the window holds besides its pages, after every resize.
  virtual void PlaceChildren() {}

  // TabPageHost.
  void ShowPage(platform::HWND page, int showCommand) override;
  void PlacePage(platform::HWND page, int x, int y, int width, int height) override;
  bool PageAlive(platform::HWND page) override;
  int CaptionWidth(const std::string& caption) override;

  platform::RECT ClientRect() const;
  void Repaint();

  GuiTabModel model_{*this};
  int colourStyle_ = kOfficeColourStyle;
  bool captionToParent_ = false;
  bool clicked_ = false;
  platform::HFONT normalFont_ = nullptr;
  platform::HFONT activeFont_ = nullptr;
  GuiDrawLayer drawLayer_;
  platform::HWND handle_ = 0;
  platform::HWND parentHandle_ = 0;

 private:
  void OnPaint();
};

class CGuiTabbed : public CGuiTabWnd {
 public:
  // Command ids of the strip's buttons.
  static constexpr int kCloseId = static_cast<int>(ID_TAB_CLOSE);
  static constexpr int kScrollLeftId = static_cast<int>(ID_TAB_SCROLL_LEFT);
  static constexpr int kScrollRightId = static_cast<int>(ID_TAB_SCROLL_RIGHT);
  static constexpr int kStripHeight = GuiTabModel::kTextHeight + 6;

  CGuiTabbed();
  bool Create(platform::DWORD style, const platform::RECT& rect, wxWindow* parent, int id) override;

  void OnScrollLeft();
  void OnScrollRight();
  void OnCloseButton();
  bool ScrollLeftEnabled() const;
  bool ScrollRightEnabled() const;

 protected:
  void DrawTabs(platform::HDC dc) override;
  // What Close does; nothing in this program.
  virtual void OnClose() {}

 private:
  void PlaceChildren() override;
  void DrawTab(platform::HDC dc, const GuiTabEntry& tab, bool active, int stripRight);

  GuiTabbedButton* scrollLeft_ = nullptr;
  GuiTabbedButton* scrollRight_ = nullptr;
  CGuiToolButton* close_ = nullptr;
};

}  // namespace harrowg9
