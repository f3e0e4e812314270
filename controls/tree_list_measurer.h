#pragma once
// What the tree list needs of the drawing side without drawing anything: fonts and their
// metrics, text widths, image-list sizes, system colours and metrics, and the check-box images it
// owns. The painting fills it from the drawing layer; tests give fixed metrics.
#include <cstdint>
#include <string_view>

#include "platform/base/win_types.h"

namespace harrowg9 {

// 0x00BBGGRR.
using COLORREF = platform::DWORD;
constexpr COLORREF kNoColour = 0xFFFFFFFF;

using FontHandle = std::uintptr_t;
using ImageListHandle = std::uintptr_t;

struct FontMetrics {
  int height = 0;
  int ascent = 0;
  platform::BYTE pitchAndFamily = 0;  // bit 0 set: a variable-pitch font
};

struct ImageSize {
  int width = 0;
  int height = 0;
};

enum class SystemColour {
  Window,
  WindowText,
  InfoBackground,
  ButtonFace,
  ButtonShadow,
  Highlight,
  ScrollBar,
};

class TreeListMeasurer {
 public:
  virtual ~TreeListMeasurer() = default;

  // The shared fonts a control uses when it was given none.
  virtual FontHandle DefaultFont(bool bold) = 0;
  virtual FontMetrics MeasureFont(FontHandle font) = 0;
  virtual int TextWidth(FontHandle font, std::string_view text) = 0;
  // {0, 0} for no list.
  virtual ImageSize ImageListSize(ImageListHandle list) = 0;
  // The header's height.
  virtual int HorizontalScrollBarHeight() = 0;
  virtual COLORREF GetSystemColour(SystemColour which) = 0;
  // A list of three images (empty, clear box, ticked box) that the control owns and destroys.
  virtual ImageListHandle CreateCheckBoxImages() = 0;
  virtual void DestroyImageList(ImageListHandle list) = 0;
};

}  // namespace harrowg9
