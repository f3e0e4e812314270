// Arbitrary bytes as a program or library listed by the executable inspector (the DOS, NE and
// PE32/PE32+ readers and every list), and as each kind of resource the resource viewer lists.
// Seeds: the PE, NE and bitmap-font fixtures of the document tests.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lanvik32/documents/exe_info.h"
#include "lanvik32/documents/exe_listing.h"
#include "lanvik32/documents/resource_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lanvik32::ExeInfo info;
  if (lanvik32::ReadExeInfo(bytes, info) == lanvik32::kExeRead) lanvik32::ListExecutable(info, bytes);
  lanvik32::ListNameTable(bytes);
  lanvik32::ListIconGroup(bytes);
  lanvik32::ListCursorGroup(bytes);
  lanvik32::ListAccelerators(bytes);
  lanvik32::ListStringTable(bytes, 2);
  lanvik32::ListFontDirectory(bytes);
  return 0;
}
