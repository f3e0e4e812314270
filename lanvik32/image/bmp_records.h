#pragma once
// The records of a BMP file that only files hold: the file header and the old core header with
// its three-byte colour entries.
#include "lanvik32/image/dib_records.h"

namespace lanvik32 {

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
  WORD bfType = 0x4D42;  // "BM"
  DWORD bfSize = 0;
  WORD bfReserved1 = 0;
  WORD bfReserved2 = 0;
  DWORD bfOffBits = 0;  // from the start of the file to the pixels
};
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPCOREHEADER {
  DWORD bcSize = 12;
  WORD bcWidth = 0;
  WORD bcHeight = 0;
  WORD bcPlanes = 1;
  WORD bcBitCount = 0;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

struct RGBTRIPLE {
  BYTE rgbtBlue = 0;
  BYTE rgbtGreen = 0;
  BYTE rgbtRed = 0;
};
#pragma pack(pop)

constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kV2HeaderSize = 52;       // the info header and the red, green and blue masks
constexpr DWORD kV3HeaderSize = 56;       // ... and the alpha mask
constexpr DWORD kOs2InfoHeaderSize = 64;  // the info header's fields, then OS/2's own
constexpr DWORD kV4HeaderSize = 108;
constexpr DWORD kV5HeaderSize = 124;

// Headers read as the 40-byte info header: the longer ones add fields that are left behind.
constexpr bool IsInfoHeaderSize(DWORD size) {
  return size == kInfoHeaderSize || size == kV2HeaderSize || size == kV3HeaderSize || size == kOs2InfoHeaderSize ||
         size == kV4HeaderSize || size == kV5HeaderSize;
}
// Whether a header's tail opens with the three colour masks; after a 40-byte header they follow
// it. The OS/2 header has none, and its compression 3 is a fax code, not masks.
constexpr bool HeaderHoldsMasks(DWORD size) {
  return IsInfoHeaderSize(size) && size != kInfoHeaderSize && size != kOs2InfoHeaderSize;
}

}  // namespace lanvik32
