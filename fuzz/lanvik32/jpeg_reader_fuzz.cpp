// Arbitrary bytes to the JPEG reader: libjpeg's errors must come back as a partial picture or
// none. Seeds: small cjpeg files (grey, colour, progressive, restart markers).
#include <cstdio>

#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/jpeg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = FuzzInputFile(".jpg", data, size);
  if (path.empty()) return 0;
  lanvik32::FreeDib(lanvik32::ReadJPEG1(0, path));
  std::remove(path.c_str());
  return 0;
}
