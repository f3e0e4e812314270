/*
 * Writes a zip archive, from new data and from members copied out of other archives, into a file,
 * a set of volumes or memory. An Open method picks the output, and Write, WriteAt and Position
 * hide the difference from the rest. A new member passes through BeginMember, AddPiece and
 * EndMember: a header whose sizes are not final, the data, then the true values patched into that
 * header. Each finished member leaves its central header in memory; Finish writes those and the
 * end records, then commits a file or volume set.
 */
#include "zipengine/archive_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/base/path_map.h"
#include "platform/base/utf8.h"
#include "zipengine/chunk_deflate.h"
#include "zipengine/dos_time.h"
#include "zipengine/output_file.h"
#include "zipengine/result_codes.h"
#include "zipengine/zip_format.h"

namespace zipengine {

using namespace format;

namespace {

// The piece size for encrypting in AddPiece and for copying in CopyMember, which bounds their
// buffers whatever the member's size.
constexpr std::size_t kChunk = 256 * 1024;
// Writes to a single archive file are gathered up to this size.
constexpr std::size_t kPendingLimit = 1 << 20;
constexpr std::uint16_t kVersionMadeByUnix = (kHostUnix << 8) | 30;

// Only a name that is UTF-8 says so: one in another code page (bytes from an old disk) is stored
// as its bytes, which readers that trust the flag would refuse or change.
bool NeedsUtf8Flag(std::string_view name) {
  // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
  // for ASCII.
  const bool ascii =
      std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return !ascii && platform::IsValidUtf8(name);
}

bool IsFolderName(const std::string& name) { return !name.empty() && name.back() == '/'; }

// Has to agree with Describe on what is encrypted: a folder, known by its trailing slash, stays
// plain even when a password is given.
bool UsesTraditionalCipher(const NewMember& member) {
  return member.password != nullptr && !IsFolderName(member.name) &&
         member.encryption == EncryptionMethod::kTraditional;
}

// Fills `m`, reset, with the member record of a new member, before its data is written. Its
// stored name and extra fields are lent from `nameBytes` and `extraBytes`, filled here.
void Describe(const NewMember& described, std::uint16_t method, std::uint64_t size, std::uint32_t crc,
              std::string& nameBytes, std::string& extraBytes, ZipMember& m) {
  const bool folder = IsFolderName(described.name);
  // Stored with its real characters (path_map.h); the name keeps the system's form.
  nameBytes.clear();
  platform::AppendArchiveName(nameBytes, described.name);
  // The bytes stay the caller's, so they must stay unchanged as long as the record is used.
  // BeginMember passes buffers of the writer, which are refilled when the next member begins.
  m.storedName.Lend(nameBytes);
  if (nameBytes != described.name) m.decodedName.Set(described.name);
  m.versionMadeBy = kVersionMadeByUnix;
  m.flags = NeedsUtf8Flag(nameBytes) ? kFlagUtf8 : 0;
  m.uncompressedSize = folder ? 0 : size;
  // The Unix mode fills the upper 16 bits; below it are the DOS folder bit 0x10 and the read-only
  // bit 1, set when the owner may not write. A file of mode 0100644 gives 0x81A40000, one of mode
  // 0100444 gives 0x81240001.
  m.externalAttributes =
      (described.unixMode << 16) | (folder ? 0x10 : 0) | ((described.unixMode & 0200) ? 0 : 1);
  m.timeSource = TimeSource::kNtfs;
  m.modifiedTime = described.modifiedTime;
  m.modifiedNanoseconds = described.modifiedNanoseconds;
  UnixToDosTime(described.modifiedTime, m.dosDate, m.dosTime);
  m.method = method;
  m.crc = crc;
  const bool encrypted = described.password != nullptr && !folder;
  const bool aes = encrypted && described.encryption == EncryptionMethod::kAes256;
  // An AES member shows the AES method in its headers; how the data was really packed travels in
  // the AES extra field added below.
  m.storedMethod = aes ? kMethodAes : method;
  if (encrypted) m.flags |= kFlagEncrypted;
  // AES is tested first, so an encrypted member that is also large still asks for the AES version.
  m.versionNeeded = aes                                  ? kVersionNeededAes
                    : m.uncompressedSize >= kZip64LocalFrom ? kVersionNeededZip64
                                                         : kVersionNeededDefault;
  extraBytes.clear();
  AppendTimeExtraFields(extraBytes, described.modifiedTime, described.modifiedNanoseconds);
  if (aes) {
    extraBytes += MemberCipher::AesExtra(method);
    m.aesVersion = kAesVendorVersion;
    m.aesStrength = kAesStrength256;
  }
  m.extraWithoutZip64.Lend(extraBytes);
}

}  // namespace

void NewMember::SetModified(const timespec& time) {
  modifiedTime = time.tv_sec;
  modifiedNanoseconds = static_cast<std::uint32_t>(time.tv_nsec);
}

bool ArchiveWriter::OpenFile(const std::string& posixTarget, bool movedLater) {
  toMemory_ = false;
  target_ = posixTarget;
  file_ = OpenArchiveOutput(posixTarget, movedLater);
  if (!file_) return false;
  // Its whole room at once: grown by doubling, every step copied what it held and gave its pages
  // back, a fault per page and a flush of every core's page table cache for each.
  pending_.reserve(kPendingLimit);
  return true;
}

bool ArchiveWriter::OpenSplit(const std::string& posixTarget, std::uint64_t volumeSize, VolumeNamer nameOf) {
  split_ = std::make_unique<VolumeOutput>();
  toMemory_ = false;
  // Kept until Finish, which hands it to the commit of the volumes.
  nameOf_ = std::move(nameOf);
  return split_->Open(posixTarget, volumeSize);
}

void ArchiveWriter::OpenMemory() {
  toMemory_ = true;
  memory_.clear();
}

bool ArchiveWriter::Write(const void* data, std::size_t size) {
  if (toMemory_) {
    memory_.append(static_cast<const char*>(data), size);
    return true;
  }
  if (split_) return split_->Write(data, size);
  // Flushing before the block is added keeps the buffer within its limit of 1048576 bytes: with
  // 1000000 pending, a block of 100000 first sends the old bytes out and then starts the buffer
  // anew.
  if (pending_.size() + size > kPendingLimit && !FlushPending()) return false;
  // Nothing is pending here: had there been even one byte, the sum would have passed the limit and
  // been flushed above. The direct write therefore keeps the order of the bytes.
  if (size >= kPendingLimit) return file_->Write(data, size) != 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  pending_.insert(pending_.end(), bytes, bytes + size);
  return true;
}

bool ArchiveWriter::FlushPending() {
  if (pending_.empty()) return true;
  const bool written = file_->Write(pending_.data(), pending_.size()) != 0;
  // Cleared on failure too, so the false returned here is the one sign that these bytes were not
  // written.
  pending_.clear();
  return written;
}

// Overwrites bytes already given to Write and does not move Position; EndMember uses it to
// complete a local header.
bool ArchiveWriter::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (toMemory_) {
    std::memcpy(memory_.data() + offset, data, size);
    return true;
  }
  if (split_) return split_->WriteAt(offset, data, size);
  const std::uint64_t flushed = file_->size();
  // The whole range is still in the buffer: with 1000 bytes flushed and 500 pending, 8 bytes at
  // offset 1100 go to pending_[100].
  if (offset >= flushed && offset - flushed + size <= pending_.size()) {
    std::memcpy(pending_.data() + (offset - flushed), data, size);
    return true;
  }
  // A range that starts in the file and ends in the buffer, such as 8 bytes at 996 with 1000
  // flushed, is first brought wholly into the file.
  if (offset + size > flushed && !FlushPending()) return false;
  return file_->WriteAt(offset, data, size) != 0;
}

std::uint64_t ArchiveWriter::Position() const {
  if (toMemory_) return memory_.size();
  // Pending bytes count as written, so offsets taken from here hold whether or not a flush has
  // happened.
  return split_ ? split_->Position() : file_->size() + pending_.size();
}

// For volumes this may move on to the next one, so callers read Position after it, not before. A
// single file or memory has no boundaries to respect.
bool ArchiveWriter::KeepTogether(std::size_t size) { return !split_ || split_->KeepTogether(size); }

std::uint32_t ArchiveWriter::DiskOf(std::uint64_t position) const {
  return split_ ? split_->DiskOf(position) : 0;
}

std::uint64_t ArchiveWriter::OffsetInDisk(std::uint64_t position) const {
  return split_ ? split_->OffsetInDisk(position) : position;
}

void ArchiveWriter::ExpectMembers(std::size_t count, std::size_t nameBytes) {
  // A header's fixed part and its time fields; names of more than one byte a character too.
  constexpr std::size_t kUsualHeaderBytes = kCentralHeaderSize + 64;
  // All central headers lie end to end in one buffer, with headerEnds_ marking where each stops.
  // The reserve is an estimate; a longer header just makes the buffer grow.
  centralHeaders_.reserve(centralHeaders_.size() + count * kUsualHeaderBytes + nameBytes);
  headerEnds_.reserve(headerEnds_.size() + count);
}

int ArchiveWriter::AddFromMemory(const NewMember& member, const std::uint8_t* data, std::uint64_t size) {
  PackedMember packed;
  const int level = IsFolderName(member.name) ? 0 : member.level;
  if (!PackMember(level, data, static_cast<std::size_t>(size), packed)) return kZipOutOfMemory;
  return AddPacked(member, packed);
}

int ArchiveWriter::AddPacked(const NewMember& member, const PackedMember& packed) {
  // Packing is already done, so the same CRC goes to the beginning and the end, and the check for
  // a changed file in EndMember cannot fail here.
  if (int result = BeginMember(member, packed.method, packed.uncompressedSize, packed.crc); result != kZipOk) {
    return result;
  }
  if (int result = AddPiece(packed.bytes.data(), packed.bytes.size()); result != kZipOk) return result;
  return EndMember(packed.crc, packed.uncompressedSize);
}

int ArchiveWriter::AddFromSource(const NewMember& member, const ByteSource& data, const WriteProgress& progress) {
  const std::uint64_t size = data.Size();
  const int level = IsFolderName(member.name) || size == 0 ? 0 : member.level;
  std::uint32_t crc = 0;
  if (UsesTraditionalCipher(member)) {
    // The traditional header's check byte is the CRC's top byte: one pass to learn it.
    if (!SourceCrc(data, size, crc)) return kZipCannotOpen;
  }
  const std::uint16_t method = level <= 0 ? kMethodStored : kMethodDeflated;
  // Except for the traditional cipher the CRC is still 0 here; EndMember supplies the one gathered
  // while packing.
  if (int result = BeginMember(member, method, size, crc); result != kZipOk) return result;
  std::uint32_t dataCrc = 0;
  std::vector<std::uint8_t> window;
  std::vector<PackedChunk> packed;
  const std::uint64_t chunks = ChunkCount(size);
  const std::uint64_t batch = ChunkBatchSize(data);
  for (std::uint64_t first = 0; first < chunks; first += batch) {
    // The last batch may be short: 10 chunks in batches of 4 are packed as 4, 4 and 2.
    const auto count = static_cast<std::size_t>(std::min(batch, chunks - first));
    if (!PackChunks(data, size, first, count, level, chunkHelpers_, window, packed)) return kZipCannotOpen;
    for (std::size_t k = 0; k < count; ++k) {
      const PackedChunk& chunk = packed[k];
      // Chunks carry separate CRCs, and joining them needs the length of the later part, so they
      // must be taken in file order.
      dataCrc = static_cast<std::uint32_t>(crc32_combine(dataCrc, chunk.crc, static_cast<z_off_t>(chunk.size)));
      if (int result = AddPiece(chunk.bytes.data(), chunk.bytes.size()); result != kZipOk) return result;
      // Percent of chunks written: after the third of 8 it reports 37. A nonzero answer stops
      // before EndMember, so the member gets no central header.
      if (progress && progress(static_cast<std::uint32_t>((first + k + 1) * 100 / chunks)) != 0) return kZipCancelled;
    }
  }
  return EndMember(dataCrc, size);
}

int ArchiveWriter::BeginMember(const NewMember& described, std::uint16_t method, std::uint64_t size,
                               std::uint32_t crc) {
  // The header's bytes keep their room for the next member.
  current_.member = ZipMember{};
  current_.dataStart = 0;
  ZipMember& m = current_.member;
  Describe(described, method, size, crc, currentName_, currentExtra_, m);
  BuildLocalHeader(m, current_.header);
  if (!KeepTogether(current_.header.bytes.size())) return kZipWriteFailed;
  // Taken after KeepTogether, which may have changed volume, and before the header goes out;
  // EndMember patches relative to it.
  m.localOffset = Position();
  if (!Write(current_.header.bytes.data(), current_.header.bytes.size())) return kZipWriteFailed;
  // The data starts right behind the local header, so the cipher's framing and trailer count
  // towards the compressed size.
  current_.dataStart = Position();
  // Drops the previous member's cipher; AddPiece and EndMember take a null cipher to mean plain
  // data.
  cipher_.reset();
  if ((m.flags & kFlagEncrypted) == 0) return kZipOk;
  cipher_ = std::make_unique<MemberCipher>();
  std::string framing;
  // The password can be dereferenced because Describe sets the encrypted flag only when there is
  // one.
  if (!cipher_->Start(described.encryption, *described.password, crc, framing)) return kZipCannotCreate;
  return Write(framing.data(), framing.size()) ? kZipOk : kZipWriteFailed;
}

int ArchiveWriter::AddPiece(const std::uint8_t* data, std::size_t size) {
  if (!cipher_) return Write(data, size) ? kZipOk : kZipWriteFailed;
  for (std::size_t at = 0; at < size; at += kChunk) {
    const std::size_t piece = std::min(kChunk, size - at);
    // The caller's data is const and the cipher works in place, so each piece is encrypted in a
    // copy.
    encrypted_.assign(data + at, data + at + piece);
    cipher_->Encrypt(encrypted_.data(), piece);
    if (!Write(encrypted_.data(), piece)) return kZipWriteFailed;
  }
  return kZipOk;
}

int ArchiveWriter::EndMember(std::uint32_t crc, std::uint64_t size) {
  ZipMember& m = current_.member;
  const bool traditional = cipher_ && m.storedMethod != kMethodAes;
  // The traditional header holding a check byte of the earlier CRC is already written, so a
  // different CRC cannot simply be patched in.
  if (traditional && crc != m.crc) return kZipCannotOpen;  // the file changed after its CRC was taken
  m.crc = crc;
  m.uncompressedSize = size;
  if (cipher_) {
    const std::string trailer = cipher_->Trailer();
    if (!Write(trailer.data(), trailer.size())) return kZipWriteFailed;
  }
  m.compressedSize = Position() - current_.dataStart;
  // A header without zip64 sizes has 32-bit fields, and kMax32 itself is the mark for a zip64
  // size, so that value no longer fits either.
  if (!current_.header.zip64Sizes && m.compressedSize >= kMax32) return kZipWriteFailed;
  // Patch offsets count from the start of the local header.
  for (const SizePatch& patch : SizePatches(m, current_.header)) {
    if (!WriteAt(m.localOffset + patch.offset, patch.bytes, patch.size)) return kZipWriteFailed;
  }
  KeepCentralHeader(m);
  return kZipOk;
}

void ArchiveWriter::KeepCentralHeader(const ZipMember& member) {
  // The directory wants a volume number and an offset within it, not the running position over all
  // volumes.
  AppendCentralHeader(centralHeaders_, member, DiskOf(member.localOffset), OffsetInDisk(member.localOffset));
  headerEnds_.push_back(centralHeaders_.size());
}

// Copies local header, data and whatever follows up to nextBoundary byte for byte, with no
// unpacking or password. In the directory just the offset changes.
int ArchiveWriter::CopyMember(const ByteSource& archive, const ZipMember& member) {
  ZipMember written = member;
  // The local header must stay on one volume; the rest may run on.
  std::uint8_t header[kLocalHeaderSize];
  if (!archive.ReadAt(member.localOffset, header, sizeof header)) return kZipUnexpectedEnd;
  // Bytes 26 and 28 of a local header hold the lengths of the name and the extra field, which
  // follow the fixed part.
  if (!KeepTogether(kLocalHeaderSize + Get16(header + 26) + Get16(header + 28))) return kZipWriteFailed;
  written.localOffset = Position();
  std::vector<std::uint8_t> buffer(kChunk);
  for (std::uint64_t at = member.localOffset; at < member.nextBoundary;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, member.nextBoundary - at));
    if (!archive.ReadAt(at, buffer.data(), n)) return kZipUnexpectedEnd;
    if (!Write(buffer.data(), n)) return kZipWriteFailed;
    at += n;
  }
  KeepCentralHeader(written);
  return kZipOk;
}

int ArchiveWriter::Finish(const std::string& comment) {
  // Central headers are not cut between volumes; the directory may begin on a fresh one.
  std::uint64_t directoryStart = 0;
  std::uint64_t entriesOnLastDisk = 0;
  // The step moves begin to the end of the header just written: ends of 80 and 170 give sizes of
  // 80 and 90.
  for (std::size_t i = 0, begin = 0; i < headerEnds_.size(); begin = headerEnds_[i++]) {
    const std::size_t size = headerEnds_[i] - begin;
    const std::uint32_t diskBefore = DiskOf(Position());
    if (!KeepTogether(size)) return kZipWriteFailed;
    if (i == 0) directoryStart = Position();
    // The end record wants the number of entries on its own volume, so a change of volume restarts
    // the count.
    if (DiskOf(Position()) != diskBefore) entriesOnLastDisk = 0;
    if (!Write(centralHeaders_.data() + begin, size)) return kZipWriteFailed;
    ++entriesOnLastDisk;
  }
  if (headerEnds_.empty()) directoryStart = Position();
  const std::uint64_t count = headerEnds_.size();
  const std::uint64_t directorySize = Position() - directoryStart;
  const std::uint32_t directoryDisk = DiskOf(directoryStart);
  const std::uint64_t directoryOffset = OffsetInDisk(directoryStart);
  const std::string cutComment = comment.substr(0, kMaxCommentSize);
  // A field filled with ones refers the reader to the zip64 record, so a count or size equal to
  // the maximum needs that record as well.
  const bool zip64End = count >= kMax16 || directoryOffset >= kMax32 || directorySize >= kMax32;
  const std::size_t endSize = (zip64End ? kZip64EndSize + kZip64LocatorSize : 0) + kEndOfDirectorySize +
                              cutComment.size();
  const std::uint32_t diskBefore = DiskOf(Position());
  if (!KeepTogether(endSize)) return kZipWriteFailed;
  // When the end records move to a new volume by themselves, no entry lies beside them and the
  // count is 0.
  if (DiskOf(Position()) != diskBefore) entriesOnLastDisk = 0;
  const std::uint32_t lastDisk = DiskOf(Position());
  std::string end;
  if (zip64End) {
    const std::uint64_t recordOffset = OffsetInDisk(Position());
    Put32(end, kZip64EndSignature);
    // The record's size field leaves out its own 8 bytes and the 4 of the signature before it.
    Put64(end, kZip64EndSize - 12);
    Put16(end, kVersionMadeByUnix);
    Put16(end, kVersionNeededZip64);
    Put32(end, lastDisk);
    Put32(end, directoryDisk);
    Put64(end, entriesOnLastDisk);
    Put64(end, count);
    Put64(end, directorySize);
    Put64(end, directoryOffset);
    Put32(end, kZip64LocatorSignature);
    Put32(end, lastDisk);
    Put64(end, recordOffset);
    // Volumes are numbered from 0, so their total is one more than the last number.
    Put32(end, lastDisk + 1);
  }
  Put32(end, kEndOfDirectorySignature);
  Put16(end, static_cast<std::uint16_t>(std::min<std::uint32_t>(lastDisk, kMax16)));
  Put16(end, static_cast<std::uint16_t>(std::min<std::uint32_t>(directoryDisk, kMax16)));
  Put16(end, zip64End ? kMax16 : static_cast<std::uint16_t>(entriesOnLastDisk));
  Put16(end, zip64End ? kMax16 : static_cast<std::uint16_t>(count));
  Put32(end, zip64End ? kMax32 : static_cast<std::uint32_t>(directorySize));
  Put32(end, zip64End ? kMax32 : static_cast<std::uint32_t>(directoryOffset));
  Put16(end, static_cast<std::uint16_t>(cutComment.size()));
  end += cutComment;
  if (!Write(end.data(), end.size())) return kZipWriteFailed;
  if (toMemory_) return kZipOk;
  if (split_) {
    if (!split_->Commit(nameOf_, writtenPaths_)) return kZipWriteFailed;
    return kZipOk;
  }
  // The thread below reads the directory from the file, so the buffered tail must be there first.
  if (!FlushPending()) return kZipWriteFailed;
  // The commit's flush mostly waits for the disk: meanwhile a thread reads the directory back
  // from the file, which the caller would otherwise read right after.
  std::thread reader;
  int openError = 0;
  std::unique_ptr<FileSource> written;
  // Opened through the writer's own descriptor, not the temporary's name, which another process
  // could have made stand for another file meanwhile: the bytes read back are the ones written.
  if (readDirectoryBack_) written = FileSource::Open("/proc/self/fd/" + std::to_string(file_->fd()), openError);
  if (written) {
    try {
      // The thread owns its source and shares the two result fields with this object; they are not
      // touched here until it has been joined.
      reader = std::thread([this, file = std::move(written)]() mutable { ReadBackDirectory(std::move(file)); });
    } catch (const std::system_error&) {
      // Not read back: the caller reads the directory from the archive itself.
    }
  }
  const bool committed = CommitArchiveOutput(*file_);
  // Joined before any return, as destroying a joinable thread ends the program.
  if (reader.joinable()) reader.join();
  if (!committed) {
    // What was read back describes a file that did not become the archive, so it is dropped.
    writtenDirectory_.reset();
    writtenFile_.reset();
    return kZipWriteFailed;
  }
  writtenPaths_ = {target_};
  return kZipOk;
}

void ArchiveWriter::ReadBackDirectory(std::unique_ptr<FileSource> file) noexcept {
  try {
    // Read as an opening of a plain archive reads it (directory_cache.h).
    std::uint32_t volumes = 0;
    if (ReadVolumeCount(*file, volumes) != kUnzipOk || volumes != 1) return;
    auto directory = std::make_shared<CentralDirectory>();
    if (ReadCentralDirectory(*file, *directory) != kUnzipOk) return;
    // The results are set after all checks have passed, so an early return leaves both fields as
    // they were.
    writtenDirectory_ = std::move(directory);
    writtenFile_ = std::move(file);
  } catch (const std::bad_alloc&) {
    // Not read back: the caller reads the directory from the archive itself.
  }
}

}  // namespace zipengine
