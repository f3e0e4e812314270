#pragma once
// The volumes of a split set: their default names, and reading them as one stream of bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zipengine/byte_source.h"

namespace zipengine {

// The default path of volume `number` (1-based) of a set whose last volume is `last` and lives
// at `lastPath`: "<path without extension>.zNN" before the last, `lastPath` for the last.
std::string DefaultVolumePath(const std::string& lastPath, std::uint32_t number, std::uint32_t last);

// Reads the volumes one after the other as one source.
class VolumeSetSource final : public ByteSource {
 public:
  explicit VolumeSetSource(std::vector<std::unique_ptr<FileSource>> volumes);
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override;
  // Where each volume begins in this source.
  const std::vector<std::uint64_t>& Starts() const { return starts_; }

 private:
  std::vector<std::unique_ptr<FileSource>> volumes_;
  std::vector<std::uint64_t> starts_;
  std::uint64_t size_ = 0;
};

}  // namespace zipengine
