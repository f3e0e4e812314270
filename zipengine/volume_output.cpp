/*
 * Cuts one logical byte stream into volumes of at most volumeSize_ bytes. Write fills the current
 * volume and starts the next when it is full; Commit names and places them all at the end.
 * StartVolume grows volumes_ and starts_ together, so the index DiskOf finds for a logical
 * position serves both, and WriteAt uses it to patch bytes written earlier.
 */
#include "zipengine/volume_output.h"

#include <algorithm>
#include <cerrno>

#include "zipengine/zip_format.h"

namespace zipengine {

using namespace format;

bool VolumeOutput::Open(const std::string& posixTarget, std::uint64_t volumeSize) {
  target_ = posixTarget;
  volumeSize_ = volumeSize;
  position_ = 0;
  volumes_.clear();
  starts_.clear();
  if (!StartVolume()) return false;
  std::string signature;
  Put32(signature, kSplitSignature);
  // Goes through Write so that later positions count the signature's bytes.
  return Write(signature.data(), signature.size());
}

bool VolumeOutput::StartVolume() {
  auto file = OpenArchiveOutput(target_);
  if (!file) return false;
  volumes_.push_back(std::move(file));
  starts_.push_back(position_);
  return true;
}

bool VolumeOutput::Write(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    std::uint64_t room = volumeSize_ - volumes_.back()->size();
    if (room == 0) {
      if (!StartVolume()) return false;
      room = volumeSize_;
    }
    // With volumes of 100 bytes and 90 used, 30 bytes go out as 10 here and 20 in the next volume.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(room, size));
    if (!volumes_.back()->Write(p, n)) return false;
    p += n;
    size -= n;
    position_ += n;
  }
  return true;
}

bool VolumeOutput::WriteAt(std::uint64_t position, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const std::uint32_t disk = DiskOf(position);
    const std::uint64_t offset = position - starts_[disk];
    const std::uint64_t room = volumes_[disk]->size() - offset;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(room, size));
    // Patches cannot extend the set: at the end of the data n is 0, and without this exit the loop
    // would not end.
    if (n == 0 || !volumes_[disk]->WriteAt(offset, p, n)) {
      if (n == 0) errno = EINVAL;
      return false;
    }
    p += n;
    size -= n;
    position += n;
  }
  return true;
}

bool VolumeOutput::KeepTogether(std::size_t size) {
  // The rest of the volume stays unfilled. position_ does not move, but DiskOf then gives the new
  // volume for it.
  if (volumes_.back()->size() + size <= volumeSize_) return true;
  return StartVolume();
}

std::uint32_t VolumeOutput::DiskOf(std::uint64_t position) const {
  // KeepTogether can leave volumes short, so a division by volumeSize_ would not do. With starts
  // 0, 90 and 190, position 90 gives 2 - 1 = 1 and 89 gives 0.
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
  return static_cast<std::uint32_t>(after - starts_.begin() - 1);
}

std::uint64_t VolumeOutput::OffsetInDisk(std::uint64_t position) const {
  return position - starts_[DiskOf(position)];
}

bool VolumeOutput::Commit(const VolumeNamer& nameOf, std::vector<std::string>& paths) {
  if (volumes_.size() == 1) {
    // Not split after all: the marker tells readers that no further volume exists.
    std::string marker;
    Put32(marker, kSingleVolumeMarker);
    if (!volumes_[0]->WriteAt(0, marker.data(), marker.size())) return false;
  }
  const auto last = static_cast<std::uint32_t>(volumes_.size());
  paths.clear();
  for (std::uint32_t number = 1; number <= last; ++number) {
    paths.push_back(nameOf(number, last));
    volumes_[number - 1]->Retarget(paths.back());
    // On failure the volumes before this one are already in place.
    if (!CommitArchiveOutput(*volumes_[number - 1])) return false;
  }
  return true;
}

}  // namespace zipengine
