#pragma once
// An off-screen surface for a rectangle of a context: drawing goes to the surface in the
// context's own coordinates, and the whole rectangle is copied to the context at once when the
// surface goes, so a repaint never shows half done.
#include "platform/draw/gdi_types.h"

namespace hgmsche {

class CShadowDC {
 public:
  CShadowDC(platform::HDC target, const platform::RECT& area);
  ~CShadowDC();
  CShadowDC(const CShadowDC&) = delete;
  CShadowDC& operator=(const CShadowDC&) = delete;

  // Null when no surface could be made: then draw on the target itself.
  platform::HDC Surface() const { return surface_ ? surface_ : target_; }

 private:
  platform::HDC target_;
  platform::RECT area_;
  platform::HDC surface_ = nullptr;
  platform::HBITMAP bitmap_ = nullptr;
  platform::HGDIOBJ previous_ = nullptr;
};

}  // namespace hgmsche
