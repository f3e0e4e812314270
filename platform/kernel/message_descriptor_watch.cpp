/*
 * Ties a descriptor to the queue of the thread that calls Start; a non-null queue_ marks the watch
 * as active.
 */
#include "platform/kernel/message_descriptor_watch.h"

#include "platform/kernel/message_queue.h"

namespace platform {

DescriptorWatch::~DescriptorWatch() { Stop(); }

BOOL DescriptorWatch::Start(int fd, short events, std::function<void(short)> onReady) {
  if (queue_) return FALSE;
  auto queue = message_internal::CurrentQueue();
  const int id = queue->AddWatch(fd, events, std::move(onReady));
  if (id == 0) return FALSE;
  // Stored only after AddWatch succeeded, so a refused Start leaves the object idle.
  queue_ = std::move(queue);
  id_ = id;
  return TRUE;
}

void DescriptorWatch::Change(short events) {
  if (queue_) queue_->ChangeWatch(id_, events);
}

void DescriptorWatch::Stop() {
  if (!queue_) return;
  queue_->RemoveWatch(id_);
  // Makes a repeated Stop, such as the destructor's, do nothing.
  queue_.reset();
  id_ = 0;
}

DWORD DescriptorWatch::OwnerThreadId() const { return queue_ ? queue_->ThreadId() : 0; }

}  // namespace platform
