// Arbitrary bytes as a dBASE table listed by the table viewer: header, descriptors and records.
// Seed: a table of the document tests' kinds of fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lanvik32/documents/dbf_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lanvik32::ListDbfTable(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
