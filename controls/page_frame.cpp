/*
 * Keeps a page frame's caption and message state and works out where each part lies. Setters store
 * a value and ask for a repaint of the area it touches; the base class's repaint hook does
 * nothing, so a painting subclass supplies it along with the client rectangle. The default frame
 * adds its own copy of the caption icon and a one-pixel gap under the bar.
 */
#include "controls/page_frame.h"

#include "platform/draw/gdi_objects.h"
#include "platform/draw/icons.h"
#include "platform/draw/image_lists.h"

namespace harrowg9 {

using namespace platform;

POINT AlignTextInRect(const RECT& area, int textWidth, int textHeight, UINT format) {
  // Left and top hold when no other bit is set, and centring wins over right or bottom. In an area
  // from 10 to 110, a text 40 wide centres at 40; one 120 wide starts at 0, outside the area.
  POINT at{area.left, area.top};
  if (format & DT_CENTER)
    at.x = area.left + (area.right - area.left - textWidth) / 2;
  else if (format & DT_RIGHT)
    at.x = area.right - textWidth;
  if (format & DT_VCENTER)
    at.y = area.top + (area.bottom - area.top - textHeight) / 2;
  else if (format & DT_BOTTOM)
    at.y = area.bottom - textHeight;
  return at;
}

void CPropPageFrame::ShowCaptionBar(BOOL show) {
  // Both the bar and the message below it move.
  InvalidateArea(ClientRect());
  captionShown_ = show;
}

void CPropPageFrame::SetCaptionBarHeight(int height) {
  InvalidateArea(ClientRect());
  captionHeight_ = height;
}

void CPropPageFrame::SetCaptionText(const std::string& text, HICON icon) {
  captionText_ = text;
  captionIcon_ = icon;
  InvalidateCaption();
}

void CPropPageFrame::SetMessageText(const std::string& text) {
  messageText_ = text;
  InvalidateMessage();
}

void CPropPageFrame::SetMessageFormat(UINT format) {
  messageFormat_ = format;
  InvalidateMessage();
}

RECT CPropPageFrame::GetCaptionRect(const RECT& client) const {
  RECT area = client;
  area.bottom = area.top + (captionShown_ ? captionHeight_ : 0);
  return area;
}

RECT CPropPageFrame::GetMessageRect(const RECT& client) const {
  RECT area = client;
  if (captionShown_) area.top += captionHeight_;
  return area;
}

CPropPageFrameDefault::~CPropPageFrameDefault() {
  if (captionImages_) ImageList_Destroy(captionImages_);
}

void CPropPageFrameDefault::SetCaptionText(const std::string& text, HICON icon) {
  // The old copy goes first, so a null or unreadable icon leaves no image behind.
  if (captionImages_) ImageList_Destroy(captionImages_);
  captionImages_ = nullptr;
  ICONINFO info;
  if (icon && GetIconInfo(icon, &info)) {
    BITMAP mask;
    if (GetObject(info.hbmMask, sizeof mask, &mask)) {
      // Without a colour picture the mask holds both planes, one above the other.
      const int height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
      captionImages_ = ImageList_Create(mask.bmWidth, height, ILC_COLOR32 | ILC_MASK, 0, 1);
      if (captionImages_ && ImageList_AddIcon(captionImages_, icon) < 0) {
        ImageList_Destroy(captionImages_);
        captionImages_ = nullptr;
      }
    }
    // GetIconInfo hands over new bitmaps that the caller must delete, whether or not the copy
    // succeeded.
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
  }
  // Comes last because it asks for the repaint, which should find the new image in place.
  CPropPageFrame::SetCaptionText(text, icon);
}

RECT CPropPageFrameDefault::GetMessageRect(const RECT& client) const {
  RECT area = client;
  if (GetShowCaptionBar()) area.top += GetCaptionBarHeight() + 1;
  return area;
}

COLORREF CPropPageFrameDefault::GradientColour(COLORREF start, COLORREF end, int x, int left, int width) {
  if (width <= 0) return start;
  const auto channel = [&](BYTE from, BYTE to) {
    // From 200 to 100 over width 100, column 25 gives 175; the end colour itself falls at left +
    // width, one column past the area.
    return static_cast<BYTE>(from + (static_cast<double>(to) - from) * (x - left) / width);
  };
  return RGB(channel(GetRValue(start), GetRValue(end)), channel(GetGValue(start), GetGValue(end)),
             channel(GetBValue(start), GetBValue(end)));
}

}  // namespace harrowg9
