#pragma once
// The small glyphs of the tab strip's and the toolbar bands' buttons as an image list: 9 x 9
// pixels each, the mask colour magenta. Image 0 is a band's chevron, 2 points right (Scroll
// Right), 4 left (Scroll Left), 10 is the Close cross; the other slots are empty.
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

class GuiDrawLayer {
 public:
  static constexpr int kGlyphSize = 9;
  static constexpr int kChevronImage = 0;
  static constexpr int kScrollRightImage = 2;
  static constexpr int kScrollLeftImage = 4;
  static constexpr int kCloseImage = 10;

  GuiDrawLayer();
  virtual ~GuiDrawLayer();
  GuiDrawLayer(const GuiDrawLayer&) = delete;
  GuiDrawLayer& operator=(const GuiDrawLayer&) = delete;

  platform::HIMAGELIST Images() const { return images_; }
  int BitmapWidth() const { return bitmapWidth_; }
  int BitmapHeight() const { return kGlyphSize; }

 private:
  platform::HIMAGELIST images_ = nullptr;
  int bitmapWidth_ = 0;
};

}  // namespace harrowg9
