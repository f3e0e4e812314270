#pragma once
// The rules of the tab window without its window: the tabs and their pages, which one is active,
// where the pages go and where each tab lies in the strip, and the office strip's scrolling. The
// window (gui/gui_tab_wnd.h) measures, shows and places through TabPageHost and paints.
#include <string>
#include <vector>

#include "platform/draw/gdi_records.h"
#include "platform/draw/gdi_types.h"

namespace harrowg9 {

// One tab: its page (not owned), caption, image and place in the strip.
struct GuiTabEntry {
  platform::UINT menuId = 0;
  platform::HWND window = 0;
  std::string caption;
  int image = 0;
  platform::RECT rect{};
  platform::COLORREF colour1 = platform::RGB(255, 255, 255);
  platform::COLORREF colour2 = platform::RGB(147, 174, 230);
};

enum : int { kTabStripTop = 0, kTabStripBottom = 1 };
// SW_SHOW, SW_HIDE and SW_SHOWMAXIMIZED as the host's show commands.
enum : int { kPageHide = 0, kPageShowMaximized = 3, kPageShow = 5 };

// What the rules need of the window that holds them.
class TabPageHost {
 public:
  virtual ~TabPageHost() = default;
  virtual void ShowPage(platform::HWND page, int showCommand) = 0;
  virtual void PlacePage(platform::HWND page, int x, int y, int width, int height) = 0;
  virtual bool PageAlive(platform::HWND page) = 0;
  // The caption's width in the normal font.
  virtual int CaptionWidth(const std::string& caption) = 0;
};

class GuiTabModel {
 public:
  static constexpr int kImageWidth = 15;
  static constexpr int kTextHeight = 15;
  // Pixels one press of Scroll Left or Scroll Right moves the tabs.
  static constexpr int kScrollStep = 10;

  explicit GuiTabModel(TabPageHost& host) : host_(host) {}

  void AddTab(platform::HWND page, const std::string& caption, int image);
  // An index past the tabs does nothing.
  void DeleteTab(int index);
  // False when nothing changed (an index past the tabs, or the tab already active).
  bool SetCurTab(int index);
  int GetCurTab() const { return active_; }
  int Count() const { return static_cast<int>(tabs_.size()); }
  const GuiTabEntry& Tab(int index) const { return tabs_[static_cast<std::size_t>(index)]; }

  void SetTabMode(int mode) { mode_ = mode; }
  int TabMode() const { return mode_; }
  void SetTabPosition(int position) { position_ = position; }
  int TabPosition() const { return position_; }
  void SetStacked(bool stacked) { stacked_ = stacked; }

  // Places every page inside the client area, then the tabs.
  void RecalcLayout(const platform::RECT& client);
  void CalcTabRects(const platform::RECT& client);
  // The first tab whose rectangle holds the point; -1 for none.
  int TabAt(platform::POINT point) const;

  // Removes the tabs whose page is gone; true when one was removed.
  bool RemoveDeadPages();

  // Office strip scrolling: which scroll buttons are enabled for a strip of that width; resets
  // the offset when every tab fits.
  struct ScrollButtons {
    bool left = false;
    bool right = false;
  };
  ScrollButtons UpdateScrolling(int stripWidth);
  void ScrollBy(int delta) { offset_ += delta; }
  int ScrollOffset() const { return offset_; }
  int TotalWidth() const;
  // How far the active tab's left edge slopes out to the left. The drawn strip leaves it that
  // room, so the slope never covers the caption of the tab before it.
  static constexpr int kActiveSlope = 13;
  // Lays the tabs side by side from the scroll offset, each as wide as its rectangle and the
  // active one after its slope's room, and keeps the drawn places for the hit tests.
  void PlaceDrawnTabs(int top, int bottom);

 private:
  TabPageHost& host_;
  std::vector<GuiTabEntry> tabs_;
  int active_ = 0;
  int mode_ = 1;
  int position_ = kTabStripTop;
  bool stacked_ = false;
  int offset_ = 0;
  platform::RECT client_{};
};

}  // namespace harrowg9
