#pragma once
// The items of an item-list backup as a caller's scan finds them, for an engine run that starts
// before the scan ends: the engine stores each item as soon as it is listed (its data packed by
// the caller's packer), so the archive is written while the scan still walks.
//
// The scan adds items in batches and closes the list when its walk ends whole; a scan that fails,
// is cancelled or finds nothing abandons it instead, and the engine then ends without an archive
// (kZipCancelled), leaving nothing behind. Until the list is closed the engine calls none of the
// command's status and progress callbacks (the scan drives the run's progress meanwhile), and it
// holds its log and messages back: an item that needs one waits for the close, so that the
// engine's lines follow the scan's in the run's log. The per-file callback is called for every
// item as it is stored, on the engine's thread.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "zipengine/zip_command.h"

namespace zipengine {

// How many items a fed run, and its caller's lists of them, make room for at first. Room not
// filled is never touched: only address space.
constexpr std::size_t kFedItemsExpected = std::size_t{1} << 16;

struct FedItem {
  std::string path;  // Windows form, as ZipCommand::itemPaths holds it; a folder's ends with '\'
  ScannedItem scanned;
  // The name the caller stores the item under ('\' or '/' separated; a folder's ends with one),
  // proposed to the per-file callback in place of the engine's own; empty: the engine proposes.
  std::string storedName;
  // The item's job in the command's packer (`packedAhead`, its jobs added in the items' order);
  // SIZE_MAX for a folder or a link, which are not packed.
  std::size_t packJob = SIZE_MAX;
};

class ItemFeed {
 public:
  enum class State { kOpen, kClosed, kAbandoned };

  // Appends the batch's items, emptying it, and wakes the engine. After Close or Abandon the
  // batch is dropped.
  void Add(std::vector<FedItem>& batch);
  // The list is whole.
  void Close();
  // The run ends without an archive; the engine stops at its next look at the feed. Items not
  // yet taken are dropped.
  void Abandon();

  // Waits until items not yet taken exist or the list is closed or abandoned, and moves those
  // items to the end of `items`. The state returned is the feed's as they were taken: kClosed
  // means nothing is left to take.
  State Take(std::vector<FedItem>& items);
  // Waits for the close or the abandon; the state it ended in.
  State WaitUntilSettled();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<FedItem> items_;  // added and not yet taken
  State state_ = State::kOpen;
};

}  // namespace zipengine
