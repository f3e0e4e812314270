// Feeds arbitrary bytes to the file-list block readers as a moveable block, as a catalog's
// attached block reaches them: both map directions, every key's value, and the look-up of a key
// taken from the input itself. The corpus (fuzz/corpus/files_block_fuzz) holds a list-form and an
// INI-form block.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/files_block.h"
#include "platform/base/global_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::HGLOBAL block = platform::GlobalAlloc(platform::GHND, size == 0 ? 1 : size);
  if (block == nullptr) return 0;
  if (size != 0) std::memcpy(platform::GlobalLock(block), data, size);
  platform::GlobalUnlock(block);
  const auto length = static_cast<platform::DWORD>(size);

  for (const bool byValue : {false, true}) {
    const auto map = LoadFilesBlockMap(block, length, byValue);
    if (map && !byValue) {
      for (const auto& [key, value] : *map) FindFilesBlockValue(block, length, key);
    }
  }
  // A key made of the input's first bytes, which may or may not be in the block.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FindFilesBlockValue(block, length, bytes.substr(0, bytes.find('|')));
  FindFilesBlockValue(block, length, "");

  platform::GlobalFree(block);
  return 0;
}
