// A WordPerfect graphics picture drawn into a bitmap from the command line, for timing against
// peers:
//   hg_wpg_render <file> <width> <height>   prints how many pixels are not white
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "lanvik32/documents/wpg_output.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/gdi_objects.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  ViewerSettingsBlock* block = LANVIK32Init(nullptr);
  if (block == nullptr) return 2;
  block->PreviewAreaWidth = std::atoi(argv[2]);
  block->PreviewAreaHeight = std::atoi(argv[3]);
  const platform::HBITMAP bitmap = lanvik32::RenderWPGToBitmap(argv[1]);
  if (bitmap == nullptr) return 1;
  platform::BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = block->PreviewAreaWidth;
  info.bmiHeader.biHeight = -block->PreviewAreaHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(block->PreviewAreaWidth) * block->PreviewAreaHeight);
  platform::GetDIBits(nullptr, bitmap, 0, static_cast<platform::UINT>(block->PreviewAreaHeight), pixels.data(), &info,
                      platform::DIB_RGB_COLORS);
  std::size_t drawn = 0;
  for (const std::uint32_t pixel : pixels) drawn += (pixel & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  std::printf("%zu\n", drawn);
  platform::DeleteObject(bitmap);
  return 0;
}
