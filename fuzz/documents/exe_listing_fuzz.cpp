// Arbitrary bytes as a program or library listed by the executable inspector: the DOS, NE and
// PE32/PE32+ readers and every list. Seeds: the PE and NE fixtures of the document tests.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lanvik32/documents/exe_info.h"
#include "lanvik32/documents/exe_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lanvik32::ExeInfo info;
  if (lanvik32::ReadExeInfo(bytes, info) == lanvik32::kExeRead) lanvik32::ListExecutable(info, bytes);
  return 0;
}
