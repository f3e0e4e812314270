#pragma once
// Writes one archive as a split set: volumes of at most a given size, each to a temporary file
// beside the target, named and put in place only on Commit (so an earlier set stays whole until
// then). Positions are logical (over the whole set); DiskOf and OffsetInDisk give the volume
// number (0-based) and the offset inside it that the headers record. The first volume begins
// with the split signature; a set that stays one volume gets the single-volume marker instead.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zipengine/output_file.h"

namespace zipengine {

// The POSIX path of volume `number` (1-based) of a set whose last volume is `last`.
using VolumeNamer = std::function<std::string(std::uint32_t number, std::uint32_t last)>;

class VolumeOutput {
 public:
  // False with errno set.
  bool Open(const std::string& posixTarget, std::uint64_t volumeSize);
  bool Write(const void* data, std::size_t size);
  bool WriteAt(std::uint64_t position, const void* data, std::size_t size);
  // Starts the next volume when `size` bytes do not fit into the current one (records that
  // must not be cut).
  bool KeepTogether(std::size_t size);
  std::uint64_t Position() const { return position_; }
  std::uint32_t DiskOf(std::uint64_t position) const;
  std::uint64_t OffsetInDisk(std::uint64_t position) const;
  std::uint32_t VolumeCount() const { return static_cast<std::uint32_t>(volumes_.size()); }
  // Renames every volume to its name; false with errno set. `paths` receives the names.
  bool Commit(const VolumeNamer& nameOf, std::vector<std::string>& paths);

 private:
  bool StartVolume();

  std::string target_;
  std::uint64_t volumeSize_ = 0;
  std::uint64_t position_ = 0;
  std::vector<std::unique_ptr<platform::AtomicFile>> volumes_;
  std::vector<std::uint64_t> starts_;  // logical position of each volume's first byte
};

}  // namespace zipengine
