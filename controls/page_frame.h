#pragma once
// The page frame of an options sheet: the area where the pages lie, which can draw a caption bar
// above the page and draws a message when the selected tree node has no page. This is the
// frame's state and geometry; the window that paints it lives in gui/.
#include <string>

#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

namespace harrowg9 {

// Where a text of the given size starts inside area under format (the DT_ placement bits of a
// single line).
platform::POINT AlignTextInRect(const platform::RECT& area, int textWidth, int textHeight, platform::UINT format);

class CPropPageFrame {
 public:
  virtual ~CPropPageFrame() = default;

  virtual void ShowCaptionBar(platform::BOOL show);
  virtual void SetCaptionBarHeight(int height);
  // The icon is not owned; it only has to live through the call (see the default frame).
  virtual void SetCaptionText(const std::string& text, platform::HICON icon = nullptr);
  virtual void SetMessageText(const std::string& text);
  virtual void SetMessageFormat(platform::UINT format);

  platform::BOOL GetShowCaptionBar() const { return captionShown_; }
  int GetCaptionBarHeight() const { return captionHeight_; }
  const std::string& GetCaptionText() const { return captionText_; }
  // Tells only whether an icon was given; the handle may be gone by now.
  platform::HICON GetCaptionIcon() const { return captionIcon_; }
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
  platform::HICON captionIcon_ = nullptr;
  std::string messageText_;
  platform::UINT messageFormat_ =
      platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE | platform::DT_NOPREFIX;
};

// The frame the sheets use, in the plain look (button face, no visual theme).
class CPropPageFrameDefault : public CPropPageFrame {
 public:
  CPropPageFrameDefault() = default;
  ~CPropPageFrameDefault() override;
  CPropPageFrameDefault(const CPropPageFrameDefault&) = delete;
  CPropPageFrameDefault& operator=(const CPropPageFrameDefault&) = delete;

  // Keeps a copy of the icon of its own, so the caller may destroy the icon right after the
  // call. An icon whose pictures cannot be read leaves the caption without one.
  void SetCaptionText(const std::string& text, platform::HICON icon = nullptr) override;
  // The copy: one image at the icon's size, or none.
  platform::HIMAGELIST CaptionImages() const { return captionImages_; }
  // The icon stands 3 pixels in from the caption's left, the text 3 pixels after it.
  static constexpr int kCaptionIconIndent = 3;

  // Below a shown caption bar the message starts one pixel lower, clear of the bar's edge.
  platform::RECT GetMessageRect(const platform::RECT& client) const override;

  // The caption bar's gradient: column x of an area starting at left and width wide, running
  // from start at the left towards end; each channel start + (end - start) * (x - left) / width,
  // computed in floating point and truncated.
  static platform::COLORREF GradientColour(platform::COLORREF start, platform::COLORREF end, int x, int left,
                                         int width);
  // Where the caption text starts: 2 pixels in from the caption area's left.
  static constexpr int kCaptionTextIndent = 2;

 private:
  platform::HIMAGELIST captionImages_ = nullptr;
};

}  // namespace harrowg9
