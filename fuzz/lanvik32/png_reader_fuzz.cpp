// Arbitrary bytes to the PNG reader. Seeds: small pnmtopng files (grey, palette with tRNS, RGB,
// alpha, interlaced).
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".png");
  if (!input) return 0;
  const std::string path = input.Path();
  lanvik32::FreeDib(lanvik32::ReadPNG(0, path));
  return 0;
}
