#pragma once
// The shared memory behind every named kernel object, and the rule that keeps a name alive
// exactly while someone holds it (named_objects.h). Internal to platform/kernel.
//
// Each process attaches a name once (handles of one name in one process share the segment, so
// a mutex has one address per process, as its robust-list entry requires) and holds two
// open-file-description locks on it: a shared "attached" lock for as long as it is attached,
// and, briefly, an exclusive "guard" lock while it attaches or detaches. Under the guard, an
// attacher that finds no other attached holder knows the segment is new or left behind and
// initialises it; a detacher that finds none unlinks the name. The kernel drops both locks of a
// process that dies.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/kernel/named_objects.h"

namespace platform {

class SharedSegment {
 public:
  struct Request {
    std::string shmName;            // EncodeObjectName(); empty for an unnamed object
    ObjectScope scope = ObjectScope::Session;
    std::uint64_t size = 0;         // bytes of a new segment; 0 when opening takes the existing size
    bool create = false;            // false: only an existing, attached segment is opened
    std::function<void(void*)> initialise;  // runs on a new segment before anyone else sees it
  };

  // Null with the last error set on failure (ERROR_FILE_NOT_FOUND when opening a missing name).
  // `existed` tells whether another handle already held the name.
  static std::shared_ptr<SharedSegment> Attach(const Request& request, bool& existed);

  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;
  ~SharedSegment();

  void* Base() const { return base_; }
  std::uint64_t Size() const { return size_; }

 private:
  SharedSegment(std::string shmName, int fd, void* base, std::uint64_t size);

  std::string shmName_;
  int fd_;
  void* base_;
  std::uint64_t size_;
};

}  // namespace platform
