// Arbitrary bytes to the .ico reader; every image it accepts becomes a picture and is written
// back. Seeds: the icotool fixtures of lanvik32/image/tests/data.
#include <cstdio>

#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = FuzzInputFile(".ico", data, size);
  if (path.empty()) return 0;
  if (lanvik32::IconFile* set = lanvik32::ReadIcoFile(path)) {
    for (const lanvik32::IconImage& image : set->images) lanvik32::FreeDib(lanvik32::IconImageToDib(image));
    lanvik32::WriteIcoFile(set, path);
    lanvik32::FreeIconFile(set);
  }
  std::remove(path.c_str());
  return 0;
}
