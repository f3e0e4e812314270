#include "zipengine/archive_writer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "zipengine/aes_cipher.h"
#include "zipengine/dos_time.h"
#include "zipengine/result_codes.h"
#include "zipengine/traditional_cipher.h"
#include "zipengine/zip_format.h"

namespace zipengine {

using namespace format;

namespace {

constexpr std::size_t kChunk = 256 * 1024;
// Members from this size on get ZIP64 sizes in their local header, as their final sizes may
// not fit 32 bits.
constexpr std::uint64_t kZip64LocalFrom = 0xFFFF0000ull;
constexpr std::uint16_t kVersionMadeByUnix = (kHostUnix << 8) | 30;
constexpr std::uint16_t kAesVendorVersion = 1;  // AE-1: the CRC is kept as well
constexpr std::size_t kAesSaltSize256 = 16;

int ZlibLevel(int level) { return std::clamp(level, 1, 9); }

bool NeedsUtf8Flag(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::string ExtendedTimeExtra(std::int64_t modifiedTime) {
  std::string extra;
  Put16(extra, kExtraExtendedTime);
  Put16(extra, 5);
  extra.push_back(1);  // modification time present
  Put32(extra, static_cast<std::uint32_t>(modifiedTime));
  return extra;
}

std::string AesExtra(std::uint16_t method) {
  std::string extra;
  Put16(extra, kExtraAes);
  Put16(extra, 7);
  Put16(extra, kAesVendorVersion);
  extra += "AE";
  extra.push_back(static_cast<char>(kAesStrength256));
  Put16(extra, method);
  return extra;
}

// Encrypts what the member writes, with the framing its cipher needs.
struct Encryptor {
  std::unique_ptr<TraditionalCipher> traditional;
  std::unique_ptr<AesCipher> aes;
  void Encrypt(std::uint8_t* data, std::size_t size) {
    if (traditional) traditional->Encrypt(data, size);
    if (aes) aes->Encrypt(data, size);
  }
};

std::uint32_t SourceCrc(const ByteSource& file, std::vector<std::uint8_t>& buffer, bool& ok) {
  std::uint32_t crc = 0;
  ok = true;
  for (std::uint64_t at = 0; at < file.Size();) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, file.Size() - at));
    if (!file.ReadAt(at, buffer.data(), n)) {
      ok = false;
      return 0;
    }
    crc = libdeflate_crc32(crc, buffer.data(), n);
    at += n;
  }
  return crc;
}

}  // namespace

bool ArchiveWriter::OpenFile(const std::string& posixTarget) {
  file_ = std::make_unique<OutputFile>();
  toMemory_ = false;
  target_ = posixTarget;
  return file_->Open(posixTarget);
}

bool ArchiveWriter::OpenSplit(const std::string& posixTarget, std::uint64_t volumeSize, VolumeNamer nameOf) {
  split_ = std::make_unique<VolumeOutput>();
  toMemory_ = false;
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
  return split_ ? split_->Write(data, size) : file_->Write(data, size);
}

bool ArchiveWriter::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (toMemory_) {
    std::memcpy(memory_.data() + offset, data, size);
    return true;
  }
  return split_ ? split_->WriteAt(offset, data, size) : file_->WriteAt(offset, data, size);
}

std::uint64_t ArchiveWriter::Position() const {
  if (toMemory_) return memory_.size();
  return split_ ? split_->Position() : file_->Position();
}

bool ArchiveWriter::KeepTogether(std::size_t size) { return !split_ || split_->KeepTogether(size); }

std::uint32_t ArchiveWriter::DiskOf(std::uint64_t position) const {
  return split_ ? split_->DiskOf(position) : 0;
}

std::uint64_t ArchiveWriter::OffsetInDisk(std::uint64_t position) const {
  return split_ ? split_->OffsetInDisk(position) : position;
}

int ArchiveWriter::WriteFailure() const { return errno == ENOSPC ? kZipWriteFailed : kZipCannotCreate; }

int ArchiveWriter::AddFromMemory(const NewMember& member, const std::uint8_t* data, std::uint64_t size) {
  PackedMember packed;
  const bool folder = !member.name.empty() && member.name.back() == '/';
  if (!PackMember(folder ? 0 : member.level, std::vector<std::uint8_t>(data, data + size), packed)) {
    return kZipOutOfMemory;
  }
  return WriteMember(member, nullptr, &packed, nullptr);
}

int ArchiveWriter::AddPacked(const NewMember& member, const PackedMember& packed) {
  return WriteMember(member, nullptr, &packed, nullptr);
}

int ArchiveWriter::AddFromSource(const NewMember& member, const ByteSource& data,
                                 const WriteProgress& progress) {
  return WriteMember(member, &data, nullptr, progress);
}

int ArchiveWriter::WriteMember(const NewMember& described, const ByteSource* file, const PackedMember* packed,
                               const WriteProgress& progress) {
  const std::uint64_t size = packed ? packed->uncompressedSize : file->Size();
  Written written;
  ZipMember& m = written.member;
  const bool folder = !described.name.empty() && described.name.back() == '/';
  m.name = described.name;
  m.versionMadeBy = kVersionMadeByUnix;
  m.flags = NeedsUtf8Flag(described.name) ? kFlagUtf8 : 0;
  m.uncompressedSize = folder ? 0 : size;
  m.externalAttributes = (described.unixMode << 16) | (folder ? 0x10 : 0) | ((described.unixMode & 0200) ? 0 : 1);
  m.hasModifiedTime = true;
  m.modifiedTime = described.modifiedTime;
  UnixToDosTime(described.modifiedTime, m.dosDate, m.dosTime);
  m.method = packed ? packed->method
                    : (described.level <= 0 || folder || size == 0) ? kMethodStored : kMethodDeflated;
  const bool encrypted = described.password != nullptr && !folder;
  const bool aes = encrypted && described.encryption == EncryptionMethod::kAes256;
  written.zip64Local = m.uncompressedSize >= kZip64LocalFrom;
  std::vector<std::uint8_t> buffer(kChunk);

  // Packed members were compressed before their header is written, so that data deflate
  // cannot shrink is stored instead.
  if (packed != nullptr) {
    m.crc = packed->crc;
  } else if (encrypted && !aes) {
    // The traditional header's check byte is the CRC's top byte: one pass to learn it.
    bool ok = false;
    m.crc = SourceCrc(*file, buffer, ok);
    if (!ok) return kZipCannotOpen;
  }
  m.storedMethod = aes ? kMethodAes : m.method;
  if (encrypted) m.flags |= kFlagEncrypted;
  m.versionNeeded = aes ? kVersionNeededAes : written.zip64Local ? kVersionNeededZip64 : kVersionNeededDefault;
  m.extraWithoutZip64 = ExtendedTimeExtra(described.modifiedTime);
  if (aes) {
    m.extraWithoutZip64 += AesExtra(m.method);
    m.aesVersion = kAesVendorVersion;
    m.aesStrength = kAesStrength256;
  }

  m.localOffset = Position();
  std::string header;
  Put32(header, kLocalHeaderSignature);
  Put16(header, m.versionNeeded);
  Put16(header, m.flags);
  Put16(header, m.storedMethod);
  Put16(header, m.dosTime);
  Put16(header, m.dosDate);
  Put32(header, m.crc);
  Put32(header, written.zip64Local ? kMax32 : 0);
  Put32(header, written.zip64Local ? kMax32 : 0);
  Put16(header, static_cast<std::uint16_t>(m.name.size()));
  Put16(header, static_cast<std::uint16_t>((written.zip64Local ? 20 : 0) + m.extraWithoutZip64.size()));
  header += m.name;
  const std::size_t zip64At = header.size();
  if (written.zip64Local) {
    Put16(header, kExtraZip64);
    Put16(header, 16);
    Put64(header, 0);
    Put64(header, 0);
  }
  header += m.extraWithoutZip64;
  if (!KeepTogether(header.size())) return WriteFailure();
  m.localOffset = Position();
  if (!Write(header.data(), header.size())) return WriteFailure();
  const std::uint64_t dataStart = Position();

  Encryptor encryptor;
  if (aes) {
    std::uint8_t salt[kAesSaltSize256];
    if (!RandomBytes(salt, sizeof salt)) return kZipCannotCreate;
    encryptor.aes = AesCipher::Create(*described.password, salt, kAesStrength256);
    if (!encryptor.aes) return kZipOutOfMemory;
    if (!Write(salt, sizeof salt) || !Write(encryptor.aes->Verifier(), kAesVerifierSize)) {
      return WriteFailure();
    }
  } else if (encrypted) {
    std::uint8_t head[kTraditionalHeaderSize];
    if (!RandomBytes(head, sizeof head)) return kZipCannotCreate;
    head[10] = static_cast<std::uint8_t>(m.crc >> 16);
    head[11] = static_cast<std::uint8_t>(m.crc >> 24);
    encryptor.traditional = std::make_unique<TraditionalCipher>(*described.password);
    encryptor.traditional->Encrypt(head, sizeof head);
    if (!Write(head, sizeof head)) return WriteFailure();
  }
  auto emit = [&](const std::uint8_t* bytes, std::size_t n) {
    if (!encryptor.traditional && !encryptor.aes) return Write(bytes, n);
    for (std::size_t at = 0; at < n; at += kChunk) {
      const std::size_t piece = std::min(kChunk, n - at);
      std::vector<std::uint8_t> copy(bytes + at, bytes + at + piece);
      encryptor.Encrypt(copy.data(), piece);
      if (!Write(copy.data(), piece)) return false;
    }
    return true;
  };

  if (packed != nullptr) {
    if (!emit(packed->bytes.data(), packed->bytes.size())) return WriteFailure();
  } else if (!folder) {
    z_stream stream{};
    const bool deflated = m.method == kMethodDeflated;
    if (deflated && deflateInit2(&stream, ZlibLevel(described.level), Z_DEFLATED, -MAX_WBITS, 8,
                                 Z_DEFAULT_STRATEGY) != Z_OK) {
      return kZipOutOfMemory;
    }
    std::vector<std::uint8_t> out(kChunk + 1024);
    std::uint32_t crc = 0;
    int result = kZipOk;
    for (std::uint64_t at = 0; result == kZipOk && (at < size || (deflated && at == size));) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - at));
      if (n > 0 && !file->ReadAt(at, buffer.data(), n)) {
        result = kZipCannotOpen;
        break;
      }
      crc = libdeflate_crc32(crc, buffer.data(), n);
      at += n;
      if (!deflated) {
        if (!emit(buffer.data(), n)) result = WriteFailure();
      } else {
        const int flush = at == size ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = buffer.data();
        stream.avail_in = static_cast<uInt>(n);
        int z = Z_OK;
        do {
          stream.next_out = out.data();
          stream.avail_out = static_cast<uInt>(out.size());
          z = deflate(&stream, flush);
          if (!emit(out.data(), out.size() - stream.avail_out)) {
            result = WriteFailure();
            break;
          }
        } while (stream.avail_out == 0 || (flush == Z_FINISH && z != Z_STREAM_END));
        if (flush == Z_FINISH) {
          if (progress && progress(100) != 0) result = kZipCancelled;
          break;
        }
      }
      if (result == kZipOk && progress && size > 0 &&
          progress(static_cast<std::uint32_t>(at * 100 / size)) != 0) {
        result = kZipCancelled;
      }
    }
    if (deflated) deflateEnd(&stream);
    if (result != kZipOk) return result;
    if (encrypted && !aes && crc != m.crc) return kZipCannotOpen;  // the file changed meanwhile
    m.crc = crc;
  }
  if (encryptor.aes) {
    std::uint8_t code[kAesAuthCodeSize];
    encryptor.aes->AuthCode(code);
    if (!Write(code, sizeof code)) return WriteFailure();
  }
  m.compressedSize = Position() - dataStart;
  if (!written.zip64Local && m.compressedSize >= kMax32) return kZipWriteFailed;

  std::string patch;
  Put32(patch, m.crc);
  if (!written.zip64Local) {
    Put32(patch, static_cast<std::uint32_t>(m.compressedSize));
    Put32(patch, static_cast<std::uint32_t>(m.uncompressedSize));
  }
  if (!WriteAt(m.localOffset + 14, patch.data(), patch.size())) return WriteFailure();
  if (written.zip64Local) {
    std::string sizes;
    Put64(sizes, m.uncompressedSize);
    Put64(sizes, m.compressedSize);
    if (!WriteAt(m.localOffset + zip64At + 4, sizes.data(), sizes.size())) return WriteFailure();
  }
  written_.push_back(std::move(written));
  return kZipOk;
}

int ArchiveWriter::CopyMember(const ByteSource& archive, const ZipMember& member) {
  Written written;
  written.member = member;
  // The local header must stay on one volume; the rest may run on.
  std::uint8_t header[kLocalHeaderSize];
  if (!archive.ReadAt(member.localOffset, header, sizeof header)) return kZipUnexpectedEnd;
  if (!KeepTogether(kLocalHeaderSize + Get16(header + 26) + Get16(header + 28))) return WriteFailure();
  written.member.localOffset = Position();
  std::vector<std::uint8_t> buffer(kChunk);
  for (std::uint64_t at = member.localOffset; at < member.nextBoundary;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, member.nextBoundary - at));
    if (!archive.ReadAt(at, buffer.data(), n)) return kZipUnexpectedEnd;
    if (!Write(buffer.data(), n)) return WriteFailure();
    at += n;
  }
  written_.push_back(std::move(written));
  return kZipOk;
}

namespace {

std::string CentralHeader(const ZipMember& m, std::uint32_t disk, std::uint64_t offset) {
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
  std::string header;
  Put32(header, kCentralHeaderSignature);
  Put16(header, m.versionMadeBy);
  Put16(header, zip64.empty() ? m.versionNeeded : std::max(m.versionNeeded, kVersionNeededZip64));
  Put16(header, m.flags);
  Put16(header, m.storedMethod);
  Put16(header, m.dosTime);
  Put16(header, m.dosDate);
  Put32(header, m.crc);
  Put32(header, bigCompressed ? kMax32 : static_cast<std::uint32_t>(m.compressedSize));
  Put32(header, bigUncompressed ? kMax32 : static_cast<std::uint32_t>(m.uncompressedSize));
  Put16(header, static_cast<std::uint16_t>(m.name.size()));
  Put16(header, static_cast<std::uint16_t>(zip64.size() + m.extraWithoutZip64.size()));
  Put16(header, static_cast<std::uint16_t>(m.comment.size()));
  Put16(header, static_cast<std::uint16_t>(disk));
  Put16(header, m.internalAttributes);
  Put32(header, m.externalAttributes);
  Put32(header, bigOffset ? kMax32 : static_cast<std::uint32_t>(offset));
  header += m.name;
  header += zip64;
  header += m.extraWithoutZip64;
  header += m.comment;
  return header;
}

}  // namespace

int ArchiveWriter::Finish(const std::string& comment) {
  // Central headers are not cut between volumes; the directory may begin on a fresh one.
  std::uint64_t directoryStart = 0;
  std::uint64_t entriesOnLastDisk = 0;
  for (std::size_t i = 0; i < written_.size(); ++i) {
    const ZipMember& m = written_[i].member;
    const std::string header = CentralHeader(m, DiskOf(m.localOffset), OffsetInDisk(m.localOffset));
    const std::uint32_t diskBefore = DiskOf(Position());
    if (!KeepTogether(header.size())) return WriteFailure();
    if (i == 0) directoryStart = Position();
    if (DiskOf(Position()) != diskBefore) entriesOnLastDisk = 0;
    if (!Write(header.data(), header.size())) return WriteFailure();
    ++entriesOnLastDisk;
  }
  if (written_.empty()) directoryStart = Position();
  const std::uint64_t count = written_.size();
  const std::uint64_t directorySize = Position() - directoryStart;
  const std::uint32_t directoryDisk = DiskOf(directoryStart);
  const std::uint64_t directoryOffset = OffsetInDisk(directoryStart);
  const std::string cutComment = comment.substr(0, kMaxCommentSize);
  const bool zip64End = count >= kMax16 || directoryOffset >= kMax32 || directorySize >= kMax32;
  const std::size_t endSize = (zip64End ? kZip64EndSize + kZip64LocatorSize : 0) + kEndOfDirectorySize +
                              cutComment.size();
  const std::uint32_t diskBefore = DiskOf(Position());
  if (!KeepTogether(endSize)) return WriteFailure();
  if (DiskOf(Position()) != diskBefore) entriesOnLastDisk = 0;
  const std::uint32_t lastDisk = DiskOf(Position());
  std::string end;
  if (zip64End) {
    const std::uint64_t recordOffset = OffsetInDisk(Position());
    Put32(end, kZip64EndSignature);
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
  if (!Write(end.data(), end.size())) return WriteFailure();
  if (toMemory_) return kZipOk;
  if (split_) {
    if (!split_->Commit(nameOf_, writtenPaths_)) return WriteFailure();
    return kZipOk;
  }
  if (!file_->Commit(0644, -1)) return WriteFailure();
  writtenPaths_ = {target_};
  return kZipOk;
}

}  // namespace zipengine
