#pragma once
// Icon sets: the images of an .ico file or of a program's icon group, each kept as stored
// (header, colour table, XOR pixels, AND mask), read, checked, written and drawn.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lanvik32/image/packed_dib.h"
#include "platform/draw/gdi_records.h"

namespace lanvik32 {

struct IconImage {
  int width = 0;
  int height = 0;  // the colour part: half the stored height
  int bits = 0;    // planes x bit count
  std::vector<BYTE> data;
  std::size_t size = 0;
  // Views into `data`.
  const BITMAPINFOHEADER* header = nullptr;
  const BYTE* xorBits = nullptr;
  const BYTE* andMask = nullptr;
};

struct IconFile {
  std::string icoFileName;     // empty for a program's group
  std::string moduleFileName;  // empty for an .ico file
  int imageCount = 0;
  std::vector<IconImage> images;
};

// The image's views set over its data; false when the header claims more colours, pixels or
// mask bytes than the data holds, or is no 40-byte header of a depth an icon may have.
bool SetIconImageViews(IconImage& image);
// The image's data from what a file or resource stores for it, then its views: a DIB image as it
// is; a PNG image (the large images of newer icons) as a 32-bit image of its colours and alpha
// with an AND mask of its transparent pixels. False as SetIconImageViews, and for a PNG image that
// libpng cannot read or that is larger than an icon image may be.
bool SetIconImageData(IconImage& image, std::string_view stored);

// A new set, or null when the file cannot be read, is no icon file (reserved 0, type 1), or an
// image lies outside the file or fails SetIconImageData.
IconFile* ReadIcoFile(std::string_view path);
void FreeIconFile(IconFile* set);
// 1 written (image-size fields 0 in the file); 0 after message 485 or 486.
int WriteIcoFile(const IconFile* set, std::string_view path);

// The image as a packed DIB of its colour part (the AND mask stays behind the pixels); null
// after message 483 when memory runs out.
HGLOBAL IconImageToDib(const IconImage& image);
// The icon format version the images are read as.
inline constexpr platform::DWORD kIconResourceVersion = 0x30000;

// An icon of the image at its own size; when that fails and the image is not 16-bit, at the
// default icon size. The caller destroys it.
platform::HICON CreateIconFromImage(const IconImage& image);

// Every image of the .ico file drawn on the window side by side, 5 pixels apart, on rows 128
// pixels apart; 1 when at least one was drawn.
int MyDrawIcon(platform::HWND window, std::string_view path);

}  // namespace lanvik32
