// The handle-based expansion functions of lz_expand.h, over LzExpand.
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/cab/lz_expand.h"

namespace platform {
namespace {

// The most an LZ-packed byte can stand for is a little under 9 bytes; more than that from a
// file is a header that lies about the length, not data.
constexpr std::uint64_t kMostExpansion = 9;
constexpr std::uint64_t kSmallFileAllowance = 4096;

class MemorySink : public MemberSink {
 public:
  explicit MemorySink(std::uint64_t limit) : limit_(limit) {}
  bool Write(const void* data, std::size_t size) override {
    if (bytes_.size() + size > limit_) {
      SetLastError(ERROR_INVALID_DATA);
      return false;
    }
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), first, first + size);
    return true;
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::uint64_t limit_;
  std::vector<std::uint8_t> bytes_;
};

struct Expanded {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
};

std::mutex& HandlesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<int, Expanded>& Handles() {
  static std::map<int, Expanded> handles;
  return handles;
}

}  // namespace

int LZInit(FileHandle file) {
  LONGLONG size = 0;
  if (file == INVALID_FILE_HANDLE || !GetFileSizeEx(file, &size)) return LZERROR_BADINHANDLE;
  // A file handle is a descriptor underneath (files.h); the expansion reads the file through it
  // from its start.
  const int fd = static_cast<int>(file);
  struct stat status{};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return LZERROR_BADINHANDLE;
  MemorySink sink(static_cast<std::uint64_t>(size) * kMostExpansion + kSmallFileAllowance);
  if (!LzExpand("/proc/self/fd/" + std::to_string(fd), sink)) return LZERROR_READ;
  const std::lock_guard lock(HandlesMutex());
  std::map<int, Expanded>& handles = Handles();
  int handle = 0;
  while (handles.contains(handle)) ++handle;
  handles[handle].bytes = sink.Take();
  return handle;
}

int GetExpandedNameA(const std::string& source, std::string& expandedName) {
  return GetExpandedName(source, expandedName) ? 1 : LZERROR_BADINHANDLE;
}

int LZRead(int handle, void* buffer, int count) {
  const std::lock_guard lock(HandlesMutex());
  const auto found = Handles().find(handle);
  if (found == Handles().end() || count < 0) return LZERROR_BADVALUE;
  Expanded& expanded = found->second;
  const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(count), expanded.bytes.size() - expanded.position);
  if (size > 0) std::memcpy(buffer, expanded.bytes.data() + expanded.position, size);
  expanded.position += size;
  return static_cast<int>(size);
}

void LZClose(int handle) {
  const std::lock_guard lock(HandlesMutex());
  Handles().erase(handle);
}

}  // namespace platform
