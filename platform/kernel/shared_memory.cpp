#include "platform/kernel/shared_memory.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/base/last_error.h"
#include "platform/kernel/shared_memory_segment.h"

namespace platform {

namespace {

class FileMapping : public KernelObject {
 public:
  explicit FileMapping(std::shared_ptr<SharedSegment> segment) : segment_(std::move(segment)) {}
  const std::shared_ptr<SharedSegment>& Segment() const { return segment_; }

 private:
  std::shared_ptr<SharedSegment> segment_;
};

// Each view keeps its segment attached; two views of one place are counted separately.
class Views {
 public:
  // Never destroyed: a view held by a static object (a queue, say) is unmapped by that object's
  // destructor at exit, which may run after a destroyed registry's would have.
  static Views& Instance() {
    static Views* views = new Views;
    return *views;
  }
  void Add(const void* view, std::shared_ptr<SharedSegment> segment) {
    std::lock_guard guard(lock_);
    views_.emplace(view, std::move(segment));
  }
  bool Remove(const void* view) {
    std::shared_ptr<SharedSegment> last;  // detached outside the lock
    std::lock_guard guard(lock_);
    auto found = views_.find(view);
    if (found == views_.end()) return false;
    last = std::move(found->second);
    views_.erase(found);
    return true;
  }

 private:
  std::mutex lock_;
  std::multimap<const void*, std::shared_ptr<SharedSegment>> views_;
};

HANDLE AttachMapping(std::string_view name, bool create, std::uint64_t size) {
  if (create && size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto segment = SharedSegment::Attach(name, ObjectKind::Mapping, size, create);
  return segment ? new FileMapping(std::move(segment)) : nullptr;
}

}  // namespace

HANDLE CreateFileMapping(std::uint64_t size, std::string_view name) {
  return AttachMapping(name, true, size);
}

HANDLE OpenFileMapping(std::string_view name) { return AttachMapping(name, false, 0); }

void* MapViewOfFile(HANDLE mapping, std::uint64_t offset, std::size_t bytes) {
  auto* fileMapping = dynamic_cast<FileMapping*>(mapping);
  if (!fileMapping) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const std::uint64_t size = fileMapping->Segment()->Size();
  if (offset >= size || bytes > size - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* view = static_cast<char*>(fileMapping->Segment()->Base()) + offset;
  Views::Instance().Add(view, fileMapping->Segment());
  return view;
}

BOOL UnmapViewOfFile(const void* view) {
  if (!Views::Instance().Remove(view)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

}  // namespace platform
