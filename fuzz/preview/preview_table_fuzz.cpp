// Feeds arbitrary bytes to the reader of the preview's type table file. A table it accepts is
// flattened the way the start-up does, which reads every record's texts.
// The corpus seed is a small table of tools/make_preview_table.py.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "harrowg9/preview/preview_type_groups.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace harrowg9;
  std::optional<PreviewTypeGroups> groups =
      ParsePreviewTableFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!groups) return 0;
  std::size_t length = 0;
  for (const platform::HGLOBAL group : *groups) {
    const std::size_t count = PreviewTypeGroupCount(group);
    for (std::size_t i = 0; i < count; ++i)
      if (const auto record = PreviewTypeGroupRecord(group, i))
        length += RecordDescription(*record).size() + RecordPatterns(*record).size();
  }
  FreePreviewTypeGroups(*groups);
  return length > 0xFFFFFFFF ? 1 : 0;
}
