#pragma once
// The central directory of an archive, read once and checked: every member's place lies inside
// the archive, before the directory, and no two members share bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/large_pages.h"
#include "zipengine/byte_source.h"
#include "zipengine/member_text.h"

namespace zipengine {

// Where a member's modification time comes from, most exact last.
enum class TimeSource : std::uint8_t { kDos, kExtended, kNtfs };

// A text that most members leave empty, held apart so that an empty one costs one pointer.
class RareText {
 public:
  RareText() = default;
  RareText(const RareText& other) { *this = other; }
  RareText& operator=(const RareText& other) {
    if (this != &other) Set(other.Get());
    return *this;
  }
  RareText(RareText&&) noexcept = default;
  RareText& operator=(RareText&&) noexcept = default;

  const std::string& Get() const;
  void Set(std::string text);

 private:
  std::unique_ptr<std::string> text_;
};

// A directory holds one per member: the fields are ordered so that no padding lies between them.
struct ZipMember {
  MemberText storedName;  // the header's bytes, written back unchanged when the member is copied
  RareText decodedName;   // the name decoded from them when it differs from them, else empty
  std::uint16_t versionMadeBy = 0;
  std::uint16_t versionNeeded = 0;
  std::uint16_t flags = 0;
  std::uint16_t storedMethod = 0;  // the header's method (99 for AES members)
  std::uint16_t method = 0;        // the compression method of the data
  std::uint16_t dosTime = 0;
  std::uint16_t dosDate = 0;
  std::uint16_t internalAttributes = 0;
  std::uint32_t crc = 0;
  std::uint32_t externalAttributes = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint64_t localOffset = 0;
  std::uint64_t nextBoundary = 0;  // where the next member or the directory begins
  std::int64_t modifiedTime = 0;   // seconds since 1970, UTC, when not from the DOS words
  std::uint32_t modifiedNanoseconds = 0;
  std::uint16_t aesVersion = 0;  // 1 or 2 for AES members
  std::uint8_t aesStrength = 0;  // 3 = 256 bits
  TimeSource timeSource = TimeSource::kDos;
  MemberText extraWithoutZip64;  // central extra fields other than ZIP64, copied on rewrites
  RareText comment;

  // UTF-8, '/' separated: the stored name as most archives hold it, kept once.
  std::string_view Name() const {
    return decodedName.Get().empty() ? storedName.View() : std::string_view(decodedName.Get());
  }
  bool IsEncrypted() const { return (flags & 0x0001) != 0; }
  bool IsFolder() const;
  // A symbolic link made on a Unix host: its data is the link's target.
  bool IsSymlink() const;
  std::uint8_t Host() const { return static_cast<std::uint8_t>(versionMadeBy >> 8); }
  // The DOS attribute byte (0x10 folder, 0x01 read-only...).
  std::uint8_t DosAttributes() const;
  // Unix permission bits when the member came from a Unix host, else 0.
  std::uint32_t UnixMode() const;
  // Modification time in seconds since 1970 UTC, from the extended timestamp or the DOS time.
  std::int64_t ModifiedTime() const;
};

struct CentralDirectory {
  // The directory's bytes as read, which lend the members their names and extra fields
  // (member_text.h). Both are large blocks: a listing's time goes mostly to their first touch.
  std::unique_ptr<char[], platform::LargeBlockFree> memberTexts;
  std::vector<ZipMember, platform::LargeBlockAllocator<ZipMember>> members;
  // The end record names fewer members than the directory holds, or a smaller directory: the
  // archive is damaged, though every member the directory holds is readable.
  bool endRecordDisagrees = false;
  // Of a directory rebuilt from the local headers (RebuildDirectory): the members whose data is
  // cut or damaged, by index, and the code of the damage that lost the central directory.
  std::vector<std::size_t> lostMembers;
  int rebuiltAfter = 0;
  std::uint64_t directoryOffset = 0;
  std::uint64_t directorySize = 0;
  std::string comment;
};

// Reads and checks the directory: every central header it holds, though the end record counts
// fewer; fewer headers than it counts are damage (3). Offsets of an archive with bytes put in front of it (a self-extracting stub) are
// corrected from where the directory really lies. Returns 0, or the dunzip code: 2 when the
// archive ends before its directory does, 3 for anything else that is no sound ZIP structure. For a split set,
// `source` reads all volumes one after the other and `volumeStarts` holds where each volume
// begins in it; the members' offsets are then positions in `source`.
int ReadCentralDirectory(const ByteSource& source, CentralDirectory& directory,
                         const std::vector<std::uint64_t>* volumeStarts = nullptr);

// Keeps an extra field other than ZIP64 (id, size and data, its size checked by the caller) in
// the member, reading the modification time, AES values and Unicode name it carries (the name
// only when it belongs to the member's stored name, which must be set before).
void KeepExtraField(const std::uint8_t* field, ZipMember& member);
// The same without keeping the field's bytes: only what it tells of the member is read.
void ReadExtraField(const std::uint8_t* field, ZipMember& member);

// The number of volumes the end record of a (last) volume names: 1 for a plain archive. 0 or the
// dunzip code of FindEnd's failures.
int ReadVolumeCount(const ByteSource& lastVolume, std::uint32_t& volumes);

}  // namespace zipengine
