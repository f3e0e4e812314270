#pragma once
// The tree list's fonts, metrics, image sizes and check-box images from the drawing layer. Each
// one holds a reference on the windows' shared resources (tree_list_resources.h) while it lives,
// so a window keeps one for its lifetime.
#include "controls/tree_list_measurer.h"
#include "platform/draw/gdi_records.h"

namespace harrowg9 {

class TreeListDrawMeasurer final : public TreeListMeasurer {
 public:
  TreeListDrawMeasurer();
  ~TreeListDrawMeasurer() override;
  TreeListDrawMeasurer(const TreeListDrawMeasurer&) = delete;
  TreeListDrawMeasurer& operator=(const TreeListDrawMeasurer&) = delete;

  FontHandle DefaultFont(bool bold) override;
  FontMetrics MeasureFont(FontHandle font) override;
  int TextWidth(FontHandle font, std::string_view text) override;
  ImageSize ImageListSize(ImageListHandle list) override;
  int HorizontalScrollBarHeight() override;
  COLORREF GetSystemColour(SystemColour which) override;
  ImageListHandle CreateCheckBoxImages() override;
  void DestroyImageList(ImageListHandle list) override;

 private:
  // A screen-compatible context the measurements select their fonts into.
  platform::HDC screen_;
};

}  // namespace harrowg9
