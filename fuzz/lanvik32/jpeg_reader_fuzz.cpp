// Arbitrary bytes to the JPEG reader: libjpeg's errors must come back as a partial picture or
// none. Seeds: small cjpeg files (grey, colour, progressive, restart markers).
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/jpeg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".jpg");
  if (!input) return 0;
  const std::string path = input.Path();
  lanvik32::FreeDib(lanvik32::ReadJPEG1(0, path));
  return 0;
}
