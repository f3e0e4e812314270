// Feeds arbitrary bytes to the animated GIF player of a preview window: the first frame, then
// frames on as long as the player arms its timer (at most a few passes), then the state freed.
// The corpus seeds are small animations of ImageMagick (disposal 0 to 3, transparent frames at
// offsets, a repeat count).
#include "common/preview_state_window.h"
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_handles.h"

namespace {

constexpr platform::UINT kTimer = 132;
constexpr int kMostFrames = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  static const platform::HWND window = platform::CreateMessageTarget(
      [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) { return platform::LRESULT{0}; });
  static PreviewState* const preview = AttachPreviewState(window);
  if (preview == nullptr) return 0;
  const FuzzInputFile input(data, size, ".gif");
  if (!input) return 0;
  preview->ContentDib = PreviewAniGIF(window, input.Path(), 1, kTimer);
  for (int frame = 0; frame < kMostFrames && preview->MediaPlaying; ++frame)
    PreviewAniGIF(window, input.Path(), 0, kTimer);
  platform::KillTimer(window, kTimer);
  DestroyGIF(window);
  DestroyGIF(window);
  return 0;
}
