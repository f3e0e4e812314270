// Feeds arbitrary bytes to the FLI/FLC frame builder and its header reader as a file, asking
// for the first three frames.
// The corpus seeds are small animations made by the frame tests: BLACK, BYTE_RUN, DELTA_FLI,
// DELTA_FLC (skip, last-byte and multi-skip lines), COLOR_64/256 and FLI_COPY chunks.
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/packed_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".fli");
  if (!input) return 0;
  input.ReadInfo(ReadFliInfo);
  for (int frame = 1; frame <= 3; ++frame) FliFrameToDib(input.Path(), frame);
  ViewerSettingsBlock* block = lanvik32::SettingsBlock();
  lanvik32::FreeDib(block->WorkDib);
  block->WorkDib = nullptr;
  return 0;
}
