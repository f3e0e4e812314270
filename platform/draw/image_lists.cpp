/*
 * Keeps lists of equally sized pictures behind handles and draws them with a background, a blend
 * or an overlay. Additions are cut from a bitmap or scaled from an icon to the list's size, then
 * pass through Kept, which reduces them to what the list's flags allow. Drawing works on copies:
 * crop, then Styled, then DrawMaskedImage, with the overlay as a second pass, so stored images
 * never change by being drawn. The exported functions hold DrawLock around table and list access
 * and nest it, so it must be re-enterable by its thread.
 */
#include "platform/draw/image_lists.h"

#include <array>

#include "platform/draw/gdi_object_table.h"
#include "platform/draw/handle_table.h"
#include "platform/draw/masked_image.h"
#include "platform/draw/system_colors.h"

namespace platform {

using draw::DrawLock;
using draw::MaskedImage;

namespace {

// Each stored image is exactly width x height, and both are positive because ImageList_Create
// refuses anything else. A nonzero overlay entry must name an existing image; ImageList_Remove
// keeps that true.
struct ImageList {
  int width = 0;
  int height = 0;
  UINT flags = 0;
  std::vector<MaskedImage> images;
  std::array<int, 16> overlays{};  // image index + 1 of each overlay number; 0: none
};

// The table owns the lists, so removing a handle frees the list and its images.
draw::HandleTable<HIMAGELIST, std::unique_ptr<ImageList>>& Lists() {
  static draw::HandleTable<HIMAGELIST, std::unique_ptr<ImageList>> lists(0x30000);
  return lists;
}

// The pointer stays good only while the caller holds the drawing lock, since another thread could
// destroy the list.
ImageList* Find(HIMAGELIST list) {
  std::unique_ptr<ImageList>* found = Lists().Find(list);
  return found ? found->get() : nullptr;
}

// What a list keeps of an image: without ILC_MASK it is opaque, without ILC_COLOR32 it has no
// alpha of its own.
MaskedImage Kept(const ImageList& list, MaskedImage image) {
  // 0xFE leaves out the ILC_MASK bit, so flags of 0x21 compare as 0x20, which is ILC_COLOR32.
  if (image.hasAlpha && (list.flags & 0xFE) != ILC_COLOR32) {
    for (std::size_t i = 0; i < image.color.size(); ++i) {
      // Alpha is cut to one bit at the middle: 127 becomes masked, 128 stays and turns opaque.
      if ((image.color[i] >> 24) < 128) image.mask[i] = 1;
      image.color[i] |= 0xFF000000;
    }
    image.hasAlpha = false;
  }
  // Comes after the alpha step so that mask bits made from alpha are cleared too when the list
  // keeps no masks. A picture that still has alpha is left alone.
  if (!(list.flags & ILC_MASK) && !image.hasAlpha) std::fill(image.mask.begin(), image.mask.end(), 0);
  return image;
}

// Adds the bitmap's images; `maskOf` fills each image's mask from its place in the bitmap.
template <typename MaskOf>
int AddStrip(HIMAGELIST handle, HBITMAP bitmap, MaskOf maskOf) {
  std::lock_guard guard(DrawLock());
  ImageList* list = Find(handle);
  const auto object = draw::Find<draw::BitmapObject>(bitmap);
  if (!list || !object) return -1;
  const draw::PixelBitmap& pixels = *object->pixels;
  // Only whole images count: a 70-pixel bitmap in a list of width 16 gives 4, and the last 6
  // columns are ignored.
  const int count = pixels.Width() / list->width;
  if (count == 0 || pixels.Height() < list->height) return -1;
  const int first = static_cast<int>(list->images.size());
  for (int i = 0; i < count; ++i) {
    MaskedImage image = draw::ImageFromBitmap(pixels, i * list->width, 0, list->width, list->height);
    // The mask must be filled before Kept runs, because Kept may have to clear it.
    maskOf(image, i * list->width);
    list->images.push_back(Kept(*list, std::move(image)));
  }
  return first;
}

// `a` with `b` laid over it at `weight` (0 to 255); a's alpha stays.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, unsigned weight) {
  std::uint32_t out = a & 0xFF000000;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    // Adding 127 rounds to the nearest value: 200 and 100 at weight 64 give (38200 + 6400 + 127) /
    // 255 = 175. Weight 0 returns x exactly and 255 returns y.
    out |= ((x * (255 - weight) + y * weight + 127) / 255) << shift;
  }
  return out;
}

// The image as the style draws it: the part asked for, masked pixels filled with the
// background, colours blended.
MaskedImage Styled(const draw::DeviceContext& dc, MaskedImage image, COLORREF background, COLORREF foreground,
                   UINT style) {
  // CLR_DEFAULT counts as no background here, so ImageList_Draw leaves masked pixels transparent.
  if (background != CLR_NONE && background != CLR_DEFAULT && !(style & ILD_TRANSPARENT)) {
    const std::uint32_t fill = draw::ResolveColor(dc, background) | 0xFF000000;
    for (std::size_t i = 0; i < image.color.size(); ++i) {
      if (image.mask[i]) image.color[i] = fill;
      else if (image.hasAlpha) image.color[i] = Mix(fill, image.color[i], image.color[i] >> 24);
      image.mask[i] = 0;
    }
    image.hasAlpha = false;
  }
  // How much of the blend colour (or of the destination) shows: a half or a quarter.
  const unsigned blend = (style & ILD_BLEND50) ? 128 : (style & ILD_BLEND25) ? 64 : 0;
  // ILD_BLEND50 wins when both blend bits are set.
  if (blend == 0) return image;
  if (foreground == CLR_NONE) {
    for (std::size_t i = 0; i < image.color.size(); ++i) {
      // Blending with the destination is done by lowering alpha: an opaque pixel gets 127 at a
      // half and 191 at a quarter. Masked pixels get 0, since the mask is not consulted once
      // hasAlpha is set.
      const std::uint32_t alpha = image.mask[i] ? 0 : image.hasAlpha ? image.color[i] >> 24 : 255;
      image.color[i] = (image.color[i] & 0xFFFFFF) | ((alpha * (255 - blend) / 255) << 24);
    }
    image.hasAlpha = true;
    return image;
  }
  const std::uint32_t tint =
      draw::ResolveColor(dc, foreground == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : foreground);
  for (std::size_t i = 0; i < image.color.size(); ++i) {
    // Masked pixels are skipped because a tint in them would be XORed into the destination.
    if (!image.mask[i]) image.color[i] = Mix(image.color[i], tint, blend);
  }
  return image;
}

}  // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
  std::lock_guard guard(DrawLock());
  auto list = std::make_unique<ImageList>();
  list->width = width;
  list->height = height;
  list->flags = flags;
  // A negative hint would turn into a huge size, so it counts as 0.
  list->images.reserve(static_cast<std::size_t>(std::max(initial, 0)));
  return Lists().Add(std::move(list));
}

// Icons made by ImageList_GetIcon hold their own copies and outlive the list.
BOOL ImageList_Destroy(HIMAGELIST list) {
  std::lock_guard guard(DrawLock());
  return Lists().Remove(list) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  std::lock_guard guard(DrawLock());
  const ImageList* list = Find(handle);
  // An unknown handle reads as an empty list.
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* width, int* height) {
  std::lock_guard guard(DrawLock());
  const ImageList* list = Find(handle);
  if (!list || !width || !height) return FALSE;
  *width = list->width;
  *height = list->height;
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  std::lock_guard guard(DrawLock());
  const auto maskObject = mask ? draw::Find<draw::BitmapObject>(mask) : nullptr;
  // A null mask is allowed, but one that names no bitmap fails before anything is added.
  if (mask && !maskObject) return -1;
  return AddStrip(list, image, [&](MaskedImage& picture, int x) {
    // An image the mask bitmap does not fully cover keeps the all-clear mask from ImageFromBitmap.
    if (maskObject && maskObject->pixels->Width() >= x + picture.width &&
        maskObject->pixels->Height() >= picture.height) {
      draw::MaskFromBitmap(*maskObject->pixels, x, 0, picture);
    }
  });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  std::lock_guard guard(DrawLock());
  const auto object = draw::Find<draw::BitmapObject>(image);
  if (!object) return -1;
  // With CLR_DEFAULT the key comes from the whole bitmap's corner once and serves all images in
  // the strip.
  const std::uint32_t key = maskColor == CLR_DEFAULT ? object->pixels->PixelAt(0, 0) : draw::RgbOfColorRef(maskColor);
  return AddStrip(list, image, [key](MaskedImage& picture, int) {
    for (std::size_t i = 0; i < picture.color.size(); ++i) {
      if ((picture.color[i] & 0xFFFFFF) != key) continue;
      // Masked pixels turn black, so XORing them leaves the destination as it was.
      picture.mask[i] = 1;
      picture.color[i] &= 0xFF000000;
    }
  });
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
  std::lock_guard guard(DrawLock());
  ImageList* list = Find(handle);
  const std::shared_ptr<const MaskedImage> image = draw::FindIconImage(icon);
  if (!list || !image || index < -1 || index >= static_cast<int>(list->images.size())) return -1;
  // The icon is scaled first, so the alpha and mask rules apply to the final pixels.
  MaskedImage kept = Kept(*list, draw::Scaled(*image, list->width, list->height));
  if (index == -1) {
    list->images.push_back(std::move(kept));
    return static_cast<int>(list->images.size()) - 1;
  }
  list->images[static_cast<std::size_t>(index)] = std::move(kept);
  return index;
}

HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT) {
  std::lock_guard guard(DrawLock());
  const ImageList* list = Find(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return nullptr;
  // The picture is copied into the icon table, so later changes to the list do not reach the icon.
  return draw::AddIconImage(list->images[static_cast<std::size_t>(index)], true,
                            POINT{list->width / 2, list->height / 2});
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
  std::lock_guard guard(DrawLock());
  ImageList* list = Find(handle);
  if (!list || index < -1 || index >= static_cast<int>(list->images.size())) return FALSE;
  if (index == -1) {
    list->images.clear();
    list->overlays.fill(0);
    return TRUE;
  }
  list->images.erase(list->images.begin() + index);
  // Overlays name images by index: later ones move down, the removed one goes.
  for (int& overlay : list->overlays) {
    // Entries are index + 1. Removing image 2 clears an entry of 3 and turns 5 (image 4) into 4,
    // which still names the same picture.
    if (overlay == index + 1) overlay = 0;
    else if (overlay > index + 1) --overlay;
  }
  return TRUE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST handle, int image, int overlay) {
  std::lock_guard guard(DrawLock());
  ImageList* list = Find(handle);
  // Number 0 is refused because a style without overlay bits selects entry 0, which must stay
  // empty.
  if (!list || overlay < 1 || overlay > 15 || image < 0 || image >= static_cast<int>(list->images.size())) {
    return FALSE;
  }
  list->overlays[static_cast<std::size_t>(overlay)] = image + 1;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, hdc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST handle, int index, HDC hdc, int x, int y, int width, int height,
                      COLORREF background, COLORREF foreground, UINT style) {
  std::lock_guard guard(DrawLock());
  const ImageList* list = Find(handle);
  draw::DeviceContext* dc = draw::FindDC(hdc);
  if (!list || !dc || !dc->target || dc->recording || index < 0 || index >= static_cast<int>(list->images.size())) {
    return FALSE;
  }
  // Only the position is mapped to device units; the image is drawn pixel for pixel.
  const POINT at = draw::ToDevice(*dc, x, y);
  const auto crop = [&](const MaskedImage& image) {
    const int w = width > 0 && width < image.width ? width : image.width;
    const int h = height > 0 && height < image.height ? height : image.height;
    if (w == image.width && h == image.height) return image;
    MaskedImage part;
    part.width = w;
    part.height = h;
    part.hasAlpha = image.hasAlpha;
    for (int row = 0; row < h; ++row) {
      // Index(w, row) is one past the last kept pixel, so each row copies exactly w values.
      part.color.insert(part.color.end(), image.color.begin() + image.Index(0, row), image.color.begin() + image.Index(w, row));
      part.mask.insert(part.mask.end(), image.mask.begin() + image.Index(0, row), image.mask.begin() + image.Index(w, row));
    }
    return part;
  };
  const draw::ImagePart part = (style & ILD_MASK) ? draw::ImagePart::Mask
                               : (style & ILD_IMAGE) ? draw::ImagePart::Colors
                                                     : draw::ImagePart::Both;
  // Cropping first means only the visible pixels are styled.
  draw::DrawMaskedImage(*dc, Styled(*dc, crop(list->images[static_cast<std::size_t>(index)]), background, foreground, style),
                        at.x, at.y, part);
  // A style of 0x200 selects overlay 2. The mask allows 0 to 15, which fits the array.
  const int overlay = list->overlays[(style & ILD_OVERLAYMASK) >> 8];
  if (overlay > 0 && part == draw::ImagePart::Both) {
    // The overlay is cropped alike but not styled, so no background fill hides the image below it
    // and no blend tints it.
    draw::DrawMaskedImage(*dc, crop(list->images[static_cast<std::size_t>(overlay - 1)]), at.x, at.y, part);
  }
  return TRUE;
}

}  // namespace platform
