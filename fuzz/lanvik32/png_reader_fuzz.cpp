// Arbitrary bytes to the PNG reader. Seeds: small pnmtopng files (grey, palette with tRNS, RGB,
// alpha, interlaced).
#include <cstdio>

#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = FuzzInputFile(".png", data, size);
  if (path.empty()) return 0;
  lanvik32::FreeDib(lanvik32::ReadPNG(0, path));
  std::remove(path.c_str());
  return 0;
}
