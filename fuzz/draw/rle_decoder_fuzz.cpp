// Feeds arbitrary bytes to the run-length decoder as a compressed picture: the first three
// bytes choose width, height and RLE4 or RLE8, the rest is the data. Decoded straight, then
// drawn and stored through StretchDIBits and SetDIBits, which must all stay inside the picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/rle_codec.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int width = 1 + data[0] % 64;
  const int height = 1 + data[1] % 64;
  const bool rle4 = data[2] & 1;
  const BYTE* rle = data + 3;
  const DWORD rleSize = static_cast<DWORD>(size - 3);

  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  *header = BITMAPINFOHEADER{};
  header->biWidth = width;
  header->biHeight = height;
  header->biBitCount = rle4 ? 4 : 8;
  header->biCompression = rle4 ? BI_RLE4 : BI_RLE8;
  header->biSizeImage = rleSize;
  header->biClrUsed = 16;  // indices past the table must be caught too
  for (int i = 0; i < 16; ++i) info[sizeof(BITMAPINFOHEADER) + i * 4] = static_cast<BYTE>(i * 16);

  const std::optional<draw::DibFormat> format = draw::ReadDibFormat(reinterpret_cast<BITMAPINFO*>(info.data()));
  if (!format) return 0;
  std::vector<BYTE> rows(format->ImageBytes());
  std::vector<std::uint8_t> written;
  draw::DecodeRle(header->biCompression, rle, rleSize, *format, rows.data(), &written);

  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP target = CreateBitmap(width, height, 1, 32, nullptr);
  const HGDIOBJ previous = SelectObject(dc, target);
  StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, rle, reinterpret_cast<BITMAPINFO*>(info.data()),
                DIB_RGB_COLORS, SRCCOPY);
  StretchDIBits(dc, 0, 0, width * 2, height / 2 + 1, 1, 1, width, height, rle,
                reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
  SelectObject(dc, previous);
  SetDIBits(dc, target, 0, static_cast<UINT>(height), rle, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  DeleteObject(target);
  DeleteDC(dc);
  return 0;
}
