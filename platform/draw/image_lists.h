#pragma once
// Image lists: rows of equally sized images with masks (or alpha), added from bitmaps and icons
// and drawn transparently, blended with a colour, or with one of up to 15 overlay images on top.
#include "platform/draw/gdi_records.h"

namespace platform {

enum : UINT {
  ILC_MASK = 0x0001, ILC_COLOR = 0x0000, ILC_COLORDDB = 0x00FE, ILC_COLOR4 = 0x0004, ILC_COLOR8 = 0x0008,
  ILC_COLOR16 = 0x0010, ILC_COLOR24 = 0x0018, ILC_COLOR32 = 0x0020
};
enum : UINT {
  ILD_NORMAL = 0x0000, ILD_TRANSPARENT = 0x0001, ILD_BLEND25 = 0x0002, ILD_FOCUS = 0x0002, ILD_BLEND50 = 0x0004,
  ILD_SELECTED = 0x0004, ILD_BLEND = 0x0004, ILD_MASK = 0x0010, ILD_IMAGE = 0x0020, ILD_OVERLAYMASK = 0x0F00
};
constexpr UINT INDEXTOOVERLAYMASK(UINT overlay) { return overlay << 8; }

// Images `width` x `height`; `initial` and `grow` are capacity hints. With ILC_MASK images keep
// masks; ILC_COLOR32 keeps the alpha of 32-bit pictures.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);

// Adds the images side by side in the bitmap (its width / image width of them), with the mask
// bitmap's white bits as their masks; returns the first new index or -1. The bitmaps are copied.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// The same, the pixels of colour `maskColor` (CLR_DEFAULT: the top left pixel's) masked.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// Replaces image `index` with the icon at the list's size, or adds it when `index` is -1;
// returns its index or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
// A new icon of the image (the caller destroys it); null for a bad index.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
// Removes one image, or all with -1.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// Makes image `image` overlay number `overlay` (1 to 15), drawn over others with
// INDEXTOOVERLAYMASK(overlay) in the drawing style.
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style);
// `width` x `height` of the image from its top left (0: all of it). `background` fills the
// masked pixels unless it is CLR_NONE or CLR_DEFAULT or the style is ILD_TRANSPARENT;
// ILD_BLEND25 and ILD_BLEND50 mix the image with `foreground` (CLR_DEFAULT: the highlight
// colour; CLR_NONE: the destination).
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC hdc, int x, int y, int width, int height, COLORREF background,
                      COLORREF foreground, UINT style);

}  // namespace platform
