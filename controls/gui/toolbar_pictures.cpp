/*
 * Builds the three image lists of a bar from desktop theme pictures, falling back image by image
 * to the drawn set. It first collects one icon name per image index, then appends to the normal,
 * hot and disabled lists in index order, because rows refer to images by position. The drawn lists
 * are temporary and are destroyed once the copying is done.
 */
#include "controls/gui/toolbar_pictures.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/draw/icons.h"
#include "platform/draw/image_lists.h"
#include "platform/gui/icon_bitmaps.h"
#include "platform/gui/theme_pictures.h"

namespace harrowg9 {

using namespace platform;

namespace {

// The picture lighter by a quarter, as a hovered button shows it.
wxImage Lighter(wxImage image) {
  // Each channel moves a quarter of the way to 255: 0 becomes 63, 100 becomes 138 and 255 stays
  // 255, so nothing overflows. Writing to the by-value wxImage leaves the caller's picture
  // unchanged, which the disabled version still needs.
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      image.SetRGB(x, y, static_cast<unsigned char>((image.GetRed(x, y) * 3 + 255) / 4),
                   static_cast<unsigned char>((image.GetGreen(x, y) * 3 + 255) / 4),
                   static_cast<unsigned char>((image.GetBlue(x, y) * 3 + 255) / 4));
  return image;
}

// Copies image `index` of `from` to the end of `to`.
void CopyImage(HIMAGELIST from, int index, HIMAGELIST to) {
  if (const HICON icon = ImageList_GetIcon(from, index, ILD_NORMAL)) {
    ImageList_AddIcon(to, icon);
    // The image list keeps its own copy of the icon, so this one is released here.
    DestroyIcon(icon);
  }
}

}  // namespace

ToolbarImageLists MakeThemeToolbarImages(const ToolbarLayoutRecord& record) {
  int count = 0;
  // The lists must reach the highest index used: images 0, 2 and -1 give a count of 3. A negative
  // index means no image and adds nothing.
  for (const ToolbarButtonEntry& row : record.rows) count = std::max(count, row.image + 1);
  std::vector<std::string> icons(static_cast<std::size_t>(count));
  for (const ToolbarButtonEntry& row : record.rows) {
    if (row.image < 0) continue;
    std::string& icon = icons[static_cast<std::size_t>(row.image)];
    // When several rows share an image, the first one with an icon name decides the picture.
    if (icon.empty()) icon = row.icon;
  }

  ToolbarImageLists drawn = MakeToolbarImages(count, record.imageWidth, record.imageHeight);
  ToolbarImageLists lists;
  for (HIMAGELIST* list : {&lists.normal, &lists.hot, &lists.disabled})
    *list = ImageList_Create(record.imageWidth, record.imageHeight, ILC_COLOR32 | ILC_MASK, count, 4);
  for (int index = 0; index < count; ++index) {
    const wxBitmap picture = ThemePicture(icons[static_cast<std::size_t>(index)], record.imageHeight);
    // The picture is requested by height alone, so its width is checked before it goes into a list
    // of fixed-size images.
    if (picture.IsOk() && picture.GetWidth() == record.imageWidth) {
      const wxImage image = picture.ConvertToImage();
      AddImageToList(lists.normal, image);
      AddImageToList(lists.hot, Lighter(image));
      AddImageToList(lists.disabled, image.ConvertToDisabled());
    } else {
      CopyImage(drawn.normal, index, lists.normal);
      CopyImage(drawn.hot, index, lists.hot);
      CopyImage(drawn.disabled, index, lists.disabled);
    }
  }
  DestroyToolbarImages(drawn);
  return lists;
}

}  // namespace harrowg9
