#pragma once
// The shared memory behind every named kernel object, and the rule that keeps a name alive
// exactly while someone holds it (named_objects.h). Internal to platform/kernel.
//
// A named segment is a file in the user's private runtime folder (SessionRuntimeDir), mapped
// by every process that holds it; an unnamed one is anonymous memory.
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
#include <string_view>

#include "platform/kernel/named_objects.h"

namespace platform {

class SharedSegment {
 public:
  // Attaches the object of that name (named_objects.h) and kind. When `create` and nobody
  // holds it, the segment gets `size` zeroed bytes and `initialise` runs on them before anyone
  // else can see them; the last error is then ERROR_SUCCESS, and ERROR_ALREADY_EXISTS when
  // creating found it held already. Creating with an empty name makes an unnamed segment.
  // Null with the last error set on failure: ERROR_FILE_NOT_FOUND when opening a missing name,
  // ERROR_INVALID_NAME when opening an empty one, ERROR_ACCESS_DENIED when the name is held by
  // another user's object.
  static std::shared_ptr<SharedSegment> Attach(std::string_view name, ObjectKind kind,
                                               std::uint64_t size, bool create,
                                               const std::function<void(void*)>& initialise = {});

  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;
  ~SharedSegment();

  void* Base() const { return base_; }
  std::uint64_t Size() const { return size_; }

 private:
  SharedSegment(std::string path, int fd, void* base, std::uint64_t size);
  static std::shared_ptr<SharedSegment> AttachEncoded(const std::string& path, std::uint64_t size, bool create,
                                                      const std::function<void(void*)>& initialise,
                                                      bool& existed);

  std::string path_;
  int fd_;
  void* base_;
  std::uint64_t size_;
};

}  // namespace platform
