/*
 * Derives the paths of a split set's volumes from the last one's path, and joins the opened
 * volumes into one readable range. The constructor adds up the volume sizes into starts_ and
 * size_; ReadAt looks up the volume of an offset there and goes on from volume to volume.
 */
#include "zipengine/volume_set.h"

#include <algorithm>
#include <cstdio>

namespace zipengine {

std::string DefaultVolumePath(const std::string& lastPath, std::uint32_t number, std::uint32_t last) {
  if (number >= last) return lastPath;
  const std::size_t slash = lastPath.rfind('/');
  const std::size_t dot = lastPath.rfind('.');
  // A dot in a folder name is no extension: "/b.d/Set" as volume 1 of 3 gives "/b.d/Set.z01".
  const std::string base =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? lastPath.substr(0, dot) : lastPath;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".z%02u", number);
  return base + suffix;
}

std::vector<std::string> VolumePathCandidates(const std::string& lastPath, std::uint32_t number, std::uint32_t last) {
  std::vector<std::string> paths{DefaultVolumePath(lastPath, number, last)};
  if (number >= last) return paths;
  const std::size_t slash = lastPath.rfind('/');
  const std::size_t dot = lastPath.rfind('.');
  // A dot right after the slash is passed over, as cutting there would leave only the folder.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) paths.push_back(lastPath.substr(0, dot));
  return paths;
}

VolumeSetSource::VolumeSetSource(std::vector<std::unique_ptr<FileSource>> volumes)
    : volumes_(std::move(volumes)) {
  for (const auto& volume : volumes_) {
    starts_.push_back(size_);
    size_ += volume->Size();
  }
}

bool VolumeSetSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  // Compared by subtraction, since offset + count could wrap around.
  if (offset > size_ || count > size_ - offset) return false;
  auto* out = static_cast<std::uint8_t*>(buffer);
  // An empty volume shares its start with the next one; upper_bound takes the last of equal
  // starts.
  std::size_t index = static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                               starts_.begin() - 1);
  while (count > 0) {
    const std::uint64_t inVolume = offset - starts_[index];
    // With volumes of 100 and 50 bytes, 20 bytes at 90 are read as 10 at 90 and 10 at 0 of the
    // next.
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, volumes_[index]->Size() - inVolume));
    if (n > 0 && !volumes_[index]->ReadAt(inVolume, out, n)) return false;
    out += n;
    offset += n;
    count -= n;
    ++index;
  }
  return true;
}

}  // namespace zipengine
