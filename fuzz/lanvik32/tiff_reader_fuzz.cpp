// Arbitrary bytes to the TIFF information walk and to libtiff's decoding. Seeds: small tiffcp
// files (none, PackBits, LZW, "MM", strips, tiles).
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/tiff_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".tif");
  if (!input) return 0;
  const std::string path = input.Path();
  input.ReadInfo(lanvik32::ReadTiffInfo);
  lanvik32::FreeDib(lanvik32::TIFToDIB(0, path));
  return 0;
}
