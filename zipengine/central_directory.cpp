#include "zipengine/central_directory.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>

#include "platform/base/file_time.h"
#include "platform/base/path_map.h"
#include "zipengine/dos_time.h"
#include "zipengine/member_name.h"
#include "zipengine/result_codes.h"
#include "zipengine/zip_format.h"

namespace zipengine {

using namespace format;

const std::string& RareText::Get() const {
  static const std::string kEmpty;
  return text_ ? *text_ : kEmpty;
}

void RareText::Set(std::string text) {
  text_ = text.empty() ? nullptr : std::make_unique<std::string>(std::move(text));
}

bool ZipMember::IsFolder() const {
  const std::string_view name = Name();
  return (!name.empty() && (name.back() == '/' || name.back() == '\\')) ||
         (DosAttributes() & 0x10) != 0;
}

std::uint8_t ZipMember::DosAttributes() const {
  std::uint8_t attributes = static_cast<std::uint8_t>(externalAttributes & 0xFF);
  if (Host() == kHostUnix) {
    const std::uint32_t mode = externalAttributes >> 16;
    if ((mode & kUnixTypeMask) == kUnixFolder) attributes |= 0x10;
    if (mode != 0 && (mode & 0200) == 0) attributes |= 0x01;
  }
  return attributes;
}

bool ZipMember::IsSymlink() const {
  return Host() == kHostUnix && ((externalAttributes >> 16) & kUnixTypeMask) == kUnixSymlink;
}

std::uint32_t ZipMember::UnixMode() const {
  return Host() == kHostUnix ? (externalAttributes >> 16) & 07777 : 0;
}

std::int64_t ZipMember::ModifiedTime() const {
  return timeSource == TimeSource::kDos ? DosToUnixTime(dosDate, dosTime) : modifiedTime;
}

namespace {

constexpr unsigned kFirstDosYear = 1980;

struct EndRecord {
  std::uint64_t position = 0;
  std::uint32_t disk = 0;
  std::uint32_t directoryDisk = 0;
  std::uint64_t entries = 0;
  std::uint64_t directorySize = 0;
  std::uint64_t directoryOffset = 0;
  std::string comment;
};

// The end record in `tail`, the last bytes of a source of `size`: the last signature whose
// record and comment end within them. False when there is none.
bool FindEndRecordIn(std::span<const std::uint8_t> tail, std::uint64_t size, EndRecord& end) {
  for (std::size_t i = tail.size() - kEndOfDirectorySize + 1; i-- > 0;) {
    const std::uint8_t* p = tail.data() + i;
    if (Get32(p) != kEndOfDirectorySignature) continue;
    const std::uint16_t commentLength = Get16(p + 20);
    if (i + kEndOfDirectorySize + commentLength > tail.size()) continue;
    end.position = size - tail.size() + i;
    end.disk = Get16(p + 4);
    end.directoryDisk = Get16(p + 6);
    end.entries = Get16(p + 10);
    end.directorySize = Get32(p + 12);
    end.directoryOffset = Get32(p + 16);
    end.comment.assign(reinterpret_cast<const char*>(p + 22), commentLength);
    return true;
  }
  return false;
}

int FindEndRecord(const ByteSource& source, EndRecord& end) {
  const std::uint64_t size = source.Size();
  const std::uint64_t first = source.FirstReadable();
  if (size - first < kEndOfDirectorySize) return kUnzipBadStructure;
  // Most archives have no comment or a short one: their last bytes are looked at first, and the
  // most a comment may take only when the record is not there. Searched from the end, either
  // finds the record the other would.
  const std::size_t tailSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(size - first, kEndOfDirectorySize + kMaxCommentSize));
  std::array<std::uint8_t, 4096> last;
  const std::size_t lastSize = std::min(tailSize, last.size());
  if (!source.ReadAt(size - lastSize, last.data(), lastSize)) return kUnzipUnexpectedEnd;
  if (FindEndRecordIn(std::span(last.data(), lastSize), size, end)) return kUnzipOk;
  if (tailSize > lastSize) {
    const auto tail = std::make_unique_for_overwrite<std::uint8_t[]>(tailSize);
    if (!source.ReadAt(size - tailSize, tail.get(), tailSize)) return kUnzipUnexpectedEnd;
    if (FindEndRecordIn(std::span(tail.get(), tailSize), size, end)) return kUnzipOk;
  }
  // A file that begins like an archive but has no end record was cut short.
  std::uint8_t head[4];
  if (source.ReadAt(first, head, sizeof head) && Get32(head) == kLocalHeaderSignature) {
    return kUnzipUnexpectedEnd;
  }
  return kUnzipBadStructure;
}

// Where a (disk, offset) pair of the headers lies in the source; false for a disk not in the set.
bool Locate(const std::vector<std::uint64_t>* volumeStarts, std::uint32_t disk, std::uint64_t& offset) {
  if (volumeStarts == nullptr) return disk == 0;
  if (disk >= volumeStarts->size()) return false;
  offset += (*volumeStarts)[disk];
  return true;
}

// Replaces the end record's values by those of the ZIP64 end record when a locator precedes it.
int ReadZip64End(const ByteSource& source, EndRecord& end, const std::vector<std::uint64_t>* volumeStarts) {
  if (end.position < kZip64LocatorSize) return kUnzipOk;
  std::uint8_t locator[kZip64LocatorSize];
  if (!source.ReadAt(end.position - kZip64LocatorSize, locator, sizeof locator) ||
      Get32(locator) != kZip64LocatorSignature) {
    return kUnzipOk;
  }
  std::uint64_t recordOffset = Get64(locator + 8);
  std::uint8_t record[kZip64EndSize];
  auto readRecord = [&] {
    return recordOffset <= end.position - kZip64LocatorSize - kZip64EndSize &&
           source.ReadAt(recordOffset, record, sizeof record) && Get32(record) == kZip64EndSignature;
  };
  if (!Locate(volumeStarts, Get32(locator + 4), recordOffset)) return kUnzipBadStructure;
  if (!readRecord()) {
    // Bytes put in front of the archive moved the record: it lies right before its locator.
    if (volumeStarts != nullptr || end.position < kZip64LocatorSize + kZip64EndSize) return kUnzipBadStructure;
    recordOffset = end.position - kZip64LocatorSize - kZip64EndSize;
    if (!readRecord()) return kUnzipBadStructure;
  }
  end.disk = Get32(record + 16);
  end.directoryDisk = Get32(record + 20);
  end.entries = Get64(record + 32);
  end.directorySize = Get64(record + 40);
  end.directoryOffset = Get64(record + 48);
  end.position = recordOffset;
  return kUnzipOk;
}

// Reads the ZIP64 values a central header marks with all-ones fields, in the format's order.
bool ApplyZip64Extra(const std::uint8_t* data, std::size_t size, ZipMember& member,
                     bool needUncompressed, bool needCompressed, bool needOffset, std::uint32_t& disk) {
  std::size_t at = 0;
  auto take = [&](std::uint64_t& field) {
    if (at + 8 > size) return false;
    field = Get64(data + at);
    at += 8;
    return true;
  };
  if (needUncompressed && !take(member.uncompressedSize)) return false;
  if (needCompressed && !take(member.compressedSize)) return false;
  if (needOffset && !take(member.localOffset)) return false;
  if (disk == kMax16) {
    if (at + 4 > size) return false;
    disk = Get32(data + at);
  }
  return true;
}

// `extra` lies in the directory's block, which lends the fields kept.
bool ParseExtraFields(const std::uint8_t* extra, std::size_t length, ZipMember& member, bool needUncompressed,
                      bool needCompressed, bool needOffset, std::uint32_t& disk) {
  bool zip64Found = false;
  // The fields kept: while they lie side by side (no ZIP64 field between them, as in most
  // archives), they are lent from the block in one piece.
  std::size_t keptBegin = 0;
  std::size_t keptEnd = 0;
  bool keptSideBySide = true;
  std::size_t at = 0;
  while (at + 4 <= length) {
    const std::uint16_t id = Get16(extra + at);
    const std::uint16_t size = Get16(extra + at + 2);
    if (at + 4 + size > length) break;  // a cut-off trailing field is ignored, as peers do
    const std::uint8_t* data = extra + at + 4;
    if (id == kExtraZip64) {
      if (!ApplyZip64Extra(data, size, member, needUncompressed, needCompressed, needOffset, disk)) {
        return false;
      }
      zip64Found = true;
    } else {
      ReadExtraField(extra + at, member);
      if (keptEnd == 0) {
        keptBegin = at;
      } else if (keptSideBySide && keptEnd != at) {
        keptSideBySide = false;
        member.extraWithoutZip64.Assign(
            std::string_view(reinterpret_cast<const char*>(extra + keptBegin), keptEnd - keptBegin));
      }
      if (!keptSideBySide) {
        member.extraWithoutZip64.Append(std::string_view(reinterpret_cast<const char*>(extra + at), 4 + size));
      }
      keptEnd = at + 4 + size;
    }
    at += 4 + size;
  }
  if (keptSideBySide && keptEnd > 0) {
    member.extraWithoutZip64.Lend(
        std::string_view(reinterpret_cast<const char*>(extra + keptBegin), keptEnd - keptBegin));
  }
  return zip64Found || !(needUncompressed || needCompressed || needOffset || disk == kMax16);
}

// Inside the system a name holds the characters a Windows-form name cannot as their private-use
// stand-ins (path_map.h); archives hold the real ones.
void TakeWindowsFormName(ZipMember& member) {
  if (platform::ArchiveNameNeedsStandIns(member.Name())) {
    member.decodedName.Set(platform::FromArchiveName(member.Name()));
  }
}

// A member whose place lies before `boundary` and leaves room there for its header, name and
// data gets `boundary` as its next boundary.
bool PlaceFits(ZipMember& member, std::uint64_t boundary) {
  if (boundary <= member.localOffset) return false;
  const std::uint64_t room = boundary - member.localOffset;
  if (room < kLocalHeaderSize + member.storedName.size() ||
      member.compressedSize > room - kLocalHeaderSize - member.storedName.size()) {
    return false;
  }
  member.nextBoundary = boundary;
  return true;
}

// Reads the central headers one after the other until `bytes` end (or a record that is no
// central header begins, as a digital signature may), however many the end record counts;
// `parsed` gets the bytes they fill. `bytes` lie in the directory's block, which lends the members
// their names and extra fields. `shift` moves every local offset (bytes in front of an
// archive that were not counted). Unless `last`, more of the directory follows `bytes`: a header
// cut off at their end is left for the next call, and `ended` tells whether the headers ended.
// While `placesFit` holds, each member lies after the one before and that one fits before it.
int ParseMembers(std::span<const std::uint8_t> bytes, bool last, std::uint64_t shift, CentralDirectory& directory,
                 const std::vector<std::uint64_t>* volumeStarts, std::size_t& parsed, bool& ended, bool& placesFit) {
  std::size_t& at = parsed;
  at = 0;
  ended = false;
  // A header cut off by the end of the directory is damage; by the end of `bytes`, it is read
  // whole by the next call.
  const int cutOff = last ? kUnzipBadStructure : kUnzipOk;
  for (;;) {
    if (at + 4 > bytes.size()) {
      ended = last;
      return kUnzipOk;
    }
    if (Get32(bytes.data() + at) != kCentralHeaderSignature) {
      ended = true;
      return kUnzipOk;
    }
    if (at + kCentralHeaderSize > bytes.size()) return cutOff;
    const std::uint8_t* p = bytes.data() + at;
    const std::size_t nameLength = Get16(p + 28);
    const std::size_t extraLength = Get16(p + 30);
    const std::size_t commentLength = Get16(p + 32);
    if (at + kCentralHeaderSize + nameLength + extraLength + commentLength > bytes.size()) return cutOff;
    // Built where it is kept: 100,000 members are not moved one by one.
    ZipMember& member = directory.members.emplace_back();
    const auto refuse = [&] {
      directory.members.pop_back();
      return kUnzipBadStructure;
    };
    member.versionMadeBy = Get16(p + 4);
    member.versionNeeded = Get16(p + 6);
    member.flags = Get16(p + 8);
    member.storedMethod = member.method = Get16(p + 10);
    member.dosTime = Get16(p + 12);
    member.dosDate = Get16(p + 14);
    member.crc = Get32(p + 16);
    member.compressedSize = Get32(p + 20);
    member.uncompressedSize = Get32(p + 24);
    member.internalAttributes = Get16(p + 36);
    member.externalAttributes = Get32(p + 38);
    member.localOffset = Get32(p + 42);
    std::uint32_t disk = Get16(p + 34);
    const std::uint8_t* name = p + kCentralHeaderSize;
    if (nameLength == 0 || std::memchr(name, '\0', nameLength) != nullptr) return refuse();
    member.storedName.Lend(std::string_view(reinterpret_cast<const char*>(name), nameLength));
    if (!StoredNameIsUtf8(member.storedName, member.flags, member.Host())) {
      std::string decoded = DecodedMemberName(member.storedName, member.flags, member.Host());
      if (decoded != member.storedName.View()) member.decodedName.Set(std::move(decoded));
    }
    if (!ParseExtraFields(name + nameLength, extraLength, member,
                          member.uncompressedSize == kMax32, member.compressedSize == kMax32,
                          member.localOffset == kMax32, disk) ||
        !Locate(volumeStarts, disk, member.localOffset)) {
      return refuse();
    }
    TakeWindowsFormName(member);
    member.localOffset += shift;
    if (member.storedMethod == kMethodAes && member.aesVersion == 0) return refuse();
    if (commentLength > 0) {
      member.comment.Set(std::string(reinterpret_cast<const char*>(name + nameLength + extraLength), commentLength));
    }
    at += kCentralHeaderSize + nameLength + extraLength + commentLength;
    // Writers list members in the order of their places: each is checked against the next while
    // it is still in the cache, not in a second pass over the whole directory.
    if (placesFit && directory.members.size() >= 2) {
      placesFit = PlaceFits(directory.members[directory.members.size() - 2], member.localOffset);
    }
  }
}

// How far bytes in front of a single-file archive moved it: its directory ends where the end
// record (or the ZIP64 end record) begins, and begins with a central header there.
std::uint64_t PrependedBytes(const ByteSource& source, const EndRecord& end) {
  const std::uint64_t directoryEnd = end.directoryOffset + end.directorySize;
  if (end.directorySize < kCentralHeaderSize || directoryEnd >= end.position) return 0;
  const std::uint64_t shift = end.position - directoryEnd;
  std::uint8_t head[4];
  auto isCentralHeader = [&](std::uint64_t offset) {
    return source.ReadAt(offset, head, sizeof head) && Get32(head) == kCentralHeaderSignature;
  };
  return !isCentralHeader(end.directoryOffset) && isCentralHeader(end.directoryOffset + shift) ? shift : 0;
}

// Every member must start before the directory and leave room for its header, name and data
// before the next member: overlapping members (the construction of compression bombs) and
// sizes larger than the bytes between two members are refused.
int CheckMemberPlaces(CentralDirectory& directory) {
  auto& members = directory.members;
  // Writers list their members in the order they wrote them: the members are checked in their
  // own order, and put in the order of their places only when one lies before the one listed
  // before it.
  std::vector<std::size_t> order;
  const auto inOrder = [&](std::size_t k) -> ZipMember& { return members[order.empty() ? k : order[k]]; };
  for (std::size_t k = 0; k < members.size(); ++k) {
    ZipMember& member = inOrder(k);
    const std::uint64_t boundary = k + 1 < members.size() ? inOrder(k + 1).localOffset : directory.directoryOffset;
    if (boundary < member.localOffset && order.empty() && k + 1 < members.size()) {
      order.resize(members.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::sort(order.begin(), order.end(),
                [&](std::size_t a, std::size_t b) { return members[a].localOffset < members[b].localOffset; });
      k = static_cast<std::size_t>(-1);  // again from the first place
      continue;
    }
    if (!PlaceFits(member, boundary)) return kUnzipBadStructure;
  }
  return kUnzipOk;
}

}  // namespace

void KeepExtraField(const std::uint8_t* field, ZipMember& member) {
  member.extraWithoutZip64.Append(std::string_view(reinterpret_cast<const char*>(field), 4 + Get16(field + 2)));
  ReadExtraField(field, member);
}

void ReadExtraField(const std::uint8_t* field, ZipMember& member) {
  const std::uint16_t id = Get16(field);
  const std::uint16_t size = Get16(field + 2);
  const std::uint8_t* data = field + 4;
  if (id == kExtraExtendedTime && size >= 5 && (data[0] & 1) != 0) {
    if (member.timeSource == TimeSource::kNtfs) return;
    // Writers put times before 1970 in as negative numbers and times after 2038 as unsigned
    // ones; with the top bit set, the DOS date tells which.
    const std::uint32_t seconds = Get32(data + 1);
    const bool after2038 = kFirstDosYear + (member.dosDate >> 9) >= 2038;
    member.timeSource = TimeSource::kExtended;
    member.modifiedTime = after2038 ? std::int64_t{seconds} : std::int64_t{static_cast<std::int32_t>(seconds)};
    member.modifiedNanoseconds = 0;
  } else if (id == kExtraNtfsTimes && size >= 4) {
    // Four reserved bytes, then tagged attributes; tag 1 holds the three file times, the
    // modification time first.
    for (std::size_t at = 4; at + 4 <= size;) {
      const std::uint16_t tag = Get16(data + at);
      const std::uint16_t length = Get16(data + at + 2);
      if (at + 4 + length > size) break;
      if (tag == 1 && length >= 24) {
        const timespec exact = platform::TimespecFromFileTime(platform::U64ToFileTime(Get64(data + at + 4)));
        member.timeSource = TimeSource::kNtfs;
        member.modifiedTime = exact.tv_sec;
        member.modifiedNanoseconds = static_cast<std::uint32_t>(exact.tv_nsec);
        break;
      }
      at += 4 + length;
    }
  } else if (id == kExtraUnicodePath && size >= 5 && data[0] == 1) {
    // Only a name made for this stored name counts: a tool that renamed the member may have
    // left the field of the old one behind.
    const auto* stored = reinterpret_cast<const std::uint8_t*>(member.storedName.data());
    const std::string unicode(reinterpret_cast<const char*>(data + 5), size - 5);
    if (Get32(data + 1) == libdeflate_crc32(0, stored, member.storedName.size()) && !unicode.empty() &&
        unicode.find('\0') == std::string::npos) {
      member.decodedName.Set(unicode == member.storedName.View() ? std::string() : unicode);
    }
  } else if (id == kExtraAes && size >= 7) {
    member.aesVersion = Get16(data);
    member.aesStrength = data[4];
    member.method = Get16(data + 5);
  }
}

int ReadVolumeCount(const ByteSource& lastVolume, std::uint32_t& volumes) {
  EndRecord end;
  if (int result = FindEndRecord(lastVolume, end); result != kUnzipOk) return result;
  volumes = end.disk + 1;
  std::uint8_t locator[kZip64LocatorSize];
  if (end.disk == kMax16 && end.position >= kZip64LocatorSize &&
      lastVolume.ReadAt(end.position - kZip64LocatorSize, locator, sizeof locator) &&
      Get32(locator) == kZip64LocatorSignature) {
    volumes = Get32(locator + 16);
  }
  return kUnzipOk;
}

int ReadCentralDirectory(const ByteSource& source, CentralDirectory& directory,
                         const std::vector<std::uint64_t>* volumeStarts) {
  directory = CentralDirectory{};
  EndRecord end;
  if (int result = FindEndRecord(source, end); result != kUnzipOk) return result;
  if (int result = ReadZip64End(source, end, volumeStarts); result != kUnzipOk) return result;
  if (!Locate(volumeStarts, end.directoryDisk, end.directoryOffset)) return kUnzipBadStructure;
  if (end.directoryOffset > end.position || end.directorySize > end.position - end.directoryOffset) {
    // A directory that runs past the end record: the archive was cut.
    return end.directoryOffset + end.directorySize > source.Size() ? kUnzipUnexpectedEnd
                                                                   : kUnzipBadStructure;
  }
  const std::uint64_t shift = volumeStarts == nullptr ? PrependedBytes(source, end) : 0;
  end.directoryOffset += shift;
  directory.directoryOffset = end.directoryOffset;
  directory.directorySize = end.directorySize;
  directory.comment = std::move(end.comment);
  // Everything up to the end record is read: an end record that gives too small a size or count
  // must not hide the members behind them.
  const std::uint64_t byteCount = end.position - end.directoryOffset;
  // Room for the members the end record counts (never more than the bytes can hold), so a large
  // directory is not moved again and again as it grows.
  const std::uint64_t counted = std::min<std::uint64_t>(end.entries, byteCount / kCentralHeaderSize);
  directory.members.reserve(static_cast<std::size_t>(counted));
  // The directory is read into the block the members' texts are lent from, a piece at a time
  // until its headers end: the names are not copied again, and a directory whose end record
  // names too early a start costs the bytes up to its last header, not up to the end record. Not
  // zeroed: each read fills its part whole, or the directory is refused.
  const auto blockSize = static_cast<std::size_t>(byteCount);
  directory.memberTexts = {static_cast<char*>(platform::AllocateLargeBlock(blockSize)), {blockSize}};
  auto* const block = reinterpret_cast<std::uint8_t*>(directory.memberTexts.get());
  constexpr std::size_t kPiece = std::size_t{256} << 10;
  std::size_t held = 0;         // bytes of the block read
  std::size_t parsedTotal = 0;  // of them, the headers parsed
  bool placesFit = true;
  for (;;) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, byteCount - held));
    if (!source.ReadAt(end.directoryOffset + held, block + held, count)) return kUnzipUnexpectedEnd;
    held += count;
    const bool last = held == byteCount;
    std::size_t parsed = 0;
    bool ended = true;
    const int result = ParseMembers(std::span<const std::uint8_t>(block + parsedTotal, held - parsedTotal), last,
                                    shift, directory, volumeStarts, parsed, ended, placesFit);
    if (result != kUnzipOk) return result;
    parsedTotal += parsed;
    if (ended) break;
  }
  // Fewer records than the end record counts: one of them is damaged, and the members from it on
  // are whole in the file though the directory no longer names them. The archive is read from its
  // local headers then, as one whose directory was cut off. (A count of 0xFFFF may stand for
  // "more than a 16-bit count holds" without a ZIP64 record.)
  if (directory.members.size() < end.entries && end.entries != kMax16) return kUnzipBadStructure;
  directory.endRecordDisagrees = directory.members.size() != end.entries || parsedTotal > end.directorySize;
  if (placesFit && (directory.members.empty() || PlaceFits(directory.members.back(), directory.directoryOffset))) {
    return kUnzipOk;
  }
  return CheckMemberPlaces(directory);
}

}  // namespace zipengine
