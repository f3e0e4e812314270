#pragma once
// Hands every file the backup's scan lists to the run's packer, as the engine will describe it
// (zip_command.h), in batches: one wake of the packer's workers for many files. A batch goes
// when it is full, and also after every so many entries walked, so that files found among many
// passed over (a filtered or incremental scan) are packed while the scan still walks instead of
// at its end. What is left goes when the feed ends, however the walk ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/find.h"
#include "platform/base/path_map.h"
#include "zipengine/parallel_packer.h"

namespace harrowg9 {

class ScanPackFeed {
 public:
  static constexpr std::size_t kBatchFiles = 512;
  static constexpr std::size_t kHandOffEntries = 1024;

  // Null `packer`: the run packs nothing ahead and the feed does nothing.
  explicit ScanPackFeed(zipengine::ParallelPacker* packer) : packer_(packer) {}
  ~ScanPackFeed() { HandOff(); }
  ScanPackFeed(const ScanPackFeed&) = delete;
  ScanPackFeed& operator=(const ScanPackFeed&) = delete;

  // A listed item: only a file, not a folder nor a link, is packed.
  void Add(const std::string& path, std::uint64_t size, const platform::WIN32_FIND_DATA& data);
  // One entry of a folder was walked, whether it was listed or not.
  void EntryWalked();

 private:
  void HandOff();

  zipengine::ParallelPacker* packer_;
  platform::PathMapper paths_;
  std::vector<zipengine::PackJob> batch_;
  std::size_t walkedSinceHandOff_ = 0;
};

}  // namespace harrowg9
