// Arbitrary bytes to the TIFF information walk and to libtiff's decoding. Seeds: small tiffcp
// files (none, PackBits, LZW, "MM", strips, tiles).
#include <cstdio>

#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/tiff_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = FuzzInputFile(".tif", data, size);
  if (path.empty()) return 0;
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file != platform::INVALID_FILE_HANDLE) {
    ViewerImageInfo info{};
    lanvik32::ReadTiffInfo(file, &info);
    platform::CloseHandle(file);
  }
  lanvik32::FreeDib(lanvik32::TIFToDIB(0, path));
  std::remove(path.c_str());
  return 0;
}
