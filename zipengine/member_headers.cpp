/*
 * Lays out the ZIP headers of a member as little-endian bytes, along with the extra fields for its
 * times. A local header goes out with its sizes still open, and SizePatches later yields the bytes
 * to write over it once the CRC and sizes are known. LocalHeader carries the ZIP64 choice and
 * position from the first step to the second. Central headers are appended complete, so they need
 * the final sizes and the local header's offset.
 */
#include "zipengine/member_headers.h"

#include <algorithm>

#include "platform/base/file_time.h"
#include "zipengine/zip_format.h"

namespace zipengine {

using namespace format;

void BuildLocalHeader(const ZipMember& m, LocalHeader& local) {
  // The compressed size plays no part in this choice, which also fixes the header's length: the
  // patches can fill the ZIP64 field but not add one.
  local.zip64Sizes = m.uncompressedSize >= kZip64LocalFrom;
  std::string& header = local.bytes;
  // Id 2, length 2 and two sizes of 8 bytes each.
  const std::size_t zip64Size = local.zip64Sizes ? 20 : 0;
  // Sized once and written in place: a header is built for every member.
  header.resize(kLocalHeaderSize + m.storedName.size() + zip64Size + m.extraWithoutZip64.size());
  char* at = header.data();
  at = Store32(at, kLocalHeaderSignature);
  at = Store16(at, m.versionNeeded);
  at = Store16(at, m.flags);
  at = Store16(at, m.storedMethod);
  at = Store16(at, m.dosTime);
  at = Store16(at, m.dosDate);
  at = Store32(at, m.crc);
  // With ZIP64 both size fields hold the marker for good and the real sizes go into the extra
  // field; without it the zeros are overwritten by the patch.
  at = Store32(at, local.zip64Sizes ? kMax32 : 0);
  at = Store32(at, local.zip64Sizes ? kMax32 : 0);
  at = Store16(at, static_cast<std::uint16_t>(m.storedName.size()));
  at = Store16(at, static_cast<std::uint16_t>(zip64Size + m.extraWithoutZip64.size()));
  at = StoreBytes(at, m.storedName);
  // Behind a 30-byte header and an 8-byte name this is 38.
  local.zip64At = static_cast<std::size_t>(at - header.data());
  if (local.zip64Sizes) {
    at = Store16(at, kExtraZip64);
    at = Store16(at, 16);
    at = Store64(at, 0);
    at = Store64(at, 0);
  }
  StoreBytes(at, m.extraWithoutZip64);
}

// Gives one patch for the fixed fields, and a second for the ZIP64 field if there is one. Offsets
// count from the start of the local header, and m must hold its final CRC and sizes by now.
SizePatches::SizePatches(const ZipMember& m, const LocalHeader& local) {
  // The signature's 4 bytes and five 2-byte fields come before the CRC, and the two sizes follow
  // it directly, so one patch covers all three.
  constexpr std::size_t kCrcAt = 14;
  SizePatch& fields = patches_[count_++];
  fields.offset = kCrcAt;
  char* at = Store32(fields.bytes, m.crc);
  if (!local.zip64Sizes) {
    at = Store32(at, static_cast<std::uint32_t>(m.compressedSize));
    at = Store32(at, static_cast<std::uint32_t>(m.uncompressedSize));
  }
  fields.size = static_cast<std::size_t>(at - fields.bytes);
  if (local.zip64Sizes) {
    SizePatch& sizes = patches_[count_++];
    // Skips the field's id and length, which are already right.
    sizes.offset = local.zip64At + 4;
    // ZIP64 puts the uncompressed size first, the reverse of the fixed header.
    at = Store64(sizes.bytes, m.uncompressedSize);
    at = Store64(at, m.compressedSize);
    sizes.size = static_cast<std::size_t>(at - sizes.bytes);
  }
}

namespace {

// The values a central header's ZIP64 field holds: those that do not fit the header.
struct CentralZip64 {
  // A value equal to kMax32 counts as too big as well, since that number in the header means "look
  // in the ZIP64 field".
  CentralZip64(const ZipMember& m, std::uint64_t offset)
      : bigUncompressed(m.uncompressedSize >= kMax32),
        bigCompressed(m.compressedSize >= kMax32),
        bigOffset(offset >= kMax32) {}
  // The field's size, its id and size included; 0 when none is needed.
  std::size_t Size() const {
    // With only the offset too big this is 8, and the field takes 12 bytes.
    const std::size_t values = 8 * (std::size_t{bigUncompressed} + bigCompressed + bigOffset);
    return values == 0 ? 0 : 4 + values;
  }
  bool bigUncompressed;
  bool bigCompressed;
  bool bigOffset;
};

// The size of the central header of `m` whose local header lies at `offset`.
std::size_t CentralHeaderSize(const ZipMember& m, std::uint64_t offset) {
  return kCentralHeaderSize + m.storedName.size() + CentralZip64(m, offset).Size() + m.extraWithoutZip64.size() +
         m.comment.Get().size();
}

// Writes that header (CentralHeaderSize bytes) at `at`; returns what follows it.
char* WriteCentralHeader(char* at, const ZipMember& m, std::uint32_t disk, std::uint64_t offset) {
  const CentralZip64 zip64(m, offset);
  const std::size_t zip64Size = zip64.Size();
  at = Store32(at, kCentralHeaderSignature);
  at = Store16(at, m.versionMadeBy);
  at = Store16(at, zip64Size == 0 ? m.versionNeeded : std::max(m.versionNeeded, kVersionNeededZip64));
  at = Store16(at, m.flags);
  at = Store16(at, m.storedMethod);
  at = Store16(at, m.dosTime);
  at = Store16(at, m.dosDate);
  at = Store32(at, m.crc);
  at = Store32(at, zip64.bigCompressed ? kMax32 : static_cast<std::uint32_t>(m.compressedSize));
  at = Store32(at, zip64.bigUncompressed ? kMax32 : static_cast<std::uint32_t>(m.uncompressedSize));
  at = Store16(at, static_cast<std::uint16_t>(m.storedName.size()));
  at = Store16(at, static_cast<std::uint16_t>(zip64Size + m.extraWithoutZip64.size()));
  at = Store16(at, static_cast<std::uint16_t>(m.comment.Get().size()));
  at = Store16(at, static_cast<std::uint16_t>(disk));
  at = Store16(at, m.internalAttributes);
  at = Store32(at, m.externalAttributes);
  at = Store32(at, zip64.bigOffset ? kMax32 : static_cast<std::uint32_t>(offset));
  at = StoreBytes(at, m.storedName);
  if (zip64Size != 0) {
    at = Store16(at, kExtraZip64);
    // The length leaves out the id and itself: 8 for a field of 12 bytes.
    at = Store16(at, static_cast<std::uint16_t>(zip64Size - 4));
    // Readers tell the values apart by this order and by which header fields hold the marker, so
    // neither may change alone.
    if (zip64.bigUncompressed) at = Store64(at, m.uncompressedSize);
    if (zip64.bigCompressed) at = Store64(at, m.compressedSize);
    if (zip64.bigOffset) at = Store64(at, offset);
  }
  at = StoreBytes(at, m.extraWithoutZip64);
  return StoreBytes(at, m.comment.Get());
}

}  // namespace

void AppendCentralHeader(CentralHeaderBytes& directory, const ZipMember& m, std::uint32_t disk, std::uint64_t offset) {
  const std::size_t before = directory.size();
  // CentralHeaderSize must agree with WriteCentralHeader to the byte, as the writer does not check
  // for room.
  directory.resize(before + CentralHeaderSize(m, offset));
  WriteCentralHeader(directory.data() + before, m, disk, offset);
}

// The extended time field (4 + 5 bytes) and the NTFS times field (4 + 32).
constexpr std::size_t kTimeExtraFieldsSize = 9 + 36;

std::string TimeExtraFields(std::int64_t modifiedTime, std::uint32_t nanoseconds) {
  std::string extra;
  AppendTimeExtraFields(extra, modifiedTime, nanoseconds);
  return extra;
}

void AppendTimeExtraFields(std::string& extra, std::int64_t modifiedTime, std::uint32_t nanoseconds) {
  // The extended field has 4 bytes for the seconds; a time before 1970 or past kMax32 is left to
  // the NTFS field alone, making 36 bytes instead of 45.
  const bool extended = modifiedTime >= 0 && modifiedTime <= std::int64_t{kMax32};
  const std::size_t before = extra.size();
  extra.resize(before + (extended ? kTimeExtraFieldsSize : kTimeExtraFieldsSize - 9));
  char* at = extra.data() + before;
  if (extended) {
    at = Store16(at, kExtraExtendedTime);
    at = Store16(at, 5);
    *at++ = 1;  // modification time present
    at = Store32(at, static_cast<std::uint32_t>(modifiedTime));
  }
  // The remainder keeps the nanoseconds below one full second, as a timespec requires.
  const timespec exact{static_cast<time_t>(modifiedTime), static_cast<long>(nanoseconds % 1000000000)};
  const std::uint64_t fileTime = platform::FileTimeToU64(platform::FileTimeFromTimespec(exact));
  at = Store16(at, kExtraNtfsTimes);
  // Reserved 4, attribute id 2, its length 2 and three times of 8 bytes.
  at = Store16(at, 32);
  at = Store32(at, 0);  // reserved
  at = Store16(at, 1);  // the attribute of the three file times
  at = Store16(at, 24);
  // Modification, access and creation all get the modification time, the only one passed in.
  for (int time = 0; time < 3; ++time) at = Store64(at, fileTime);
}

}  // namespace zipengine
