// Arbitrary bytes as a program whose icon group is read: the PE and NE resource walks. Seeds:
// the PE32, PE32+ and NE fixtures of lanvik32/image/tests/data.
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/module_icons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".exe");
  if (!input) return 0;
  const std::string path = input.Path();
  lanvik32::FreeIconFile(lanvik32::ReadModuleIconGroup(path));
  return 0;
}
