// Arbitrary bytes to the .ico reader; every image it accepts becomes a picture and is written
// back. Seeds: the icotool fixtures of lanvik32/image/tests/data.
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/icon_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".ico");
  if (!input) return 0;
  const std::string path = input.Path();
  if (lanvik32::IconFile* set = lanvik32::ReadIcoFile(path)) {
    for (const lanvik32::IconImage& image : set->images) lanvik32::FreeDib(lanvik32::IconImageToDib(image));
    lanvik32::WriteIcoFile(set, path);
    lanvik32::FreeIconFile(set);
  }
  return 0;
}
