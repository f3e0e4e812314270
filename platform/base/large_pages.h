#pragma once
// Large buffers filled once from start to end (a listing's entries) fault in a page at a time;
// backed by huge pages they fault once per 2 MiB instead of once per 4 KiB.
#include <cstddef>

namespace platform {

// Advice only: the buffer's contents and size are unchanged, and nothing happens when the kernel
// declines or the buffer is smaller than a huge page.
void PreferLargePages(void* data, std::size_t size);

}  // namespace platform
