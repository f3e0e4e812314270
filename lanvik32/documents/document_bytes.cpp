/*
 * Copies bytes into a new global memory block that passes to the caller, keeping it locked only
 * while copying.
 */
#include "lanvik32/documents/document_bytes.h"

#include <cstring>

namespace lanvik32 {

platform::HGLOBAL GlobalBlockOf(std::string_view bytes) {
  platform::HGLOBAL block = platform::GlobalAlloc(platform::GHND, bytes.size());
  if (block == nullptr) return nullptr;
  if (!bytes.empty()) std::memcpy(platform::GlobalLock(block), bytes.data(), bytes.size());
  platform::GlobalUnlock(block);
  return block;
}

}  // namespace lanvik32
