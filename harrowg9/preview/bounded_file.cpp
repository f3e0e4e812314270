/*
 * Reads a whole file into a string, checking its size against the caller's limit before any memory
 * is reserved for it.
 */
#include "harrowg9/preview/bounded_file.h"

#include "platform/base/files.h"

namespace harrowg9 {

bool ReadBoundedFile(std::string_view path, std::uint64_t maxBytes, std::string& bytes) {
  bytes.clear();
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return false;
  platform::LONGLONG size = 0;
  bool read = platform::GetFileSizeEx(file, &size) && size >= 0 && static_cast<std::uint64_t>(size) <= maxBytes;
  if (read) {
    bytes.resize(static_cast<std::size_t>(size));
    platform::DWORD done = 0;
    // A short read counts as failure too; bytes then keeps its full size, so callers must go by
    // the result.
    read = platform::ReadFile(file, bytes.data(), static_cast<platform::DWORD>(bytes.size()), &done) &&
           done == bytes.size();
  }
  platform::CloseHandle(file);
  return read;
}

}  // namespace harrowg9
