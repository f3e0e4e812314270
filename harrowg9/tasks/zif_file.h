#pragma once
// What the catalog readers and writers share: a catalog file read with every length checked
// against the file's size, the version 3 parts before the entry block, and the report of a
// catalog that could not be written.
#include <cstdint>
#include <memory>
#include <string>

#include "common/task_log.h"
#include "platform/base/atomic_file.h"
#include "platform/base/files.h"
#include "platform/base/win_types.h"
#include "records/archive_listing.h"
#include "records/zif_layout.h"

namespace harrowg9 {

constexpr platform::UINT kCatalogWriteFailedText = 25;
constexpr platform::UINT kCatalogPackFailedText = 145;

class ZifFileReader {
 public:
  ZifFileReader() = default;
  ~ZifFileReader();
  ZifFileReader(const ZifFileReader&) = delete;
  ZifFileReader& operator=(const ZifFileReader&) = delete;

  bool Open(const std::string& catalogPath);
  std::uint64_t Remaining() const { return size_ - position_; }
  // False, reading nothing, when fewer than `count` bytes remain.
  bool Read(void* out, std::uint64_t count);
  bool ReadU32(std::uint32_t& value);  // little-endian
  bool Skip(std::uint64_t count);
  // A new block of `size` bytes; none for 0.
  bool ReadBlock(std::uint32_t size, std::unique_ptr<ListingBlock>& block);

 private:
  platform::FileHandle file_ = platform::INVALID_FILE_HANDLE;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
};

enum class ZifVersion { kNone, kV2, kV3 };
ZifVersion ReadZifMagic(ZifFileReader& reader);

struct ZifV3Head {
  ZifHeader header;
  ZifBlockTable table;
  // Bytes from the entry block to the end of block E.
  std::uint64_t BodySize() const;
};

// The header and block table after the magic; false when the parts they name do not fit the
// file or a count is negative.
bool ReadZifV3Head(ZifFileReader& reader, ZifV3Head& head);

// The text of a stored text block: up to its first NUL.
std::string ZifBlockText(const ListingBlock* block);

// How a catalog is written: the names and sizes of its owner's backed-up files are theirs alone
// (0600), also where it replaces a catalog others could read.
platform::AtomicFile::Options CatalogFileOptions();

// String `textId` with the catalog path: a line of the task log when one is given, else a box.
void ReportZifProblem(platform::UINT textId, const std::string& catalogPath, CLog* taskLog);

}  // namespace harrowg9
