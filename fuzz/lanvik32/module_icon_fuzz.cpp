// Arbitrary bytes as a program whose icon group is read: the PE and NE resource walks. Seeds:
// the PE32, PE32+ and NE fixtures of lanvik32/image/tests/data.
#include <cstdio>

#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/module_icons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = FuzzInputFile(".exe", data, size);
  if (path.empty()) return 0;
  lanvik32::FreeIconFile(lanvik32::ReadModuleIconGroup(path));
  std::remove(path.c_str());
  return 0;
}
