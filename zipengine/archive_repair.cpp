#include "zipengine/archive_repair.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/path_map.h"
#include "zipengine/archive_writer.h"
#include "zipengine/directory_cache.h"
#include "zipengine/dos_time.h"
#include "zipengine/engine_messages.h"
#include "zipengine/member_data.h"
#include "zipengine/result_codes.h"
#include "zipengine/zip_format.h"

namespace zipengine {
namespace {

using namespace format;

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::uint16_t kVersionMadeByUnix = (kHostUnix << 8) | 30;

// A member found behind a local header, or why it could not be kept.
struct Found {
  ZipMember member;
  bool intact = false;
  std::uint64_t end = 0;  // first byte after the member (and its data descriptor)
};

// Finds where the deflate stream starting at `offset` ends; false when it does not end inside
// the file or is damaged.
bool DeflateLength(const ByteSource& source, std::uint64_t offset, std::uint64_t& compressed) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  std::vector<std::uint8_t> in(kChunk);
  std::vector<std::uint8_t> out(kChunk);
  std::uint64_t at = offset;
  bool ended = false;
  while (!ended && at < source.Size()) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, source.Size() - at));
    if (!source.ReadAt(at, in.data(), n)) break;
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(n);
    int z = Z_OK;
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      z = inflate(&stream, Z_NO_FLUSH);
    } while (z == Z_OK && stream.avail_out == 0);
    if (z == Z_STREAM_END) {
      ended = true;
      at += n - stream.avail_in;
    } else if (z != Z_OK && z != Z_BUF_ERROR) {
      break;
    } else {
      at += n;
    }
  }
  inflateEnd(&stream);
  compressed = at - offset;
  return ended;
}

void ReadLocalExtra(const std::uint8_t* extra, std::size_t length, ZipMember& member, bool zip64Sizes) {
  for (std::size_t at = 0; at + 4 <= length;) {
    const std::uint16_t id = Get16(extra + at);
    const std::uint16_t size = Get16(extra + at + 2);
    if (at + 4 + size > length) break;
    if (id == kExtraZip64) {
      const std::uint8_t* data = extra + at + 4;
      if (zip64Sizes && size >= 16) {
        member.uncompressedSize = Get64(data);
        member.compressedSize = Get64(data + 8);
      }
    } else {
      KeepExtraField(extra + at, member);
    }
    at += 4 + size;
  }
}

// Reads the member whose local header is at `offset`. False when there is no plausible local
// header there; otherwise `found` says whether the member is whole and sound.
bool ReadFound(const ByteSource& source, std::uint64_t offset, Found& found) {
  std::uint8_t header[kLocalHeaderSize];
  if (!source.ReadAt(offset, header, sizeof header) || Get32(header) != kLocalHeaderSignature) return false;
  ZipMember& m = found.member;
  m = ZipMember{};
  m.versionMadeBy = kVersionMadeByUnix;
  m.versionNeeded = Get16(header + 4);
  m.flags = Get16(header + 6);
  m.storedMethod = m.method = Get16(header + 8);
  m.dosTime = Get16(header + 10);
  m.dosDate = Get16(header + 12);
  m.crc = Get32(header + 14);
  m.compressedSize = Get32(header + 18);
  m.uncompressedSize = Get32(header + 22);
  const std::size_t nameLength = Get16(header + 26);
  const std::size_t extraLength = Get16(header + 28);
  std::vector<std::uint8_t> variable(nameLength + extraLength);
  if (nameLength == 0 || !source.ReadAt(offset + kLocalHeaderSize, variable.data(), variable.size())) {
    return false;
  }
  m.storedName.Assign(std::string_view(reinterpret_cast<const char*>(variable.data()), nameLength));
  if (m.storedName.View().find('\0') != std::string_view::npos) return false;
  ReadLocalExtra(variable.data() + nameLength, extraLength, m,
                 m.compressedSize == kMax32 || m.uncompressedSize == kMax32);
  // A local header carries no mode and does not tell a link from a file: what it held is
  // unknown, so the member is given back for its owner alone, never opened to others.
  const bool folder = m.Name().back() == '/';
  m.externalAttributes = folder ? (040700u << 16) | 0x10 : (0100600u << 16);
  m.localOffset = offset;
  const std::uint64_t dataStart = offset + kLocalHeaderSize + nameLength + extraLength;
  const bool descriptor = (m.flags & kFlagDataDescriptor) != 0;
  found.intact = false;
  found.end = dataStart;
  if (descriptor) {
    // Sizes follow the data: only a deflate stream tells where it ends.
    if (m.method != kMethodDeflated || m.IsEncrypted() || !DeflateLength(source, dataStart, m.compressedSize)) {
      return true;
    }
    std::uint8_t tail[24];
    std::uint64_t at = dataStart + m.compressedSize;
    const std::size_t available = static_cast<std::size_t>(std::min<std::uint64_t>(24, source.Size() - at));
    if (available < 12 || !source.ReadAt(at, tail, available)) return true;
    const std::size_t skip = Get32(tail) == kDataDescriptorSignature ? 4 : 0;
    if (available < skip + 12) return true;
    m.crc = Get32(tail + skip);
    const bool zip64 = m.versionNeeded >= kVersionNeededZip64 && available >= skip + 20;
    m.uncompressedSize = zip64 ? Get64(tail + skip + 8) : Get32(tail + skip + 8);
    found.end = at + skip + (zip64 ? 20 : 12);
  } else {
    if (dataStart > source.Size() || m.compressedSize > source.Size() - dataStart) {
      found.end = source.Size();
      return true;  // cut short
    }
    found.end = dataStart + m.compressedSize;
  }
  m.nextBoundary = found.end;
  if (m.IsEncrypted()) {
    found.intact = true;  // without the code only the structure can be checked
    return true;
  }
  found.intact = ReadMemberData(source, m, nullptr, [](const std::uint8_t*, std::size_t) { return 0; }) == kUnzipOk;
  return true;
}

std::uint64_t FirstMemberOffset(const ByteSource& source) {
  std::uint8_t head[4];
  if (!source.ReadAt(0, head, sizeof head)) return 0;
  const std::uint32_t signature = Get32(head);
  return signature == kSplitSignature || signature == kSingleVolumeMarker ? 4 : 0;
}

bool IsDirectoryRecord(std::uint32_t signature) {
  return signature == kCentralHeaderSignature || signature == kEndOfDirectorySignature ||
         signature == kZip64EndSignature;
}

// First pass: member after member; false on bytes that are neither a member nor the directory.
bool WalkMembers(const ByteSource& source, std::vector<Found>& found) {
  std::uint64_t at = FirstMemberOffset(source);
  while (at + 4 <= source.Size()) {
    std::uint8_t head[4];
    if (!source.ReadAt(at, head, sizeof head)) return false;
    if (IsDirectoryRecord(Get32(head))) return true;
    Found member;
    if (!ReadFound(source, at, member)) return false;
    found.push_back(member);
    if (member.end <= at) return false;
    at = member.end;
  }
  return true;
}

// Second pass: every place that holds a sound member, wherever it is.
void SearchMembers(const ByteSource& source, std::vector<Found>& found) {
  std::vector<std::uint8_t> block(kChunk + 3);
  std::uint64_t resumeAt = 0;
  for (std::uint64_t base = 0; base < source.Size(); base += kChunk) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), source.Size() - base));
    if (n < 4 || !source.ReadAt(base, block.data(), n)) break;
    for (std::size_t i = 0; i + 4 <= n && i < kChunk; ++i) {
      const std::uint64_t at = base + i;
      if (at < resumeAt || Get32(block.data() + i) != kLocalHeaderSignature) continue;
      Found member;
      if (!ReadFound(source, at, member)) continue;
      if (member.intact) {
        found.push_back(member);
        resumeAt = member.end;
      } else if (found.empty() || found.back().member.localOffset != at) {
        found.push_back(member);  // kept only to report it as lost
      }
    }
  }
}

// Member after member, and a search of the whole file when the walk meets bytes that are no
// member.
std::vector<Found> FindMembers(const ByteSource& source) {
  std::vector<Found> found;
  if (WalkMembers(source, found)) return found;
  found.clear();
  SearchMembers(source, found);
  return found;
}

}  // namespace

bool RebuildDirectory(const ByteSource& source, CentralDirectory& directory) {
  const std::vector<Found> found = FindMembers(source);
  directory.members.clear();
  directory.lostMembers.clear();
  for (const Found& member : found) {
    if (!member.intact) directory.lostMembers.push_back(directory.members.size());
    directory.members.push_back(member.member);
  }
  return !directory.members.empty();
}

int RepairArchive(const ZipCommand& command) {
  const std::string target = platform::ToPosixPath(command.archivePath ? command.archivePath : "");
  if (target.empty()) return kZipArchiveMissing;
  int error = 0;
  auto source = FileSource::Open(target, error);
  if (!source) return kZipArchiveMissing;
  std::vector<Found> found;
  if (command.repairSecondPass) {
    SearchMembers(*source, found);
  } else if (!WalkMembers(*source, found)) {
    return kZipBadStructure;
  }
  const EngineMessages messages(command.messageCallback, command.messageContext);
  std::vector<const Found*> kept;
  for (const Found& member : found) {
    if (member.intact) {
      kept.push_back(&member);
    } else {
      std::string name(member.member.Name());
      messages.Ask(kMessageMemberLost, 0, 0, name);
    }
  }
  if (kept.empty()) return kZipBadStructure;
  ArchiveWriter writer;
  if (!writer.OpenFile(target)) return kZipCannotCreate;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (command.statusCallback) {
      char text[kItemPathSize + 64];
      const std::string_view name = kept[i]->member.Name();
      std::snprintf(text, sizeof text, "Repairing %zu of %zu - %.*s", i + 1, kept.size(), static_cast<int>(name.size()),
                    name.data());
      if (command.statusCallback(text, 0, command.statusContext) != 0) return kZipCancelled;
    }
    if (int result = writer.CopyMember(*source, kept[i]->member); result != kZipOk) return result;
  }
  const int result = writer.Finish("");
  ForgetDirectory(target);
  return result;
}

}  // namespace zipengine
