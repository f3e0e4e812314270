#pragma once
// Handles the drawing layer hands out: opaque keys counted up from a start of their own (so a
// handle of one kind never names another kind's thing) and never reused in a process's life.
// Callers hold the drawing lock.
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace platform::draw {

template <typename Handle, typename Value>
class HandleTable {
 public:
  explicit HandleTable(std::uintptr_t first) : next_(first) {}

  Handle Add(Value value) {
    next_ += 16;
    const Handle handle = reinterpret_cast<Handle>(next_);
    values_.emplace(handle, std::move(value));
    return handle;
  }
  // Null for an unknown handle.
  Value* Find(Handle handle) {
    const auto it = values_.find(handle);
    return it == values_.end() ? nullptr : &it->second;
  }
  bool Remove(Handle handle) { return values_.erase(handle) != 0; }

 private:
  std::unordered_map<Handle, Value> values_;
  std::uintptr_t next_;
};

}  // namespace platform::draw
