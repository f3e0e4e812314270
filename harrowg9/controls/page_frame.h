#pragma once
// The page frame of an options sheet: the area where the pages lie, which can draw a caption bar
// above the page and draws a message when the selected tree node has no page. This is the
// frame's state and geometry; the window that paints it lives in gui/.
#include <string>

#include "harrowg9/controls/colour_ref.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// How a text is placed in its rectangle, as the text-drawing call takes it.
enum : platform::UINT {
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_SINGLELINE = 0x20,
  DT_NOPREFIX = 0x800,
  DT_END_ELLIPSIS = 0x8000,
};

// Where a text of the given size starts inside area under format (single line).
platform::POINT AlignTextInRect(const platform::RECT& area, int textWidth, int textHeight, platform::UINT format);

class CPropPageFrame {
 public:
  virtual ~CPropPageFrame() = default;

  virtual void ShowCaptionBar(platform::BOOL show);
  virtual void SetCaptionBarHeight(int height);
  virtual void SetCaptionText(const std::string& text);
  virtual void SetMessageText(const std::string& text);
  virtual void SetMessageFormat(platform::UINT format);

  platform::BOOL GetShowCaptionBar() const { return captionShown_; }
  int GetCaptionBarHeight() const { return captionHeight_; }
  const std::string& GetCaptionText() const { return captionText_; }
  std::string GetMessageText() const { return messageText_; }
  platform::UINT GetMessageFormat() const { return messageFormat_; }

  // The areas within the frame's client rectangle: the message below the caption bar when the
  // bar is shown, the caption bar as the top strip (zero height when hidden).
  virtual platform::RECT GetCaptionRect(const platform::RECT& client) const;
  virtual platform::RECT GetMessageRect(const platform::RECT& client) const;

 protected:
  // Asks the window to paint an area again; the frame without a window has nothing to repaint.
  virtual void InvalidateArea(const platform::RECT& /*area*/) {}
  virtual platform::RECT ClientRect() const { return {}; }

 private:
  void InvalidateCaption() { InvalidateArea(GetCaptionRect(ClientRect())); }
  void InvalidateMessage() { InvalidateArea(GetMessageRect(ClientRect())); }

  platform::BOOL captionShown_ = platform::FALSE;
  int captionHeight_ = 0;
  std::string captionText_;
  std::string messageText_;
  platform::UINT messageFormat_ = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
};

// The frame the sheets use, in the plain look (button face, no visual theme).
class CPropPageFrameDefault : public CPropPageFrame {
 public:
  // Below a shown caption bar the message starts one pixel lower, clear of the bar's edge.
  platform::RECT GetMessageRect(const platform::RECT& client) const override;

  // The caption bar's gradient: column x of an area starting at left and width wide, running
  // from start at the left towards end; each channel start + (end - start) * (x - left) / width,
  // computed in floating point and truncated.
  static COLORREF GradientColour(COLORREF start, COLORREF end, int x, int left, int width);
  // Where the caption text starts: 2 pixels in from the caption area's left.
  static constexpr int kCaptionTextIndent = 2;
};

}  // namespace harrowg9
