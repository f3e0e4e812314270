#pragma once
// The last few values a process worked out, each kept under the key it was worked out from: for
// work a run repeats with the same input (a key derived again, a file unpacked again). The
// oldest goes when a new one comes. Any thread.
#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

template <typename Key, typename Value, std::size_t kSlots = 8>
class RecentValues {
 public:
  std::optional<Value> Find(const Key& key) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const Slot& slot : slots_) {
      if (slot.used && slot.key == key) return slot.value;
    }
    return std::nullopt;
  }

  void Keep(Key key, Value value) {
    const std::lock_guard<std::mutex> lock(mutex_);
    slots_[next_++ % kSlots] = Slot{true, std::move(key), std::move(value)};
  }

 private:
  struct Slot {
    bool used = false;
    Key key{};
    Value value{};
  };
  std::mutex mutex_;
  std::array<Slot, kSlots> slots_;
  std::size_t next_ = 0;
};

}  // namespace platform
