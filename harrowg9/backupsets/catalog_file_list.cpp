/*
 * Reads one stored block of a catalog and moves it into global memory, because the parser takes a
 * memory handle. A failed read, an empty block and a failed allocation end alike, in an empty
 * list.
 */
#include "harrowg9/backupsets/catalog_file_list.h"

#include <cstring>

#include "common/files_block.h"
#include "platform/base/global_memory.h"

namespace harrowg9 {

std::vector<std::string> ReadCatalogFileList(const std::string& catalogPath, ZifRunCounters* discs) {
  std::vector<std::string> names;
  ZifStoredBlock block;
  if (!ReadZifHeader(catalogPath, ZifBlock::kA, &block, discs) || !block.data || block.data->empty()) return names;
  const platform::HGLOBAL memory = platform::GlobalAlloc(platform::GHND, block.data->size());
  if (memory == nullptr) return names;
  std::memcpy(platform::GlobalLock(memory), block.data->data(), block.data->size());
  // Unlocked before the parser runs, which gets the handle and not this pointer.
  platform::GlobalUnlock(memory);
  ListFilesBlockKeys(memory, static_cast<platform::DWORD>(block.data->size()), names);
  platform::GlobalFree(memory);
  return names;
}

}  // namespace harrowg9
