/*
 * Passes items from a scanning thread to the engine's through one vector, guarded by a mutex that
 * also covers the state. Every change wakes the waiting side. Once the state leaves kOpen it never
 * returns to it, so a wait for the end cannot miss it.
 */
#include "zipengine/item_feed.h"

#include <iterator>

namespace zipengine {

void ItemFeed::Add(std::vector<FedItem>& batch) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != State::kOpen) {
      batch.clear();
      return;
    }
    // Swapping hands a whole batch over without moving an item.
    if (items_.empty()) {
      items_.swap(batch);
    } else {
      items_.insert(items_.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    }
  }
  batch.clear();
  changed_.notify_all();
}

void ItemFeed::Close() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A Close after Abandon changes nothing: the dropped items must not pass for a whole list.
    if (state_ == State::kOpen) state_ = State::kClosed;
  }
  changed_.notify_all();
}

void ItemFeed::Abandon() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    state_ = State::kAbandoned;
    items_.clear();
  }
  changed_.notify_all();
}

ItemFeed::State ItemFeed::Take(std::vector<FedItem>& items) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !items_.empty() || state_ != State::kOpen; });
  if (items.empty()) {
    items.swap(items_);
  } else {
    items.insert(items.end(), std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
  }
  items_.clear();
  // Read under the lock the items were taken under, so no Add can slip in between.
  return state_;
}

ItemFeed::State ItemFeed::WaitUntilSettled() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return state_ != State::kOpen; });
  return state_;
}

}  // namespace zipengine
