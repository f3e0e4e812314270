// Arbitrary bytes as an Encapsulated PostScript file shown in a small window: the path operators,
// the bounding box's mapping and the search for a hexadecimal picture, which is freed again.
// Seeds: the Illustrator-compatible scene of tools/make_vector_drawings.py and hexadecimal
// pictures of pnmtops and ImageMagick.
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/picture_loading.h"
#include "platform/draw/window_surface.h"
#include "platform/kernel/window_handles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  static const platform::HWND window = [] {
    const platform::HWND target = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
    platform::SetWindowSurfaceSize(target, 64, 48);
    return target;
  }();
  const FuzzInputFile input(data, size, ".eps");
  if (!input) return 0;
  SetFuzzPreviewArea(64, 48);
  ShowEPS(window, input.Path());
  lanvik32::ReleaseWorkImage();
  return 0;
}
