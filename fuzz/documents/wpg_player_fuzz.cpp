// Arbitrary bytes as a WordPerfect graphics picture: fitted and played into a small bitmap, and
// recorded as a metafile plays it. Seeds: tools/make_wpg_fixtures.py's pictures.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/documents/wpg_player.h"
#include "lanvik32/image/library_state.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  lanvik32::WpgScaling scaling;
  platform::RECT fitted{};
  if (!lanvik32::FitWPGPicture(file, platform::RECT{0, 0, 64, 48}, &scaling, &fitted)) return 0;
  ViewerSettingsBlock& block = *lanvik32::SettingsBlock();
  const platform::HDC memory = platform::CreateCompatibleDC(nullptr);
  const platform::HBITMAP bitmap = platform::CreateCompatibleBitmap(memory, 64, 48);
  const platform::HGDIOBJ previous = platform::SelectObject(memory, bitmap);
  block.WPGMetafileTarget = 0;
  lanvik32::PlayWPG(file, memory, scaling);
  platform::SelectObject(memory, previous);
  platform::DeleteObject(bitmap);
  platform::DeleteDC(memory);
  const platform::HDC recorder = platform::CreateMetaFile(nullptr);
  block.WPGMetafileTarget = 1;
  lanvik32::PlayWPG(file, recorder, scaling);
  platform::DeleteMetaFile(platform::CloseMetaFile(recorder));
  return 0;
}

// Text runs load fonts: fontconfig and the drawing library keep their font caches for the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libcairo\n"; }
