#include "zipengine/member_headers.h"

#include <algorithm>

#include "platform/base/file_time.h"
#include "zipengine/zip_format.h"

namespace zipengine {

using namespace format;

LocalHeader BuildLocalHeader(const ZipMember& m) {
  LocalHeader local;
  local.zip64Sizes = m.uncompressedSize >= kZip64LocalFrom;
  std::string& header = local.bytes;
  // Sized once: a header is built for every member.
  header.reserve(kLocalHeaderSize + m.storedName.size() + (local.zip64Sizes ? 20 : 0) +
                 m.extraWithoutZip64.size());
  Put32(header, kLocalHeaderSignature);
  Put16(header, m.versionNeeded);
  Put16(header, m.flags);
  Put16(header, m.storedMethod);
  Put16(header, m.dosTime);
  Put16(header, m.dosDate);
  Put32(header, m.crc);
  Put32(header, local.zip64Sizes ? kMax32 : 0);
  Put32(header, local.zip64Sizes ? kMax32 : 0);
  Put16(header, static_cast<std::uint16_t>(m.storedName.size()));
  Put16(header, static_cast<std::uint16_t>((local.zip64Sizes ? 20 : 0) + m.extraWithoutZip64.size()));
  header += m.storedName;
  local.zip64At = header.size();
  if (local.zip64Sizes) {
    Put16(header, kExtraZip64);
    Put16(header, 16);
    Put64(header, 0);
    Put64(header, 0);
  }
  header += m.extraWithoutZip64;
  return local;
}

std::vector<std::pair<std::size_t, std::string>> SizePatches(const ZipMember& m, const LocalHeader& local) {
  constexpr std::size_t kCrcAt = 14;
  std::vector<std::pair<std::size_t, std::string>> patches;
  std::string fields;
  Put32(fields, m.crc);
  if (!local.zip64Sizes) {
    Put32(fields, static_cast<std::uint32_t>(m.compressedSize));
    Put32(fields, static_cast<std::uint32_t>(m.uncompressedSize));
  }
  patches.emplace_back(kCrcAt, std::move(fields));
  if (local.zip64Sizes) {
    std::string sizes;
    Put64(sizes, m.uncompressedSize);
    Put64(sizes, m.compressedSize);
    patches.emplace_back(local.zip64At + 4, std::move(sizes));
  }
  return patches;
}

void AppendCentralHeader(std::string& directory, const ZipMember& m, std::uint32_t disk, std::uint64_t offset) {
  const bool bigUncompressed = m.uncompressedSize >= kMax32;
  const bool bigCompressed = m.compressedSize >= kMax32;
  const bool bigOffset = offset >= kMax32;
  std::string zip64;
  if (bigUncompressed || bigCompressed || bigOffset) {
    std::string values;
    if (bigUncompressed) Put64(values, m.uncompressedSize);
    if (bigCompressed) Put64(values, m.compressedSize);
    if (bigOffset) Put64(values, offset);
    Put16(zip64, kExtraZip64);
    Put16(zip64, static_cast<std::uint16_t>(values.size()));
    zip64 += values;
  }
  Put32(directory, kCentralHeaderSignature);
  Put16(directory, m.versionMadeBy);
  Put16(directory, zip64.empty() ? m.versionNeeded : std::max(m.versionNeeded, kVersionNeededZip64));
  Put16(directory, m.flags);
  Put16(directory, m.storedMethod);
  Put16(directory, m.dosTime);
  Put16(directory, m.dosDate);
  Put32(directory, m.crc);
  Put32(directory, bigCompressed ? kMax32 : static_cast<std::uint32_t>(m.compressedSize));
  Put32(directory, bigUncompressed ? kMax32 : static_cast<std::uint32_t>(m.uncompressedSize));
  Put16(directory, static_cast<std::uint16_t>(m.storedName.size()));
  Put16(directory, static_cast<std::uint16_t>(zip64.size() + m.extraWithoutZip64.size()));
  Put16(directory, static_cast<std::uint16_t>(m.comment.Get().size()));
  Put16(directory, static_cast<std::uint16_t>(disk));
  Put16(directory, m.internalAttributes);
  Put32(directory, m.externalAttributes);
  Put32(directory, bigOffset ? kMax32 : static_cast<std::uint32_t>(offset));
  directory += m.storedName;
  directory += zip64;
  directory += m.extraWithoutZip64;
  directory += m.comment.Get();
}

// The extended time field (4 + 5 bytes) and the NTFS times field (4 + 32).
constexpr std::size_t kTimeExtraFieldsSize = 9 + 36;

std::string TimeExtraFields(std::int64_t modifiedTime, std::uint32_t nanoseconds) {
  std::string extra;
  extra.reserve(kTimeExtraFieldsSize);
  if (modifiedTime >= 0 && modifiedTime <= std::int64_t{kMax32}) {
    Put16(extra, kExtraExtendedTime);
    Put16(extra, 5);
    extra.push_back(1);  // modification time present
    Put32(extra, static_cast<std::uint32_t>(modifiedTime));
  }
  const timespec exact{static_cast<time_t>(modifiedTime), static_cast<long>(nanoseconds % 1000000000)};
  const std::uint64_t fileTime = platform::FileTimeToU64(platform::FileTimeFromTimespec(exact));
  Put16(extra, kExtraNtfsTimes);
  Put16(extra, 32);
  Put32(extra, 0);  // reserved
  Put16(extra, 1);  // the attribute of the three file times
  Put16(extra, 24);
  for (int time = 0; time < 3; ++time) Put64(extra, fileTime);
  return extra;
}

}  // namespace zipengine
