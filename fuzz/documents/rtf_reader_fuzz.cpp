// Feeds arbitrary bytes to the RTF reader. Seeds: the RTF fixture of the document tests.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lanvik32/documents/rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const lanvik32::RtfDocument document = lanvik32::ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
  lanvik32::PlainTextOf(document.runs);
  return 0;
}
