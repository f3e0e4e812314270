#pragma once
// Hands every file the backup's scan lists to the run's packer, as the engine will describe it
// (zip_command.h), in batches: one wake of the packer's workers for many files. A batch goes
// when it is full, and also after every so many entries walked, so that files found among many
// passed over (a filtered or incremental scan) are packed while the scan still walks instead of
// at its end. What is left goes when the feed ends, however the walk ends.
// A run that stores while it scans (zip_stage_ahead.h) also gets every item, folders and links
// too, on the engine's feed, each after its file's packer job.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harrowg9/tasks/task_job.h"
#include "platform/base/find.h"
#include "platform/base/path_map.h"
#include "zipengine/item_feed.h"
#include "zipengine/parallel_packer.h"

namespace harrowg9 {

// What the scan learnt of an item, as the engine takes it.
zipengine::ScannedItem ScannedItemOf(platform::DWORD attributes, const platform::FILETIME& written,
                                     std::uint64_t size, const TaskRunState::FileId& ids);

class ScanPackFeed {
 public:
  static constexpr std::size_t kBatchFiles = 512;
  static constexpr std::size_t kHandOffEntries = 1024;

  // Null `packer`: the run packs nothing ahead and the feed does nothing. `items`, with a packer:
  // the engine's feed of a run that stores while it scans.
  explicit ScanPackFeed(zipengine::ParallelPacker* packer, zipengine::ItemFeed* items = nullptr)
      : packer_(packer), items_(packer != nullptr ? items : nullptr) {}
  ~ScanPackFeed() { HandOff(); }
  ScanPackFeed(const ScanPackFeed&) = delete;
  ScanPackFeed& operator=(const ScanPackFeed&) = delete;

  // A listed item: only a file, not a folder nor a link, is packed. `storedName`: the name the
  // scan gave it, empty when the engine is to propose one.
  void Add(const std::string& path, std::uint64_t size, const platform::WIN32_FIND_DATA& data,
           std::string_view storedName = {});
  // One entry of a folder was walked, whether it was listed or not.
  void EntryWalked();

 private:
  void HandOff();

  zipengine::ParallelPacker* packer_;
  zipengine::ItemFeed* items_;
  platform::PathMapper paths_;
  std::vector<zipengine::PackJob> batch_;
  std::vector<zipengine::FedItem> itemBatch_;
  std::size_t jobsAdded_ = 0;
  std::size_t walkedSinceHandOff_ = 0;
};

}  // namespace harrowg9
