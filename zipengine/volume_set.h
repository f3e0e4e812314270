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

// Where volume `number` may lie, the default path first. A set spanned over discs holds every
// volume but the last on a disc of its own under the last volume's name without its extension
// ("Set" beside "Set.zip"): that name comes second.
std::vector<std::string> VolumePathCandidates(const std::string& lastPath, std::uint32_t number, std::uint32_t last);

// Where volume `index` (0-based) begins in the places of a directory read from the last volume
// alone (LastVolumeSource): far enough apart that no volume reaches the next one's start.
inline std::uint64_t DetachedVolumeStart(std::uint32_t index) { return std::uint64_t{index} << 40; }

// The last volume of a split set alone, at its detached start: the end record and a directory
// that lies on it whole can be read, nothing of the volumes before it.
class LastVolumeSource final : public ByteSource {
 public:
  LastVolumeSource(std::unique_ptr<FileSource> last, std::uint32_t volumes)
      : last_(std::move(last)), start_(DetachedVolumeStart(volumes - 1)) {}
  std::uint64_t Size() const override { return start_ + last_->Size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    return offset >= start_ && last_->ReadAt(offset - start_, buffer, count);
  }
  std::uint64_t FirstReadable() const override { return start_; }

 private:
  std::unique_ptr<FileSource> last_;
  std::uint64_t start_;
};

// A source several openings share (a split set held between engine calls).
class SharedSource final : public ByteSource {
 public:
  explicit SharedSource(std::shared_ptr<const ByteSource> source) : source_(std::move(source)) {}
  std::uint64_t Size() const override { return source_->Size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    return source_->ReadAt(offset, buffer, count);
  }

 private:
  std::shared_ptr<const ByteSource> source_;
};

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
