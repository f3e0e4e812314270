/*
 * Keeps the tabs, shows and places their pages through the host and works out each tab's
 * rectangle. Adding a tab, or deleting one while others remain, runs RecalcLayout on the
 * remembered client rectangle; it places the pages, then calls CalcTabRects. For a scrolled strip
 * UpdateScrolling may reset the offset, so it belongs before PlaceDrawnTabs, which moves the
 * rectangles but keeps their widths. TabAt tests whichever rectangles were written last.
 */
#include "controls/gui_tab_model.h"

#include <cstdlib>

namespace harrowg9 {

using namespace platform;

void GuiTabModel::AddTab(HWND page, const std::string& caption, int image) {
  GuiTabEntry entry;
  entry.window = page;
  entry.caption = caption;
  entry.image = image;
  tabs_.push_back(entry);
  const int index = Count() - 1;
  const bool stackedAtTop = position_ == kTabStripTop && stacked_;
  if (stackedAtTop) {
    active_ = index;
    host_.ShowPage(page, kPageShowMaximized);
  } else {
    host_.ShowPage(page, index == 0 ? kPageShow : kPageHide);
    active_ = 0;
  }
  RecalcLayout(client_);
}

void GuiTabModel::DeleteTab(int index) {
  if (index < 0 || index >= Count()) return;
  tabs_.erase(tabs_.begin() + index);
  if (tabs_.empty()) {
    active_ = 0;
    return;
  }
  // With the active tab 2 deleted, tab 1 is shown; with the active tab 0 deleted, the tab that
  // slid into slot 0 is.
  if (index == active_) {
    if (active_ > 0) --active_;
    host_.ShowPage(tabs_[static_cast<std::size_t>(active_)].window, kPageShow);
  } else if (index < active_) {
    --active_;
  }
  RecalcLayout(client_);
}

bool GuiTabModel::SetCurTab(int index) {
  if (index < 0 || index >= Count() || index == active_) return false;
  const HWND next = tabs_[static_cast<std::size_t>(index)].window;
  // Stacked pages are maximized over one another, so the page left behind is not hidden.
  if (position_ == kTabStripTop && stacked_) {
    host_.ShowPage(next, kPageShowMaximized);
  } else {
    if (active_ < Count()) host_.ShowPage(tabs_[static_cast<std::size_t>(active_)].window, kPageHide);
    host_.ShowPage(next, kPageShow);
  }
  active_ = index;
  // At the top the active tab is 10 pixels wider, so the rectangles depend on which tab is active.
  if (position_ == kTabStripTop) CalcTabRects(client_);
  return true;
}

void GuiTabModel::RecalcLayout(const RECT& client) {
  client_ = client;
  if (tabs_.empty()) return;
  RECT area{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  if (mode_ == 0) {
    area.bottom -= kTextHeight + 5;
  } else if (position_ == kTabStripBottom) {
    area.bottom -= 18;
  } else {
    area.top += 18;
    area.bottom -= 22;
  }
  // The widths and heights are the rectangle's edges, as the pages have always been placed.
  for (const GuiTabEntry& tab : tabs_) {
    // Outside mode 0, stacked pages at the top get no place here: they are shown maximized
    // instead.
    if (mode_ == 0) {
      host_.PlacePage(tab.window, area.left + 2, area.top + 2, area.right - 5, area.bottom - 6);
    } else if (position_ == kTabStripBottom) {
      host_.PlacePage(tab.window, area.left + 1, area.top + 1, area.right - 2, area.bottom + 1);
    } else if (!stacked_) {
      host_.PlacePage(tab.window, area.left + 1, area.top + 3, area.right - 2, area.bottom);
    }
  }
  CalcTabRects(client);
}

void GuiTabModel::CalcTabRects(const RECT& client) {
  client_ = client;
  const bool top = position_ == kTabStripTop;
  const int line = top ? client.top : client.bottom - kTextHeight - 5;
  int x = 4;
  for (int index = 0; index < Count(); ++index) {
    GuiTabEntry& tab = tabs_[static_cast<std::size_t>(index)];
    const int captionWidth = host_.CaptionWidth(tab.caption);
    // A caption 40 wide at the top gives 54: the first tab spans 5 to 58, or to 68 when active,
    // and the next starts from x = 58.
    const int width = top ? captionWidth + 14 : kImageWidth + captionWidth + 16;
    tab.rect = RECT{x + 1, line, x + width, line + kTextHeight + 4};
    if (top && index == active_) tab.rect.right += 10;
    x += width;
  }
  const int clientWidth = client.right - client.left;
  if (mode_ == 0 && !tabs_.empty() && clientWidth - 4 < x) {
    // Tabs too wide for the client share it equally: 4 tabs in 112 pixels get (112 - 12) / 4 = 25
    // each, with left edges at 4, 30, 56 and 82.
    const int width = (clientWidth - 12) / Count();
    int left = 4;
    for (GuiTabEntry& tab : tabs_) {
      tab.rect.left = left;
      tab.rect.right = left + width;
      left += width + 1;
    }
  }
}

int GuiTabModel::TabAt(POINT point) const {
  for (int index = 0; index < Count(); ++index) {
    const RECT& rect = tabs_[static_cast<std::size_t>(index)].rect;
    if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom) return index;
  }
  return -1;
}

bool GuiTabModel::RemoveDeadPages() {
  bool removed = false;
  // Backwards, because DeleteTab shifts the later tabs down.
  for (int index = Count() - 1; index >= 0; --index) {
    if (host_.PageAlive(tabs_[static_cast<std::size_t>(index)].window)) continue;
    DeleteTab(index);
    removed = true;
  }
  return removed;
}

int GuiTabModel::TotalWidth() const {
  int total = tabs_.empty() ? 0 : kActiveSlope;
  for (const GuiTabEntry& tab : tabs_) total += tab.rect.right - tab.rect.left;
  return total;
}

GuiTabModel::ScrollButtons GuiTabModel::UpdateScrolling(int stripWidth) {
  ScrollButtons buttons;
  const int total = TotalWidth();
  if (stripWidth < total) {
    buttons.right = true;
    // With tabs 300 wide in a strip of 200, offset -120 still allows scrolling right (200 < 200
    // fails); -130 stops it (190 < 200).
    if (total - std::abs(offset_) + 20 < stripWidth) buttons.right = false;
  } else {
    offset_ = 0;
  }
  buttons.left = offset_ < 0;
  return buttons;
}

void GuiTabModel::PlaceDrawnTabs(int top, int bottom) {
  int x = offset_;
  for (int index = 0; index < Count(); ++index) {
    GuiTabEntry& tab = tabs_[static_cast<std::size_t>(index)];
    // Offset -20, widths 50 and 60, second tab active: the first spans -20 to 30, the second 43 to
    // 103.
    if (index == active_) x += kActiveSlope;
    const int width = tab.rect.right - tab.rect.left;
    tab.rect = RECT{x, top, x + width, bottom};
    x += width;
  }
}

}  // namespace harrowg9
