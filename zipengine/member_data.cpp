#include "zipengine/member_data.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "zipengine/aes_cipher.h"
#include "zipengine/result_codes.h"
#include "zipengine/traditional_cipher.h"
#include "zipengine/zip_format.h"

namespace zipengine {
namespace {

using namespace format;

// Members up to this size are decompressed in one piece with libdeflate. Larger ones go through
// zlib in pieces, whose buffers stay in the cache from the read to the write: a member in one
// piece crossed memory three times and was slower for it, and several threads reading members
// side by side held as many large buffers.
constexpr std::uint64_t kWholeMemberLimit = 8ull << 20;
// Deflate cannot expand data by more than about 1032 to 1; a larger declared size is a lie.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::size_t kChunk = 256 * 1024;
constexpr std::uint64_t kReadAheadLimit = 64 * 1024;
// How much of the archive is read at once for the small members that follow one another: an
// archive of many small or empty members costs one read for many of them, not one each.
constexpr std::uint64_t kReadAheadSize = 1 << 20;
// The most memory the blocks read ahead may take while members handed on keep them; past it, a
// small member is read where it is unpacked instead. Members far apart each keep a block of their
// own, which may be much larger than they are.
constexpr std::size_t kMostReadAheadKept = 128u << 20;

struct Decryptor {
  std::unique_ptr<TraditionalCipher> traditional;
  std::unique_ptr<AesCipher> aes;
  void Decrypt(std::uint8_t* data, std::size_t size) {
    if (traditional) traditional->Decrypt(data, size);
    if (aes) aes->Decrypt(data, size);
  }
};

struct MemberPlace {
  std::uint64_t payloadOffset = 0;  // first byte of the compressed data
  std::uint64_t payloadSize = 0;    // compressed data without encryption header and trailer
};

// The local header and the name it holds, in one read where the name is as long as the
// directory's: `name` views its bytes. False when they cannot be read.
bool ReadLocalHeader(const ByteSource& source, const ZipMember& member, std::vector<std::uint8_t>& bytes,
                     std::string_view& name) {
  const std::size_t expected = member.storedName.size();
  bytes.resize(kLocalHeaderSize + expected);
  const bool whole = source.ReadAt(member.localOffset, bytes.data(), bytes.size());
  if (!whole && !source.ReadAt(member.localOffset, bytes.data(), kLocalHeaderSize)) return false;
  const std::size_t length = Get16(bytes.data() + 26);
  if (!whole || length != expected) {
    bytes.resize(kLocalHeaderSize + length);
    if (!source.ReadAt(member.localOffset + kLocalHeaderSize, bytes.data() + kLocalHeaderSize, length)) return false;
  }
  name = std::string_view(reinterpret_cast<const char*>(bytes.data() + kLocalHeaderSize), length);
  return true;
}

// The data lies behind the local header, which must name the member as the directory does: a
// directory whose name was changed by damage would give one member's bytes another's name.
int LocateData(const ByteSource& source, const ZipMember& member, std::uint64_t& dataOffset) {
  thread_local std::vector<std::uint8_t> bytes;
  std::string_view name;
  if (!ReadLocalHeader(source, member, bytes, name)) return kUnzipUnexpectedEnd;
  const std::uint8_t* header = bytes.data();
  if (Get32(header) != kLocalHeaderSignature || name != member.storedName.View()) return kUnzipBadStructure;
  dataOffset = member.localOffset + kLocalHeaderSize + Get16(header + 26) + Get16(header + 28);
  if (dataOffset > member.nextBoundary || member.compressedSize > member.nextBoundary - dataOffset) {
    return kUnzipBadStructure;
  }
  return kUnzipOk;
}

// Sets up decryption and checks the code; `place` gets the payload without cipher framing.
int OpenCipher(const ByteSource& source, const ZipMember& member, const std::string* password,
               std::uint64_t dataOffset, Decryptor& decryptor, MemberPlace& place) {
  place.payloadOffset = dataOffset;
  place.payloadSize = member.compressedSize;
  if (!member.IsEncrypted()) return kUnzipOk;
  if ((member.flags & kFlagStrongEncryption) != 0) return kUnzipUnsupportedMethod;
  if (password == nullptr) return kUnzipEncryptedSkipped;
  if (member.storedMethod == kMethodAes) {
    const std::size_t saltSize = AesSaltSize(member.aesStrength);
    if (saltSize == 0) return kUnzipUnsupportedMethod;
    const std::uint64_t framing = saltSize + kAesVerifierSize + kAesAuthCodeSize;
    if (member.compressedSize < framing) return kUnzipBadStructure;
    std::uint8_t head[16 + kAesVerifierSize];
    if (!source.ReadAt(dataOffset, head, saltSize + kAesVerifierSize)) return kUnzipUnexpectedEnd;
    decryptor.aes = AesCipher::Create(*password, head, member.aesStrength);
    if (!decryptor.aes) return kUnzipOutOfMemory;
    if (std::memcmp(decryptor.aes->Verifier(), head + saltSize, kAesVerifierSize) != 0) {
      return kUnzipWrongCode;
    }
    place.payloadOffset = dataOffset + saltSize + kAesVerifierSize;
    place.payloadSize = member.compressedSize - framing;
    return kUnzipOk;
  }
  if (member.compressedSize < kTraditionalHeaderSize) return kUnzipBadStructure;
  std::uint8_t head[kTraditionalHeaderSize];
  if (!source.ReadAt(dataOffset, head, sizeof head)) return kUnzipUnexpectedEnd;
  decryptor.traditional = std::make_unique<TraditionalCipher>(*password);
  decryptor.traditional->Decrypt(head, sizeof head);
  const std::uint8_t check = (member.flags & kFlagDataDescriptor) != 0
                                 ? static_cast<std::uint8_t>(member.dosTime >> 8)
                                 : static_cast<std::uint8_t>(member.crc >> 24);
  if (head[kTraditionalHeaderSize - 1] != check) return kUnzipWrongCode;
  place.payloadOffset = dataOffset + kTraditionalHeaderSize;
  place.payloadSize = member.compressedSize - kTraditionalHeaderSize;
  return kUnzipOk;
}

int CheckAuthCode(const ByteSource& source, const MemberPlace& place, Decryptor& decryptor) {
  if (!decryptor.aes) return kUnzipOk;
  std::uint8_t stored[kAesAuthCodeSize];
  std::uint8_t computed[kAesAuthCodeSize];
  if (!source.ReadAt(place.payloadOffset + place.payloadSize, stored, sizeof stored)) {
    return kUnzipUnexpectedEnd;
  }
  decryptor.aes->AuthCode(computed);
  return std::memcmp(stored, computed, sizeof stored) == 0 ? kUnzipOk : kUnzipBadCrc;
}

bool CrcIsStored(const ZipMember& member) {
  // AE-2 members carry no CRC; their authentication code protects the data instead.
  return !(member.storedMethod == kMethodAes && member.aesVersion == 2);
}

int ReadWhole(const ByteSource& source, const ZipMember& member, const MemberPlace& place,
              Decryptor& decryptor, const DataSink& sink, ReadBuffers& buffers) {
  const std::size_t packedSize = static_cast<std::size_t>(place.payloadSize);
  const std::size_t plainSize = static_cast<std::size_t>(member.uncompressedSize);
  std::uint8_t* packed = buffers.packed.Room(packedSize);
  if (!source.ReadAt(place.payloadOffset, packed, packedSize)) return kUnzipUnexpectedEnd;
  decryptor.Decrypt(packed, packedSize);
  if (int result = CheckAuthCode(source, place, decryptor); result != kUnzipOk) return result;
  const std::uint8_t* data = packed;
  if (member.method == kMethodDeflated) {
    std::uint8_t* plain = buffers.plain.Room(plainSize);
    if (!buffers.decompressor) buffers.decompressor.reset(libdeflate_alloc_decompressor());
    if (!buffers.decompressor) return kUnzipOutOfMemory;
    std::size_t actualIn = 0;
    std::size_t actualOut = 0;
    const libdeflate_result r = libdeflate_deflate_decompress_ex(buffers.decompressor.get(), packed, packedSize, plain,
                                                                 plainSize, &actualIn, &actualOut);
    if (r != LIBDEFLATE_SUCCESS || actualOut != plainSize) return kUnzipBadStructure;
    data = plain;
  }
  if (CrcIsStored(member) &&
      libdeflate_crc32(0, data, static_cast<std::size_t>(member.uncompressedSize)) != member.crc) {
    return kUnzipBadCrc;
  }
  return sink(data, static_cast<std::size_t>(member.uncompressedSize));
}

// The chunks go through the call's kept buffers, no larger than the member needs: a member costs
// no memory of its own, and an empty one none at all.
int ReadStreaming(const ByteSource& source, const ZipMember& member, const MemberPlace& place,
                  Decryptor& decryptor, const DataSink& sink, ReadBuffers& buffers) {
  const bool deflated = member.method == kMethodDeflated;
  std::uint64_t remaining = place.payloadSize;
  z_stream stream{};
  if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) return kUnzipOutOfMemory;
  std::unique_ptr<z_stream, void (*)(z_stream*)> guard(&stream, [](z_stream* s) { inflateEnd(s); });
  if (!deflated) guard.release();
  const std::size_t inChunk = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kChunk));
  std::uint8_t* const in = remaining > 0 ? buffers.packed.Room(inChunk) : nullptr;
  std::uint8_t* const out = remaining > 0 && deflated ? buffers.plain.Room(kChunk) : nullptr;
  std::uint64_t produced = 0;
  std::uint32_t crc = 0;
  bool ended = !deflated;
  auto deliver = [&](const std::uint8_t* data, std::size_t size) -> int {
    produced += size;
    if (produced > member.uncompressedSize) return kUnzipBadStructure;
    crc = libdeflate_crc32(crc, data, size);
    return sink(data, size);
  };
  while (remaining > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, inChunk));
    if (!source.ReadAt(place.payloadOffset + (place.payloadSize - remaining), in, n)) {
      return kUnzipUnexpectedEnd;
    }
    remaining -= n;
    decryptor.Decrypt(in, n);
    if (!deflated) {
      if (int result = deliver(in, n); result != kUnzipOk) return result;
      continue;
    }
    if (ended) return kUnzipBadStructure;  // bytes behind the end of the deflate stream
    stream.next_in = in;
    stream.avail_in = static_cast<uInt>(n);
    for (;;) {
      stream.next_out = out;
      stream.avail_out = static_cast<uInt>(kChunk);
      const int z = inflate(&stream, Z_NO_FLUSH);
      if (z != Z_OK && z != Z_STREAM_END && z != Z_BUF_ERROR) return kUnzipBadStructure;
      const std::size_t got = kChunk - stream.avail_out;
      if (int result = deliver(out, got); result != kUnzipOk) return result;
      if (z == Z_STREAM_END) {
        ended = true;
        if (stream.avail_in != 0) return kUnzipBadStructure;
        break;
      }
      // More output may wait only while the output buffer was filled completely.
      if (stream.avail_out != 0 || z == Z_BUF_ERROR) break;
    }
  }
  if (!ended || produced != member.uncompressedSize) return kUnzipBadStructure;
  if (int result = CheckAuthCode(source, place, decryptor); result != kUnzipOk) return result;
  if (CrcIsStored(member) && crc != member.crc) return kUnzipBadCrc;
  return kUnzipOk;
}

}  // namespace

std::uint8_t* SharedBuffer::Room(std::size_t size) {
  // Blocks are let go in about the order they were shared: the one after the last used is the
  // likeliest to be free.
  const std::size_t count = blocks_.size();
  std::size_t found = count;
  for (std::size_t i = 0; i < count && found == count; ++i) {
    const std::size_t at = (current_ + 1 + i) % count;
    if (blocks_[at].bytes.use_count() == 1) found = at;
  }
  if (found == count) blocks_.emplace_back();
  current_ = found;
  Block& block = blocks_[found];
  if (block.size < size) {
    made_ += size - block.size;
    block.bytes = std::make_shared_for_overwrite<std::uint8_t[]>(size);
    block.size = size;
  }
  return block.bytes.get();
}

void ReadBuffers::FreeDecompressor::operator()(libdeflate_decompressor* decompressor) const {
  libdeflate_free_decompressor(decompressor);
}

std::optional<std::string> DifferingLocalName(const ByteSource& source, const ZipMember& member) {
  std::vector<std::uint8_t> bytes;
  std::string_view name;
  if (!ReadLocalHeader(source, member, bytes, name) || Get32(bytes.data()) != kLocalHeaderSignature ||
      name == member.storedName.View()) {
    return std::nullopt;
  }
  return std::string(name);
}

int CheckMemberPassword(const ByteSource& source, const ZipMember& member,
                        const std::string* password) {
  std::uint64_t dataOffset = 0;
  if (int result = LocateData(source, member, dataOffset); result != kUnzipOk) return result;
  Decryptor decryptor;
  MemberPlace place;
  return OpenCipher(source, member, password, dataOffset, decryptor, place);
}

namespace {

// The `span` bytes at `offset`, from the bytes read ahead or from a new read there; null when
// they cannot be read. A member right behind the bytes read before (the archive read in its
// order) reads twice as far ahead as the read before, up to kReadAheadSize; any other member
// reads its own bytes only, so that members listed out of their order never read much more
// than they need.
const std::uint8_t* ReadAhead(const ByteSource& source, std::uint64_t offset, std::size_t span, ReadBuffers& buffers) {
  const bool sameSource = buffers.aheadSource == &source;
  if (sameSource && offset >= buffers.aheadOffset && offset - buffers.aheadOffset <= buffers.aheadSize &&
      span <= buffers.aheadSize - (offset - buffers.aheadOffset)) {
    return buffers.window.data() + (offset - buffers.aheadOffset);
  }
  const bool inOrder = sameSource && offset >= buffers.aheadOffset &&
                       offset - buffers.aheadOffset <= buffers.aheadSize + kReadAheadLimit;
  buffers.aheadNext = inOrder ? static_cast<std::size_t>(std::min<std::uint64_t>(
                                    kReadAheadSize, std::max<std::uint64_t>(kReadAheadLimit, 2 * buffers.aheadNext)))
                              : 0;
  buffers.aheadSource = nullptr;
  const std::uint64_t size = source.Size();
  if (offset > size || span > size - offset) return nullptr;
  std::size_t length = static_cast<std::size_t>(std::max<std::uint64_t>(span, std::min<std::uint64_t>(buffers.aheadNext, size - offset)));
  std::uint8_t* window = buffers.window.Room(length);
  if (!source.ReadAt(offset, window, length)) {
    // What lies beyond the member may not be readable (a damaged or partly present set).
    if (length == span || !source.ReadAt(offset, window, span)) return nullptr;
    length = span;
  }
  buffers.aheadSource = &source;
  buffers.aheadOffset = offset;
  buffers.aheadSize = length;
  return window;
}

int ReadFrom(const ByteSource& source, const ZipMember& member, const std::string* password,
             const DataSink& sink, ReadBuffers* buffers) {
  std::uint64_t dataOffset = 0;
  if (int result = LocateData(source, member, dataOffset); result != kUnzipOk) return result;
  Decryptor decryptor;
  MemberPlace place;
  if (int result = OpenCipher(source, member, password, dataOffset, decryptor, place);
      result != kUnzipOk) {
    return result;
  }
  if (member.method == kMethodStored && place.payloadSize != member.uncompressedSize) {
    return kUnzipBadStructure;
  }
  if (member.method == kMethodDeflated &&
      member.uncompressedSize > place.payloadSize * kMaxDeflateRatio + 1024) {
    return kUnzipBadStructure;
  }
  // Stored data is streamed too: it needs no buffer of its own. The compressed size is bounded
  // as well, so that a member claiming a small content over a huge stretch of the archive is
  // not read into memory whole.
  ReadBuffers own;
  ReadBuffers& kept = buffers ? *buffers : own;
  const bool whole = member.method == kMethodDeflated && member.uncompressedSize <= kWholeMemberLimit &&
                     place.payloadSize <= kWholeMemberLimit;
  const int result = whole ? ReadWhole(source, member, place, decryptor, sink, kept)
                           : ReadStreaming(source, member, place, decryptor, sink, kept);
  // The traditional header's check byte lets one wrong code in 256 through; data that then
  // does not inflate or check out was decrypted with a wrong code.
  if (decryptor.traditional && (result == kUnzipBadStructure || result == kUnzipBadCrc)) return kUnzipWrongCode;
  return result;
}

}  // namespace

bool StoredStretch(const ZipMember& member, std::uint64_t& offset, std::size_t& size) {
  const std::uint64_t span = member.nextBoundary - member.localOffset;
  if (span > kReadAheadLimit) return false;
  offset = member.localOffset;
  size = static_cast<std::size_t>(span);
  return true;
}

bool ReadStoredMember(const ByteSource& source, const ZipMember& member, ReadBuffers& buffers, StoredMember& stored) {
  std::uint64_t offset = 0;
  std::size_t span = 0;
  if (!StoredStretch(member, offset, span) || buffers.window.Made() > kMostReadAheadKept) return false;
  const std::uint8_t* window = ReadAhead(source, offset, span, buffers);
  if (window == nullptr) return false;
  stored.block = buffers.window.Share();
  stored.bytes = {window, span};
  return true;
}

int UnpackStoredMember(const ByteSource& source, const ZipMember& member, std::span<const std::uint8_t> stored,
                       const DataSink& sink, ReadBuffers& buffers) {
  if (member.method != kMethodStored && member.method != kMethodDeflated) {
    return kUnzipUnsupportedMethod;
  }
  const WindowSource copied(source, member.localOffset, stored.data(), stored.size());
  return ReadFrom(copied, member, nullptr, sink, &buffers);
}

int ReadMemberData(const ByteSource& source, const ZipMember& member, const std::string* password,
                   const DataSink& sink, ReadBuffers* buffers) {
  if (member.method != kMethodStored && member.method != kMethodDeflated) {
    return kUnzipUnsupportedMethod;
  }
  // A small member's local header and data come from memory read ahead with those after it.
  const std::uint64_t span = member.nextBoundary - member.localOffset;
  if (buffers != nullptr && span <= kReadAheadLimit) {
    if (const std::uint8_t* window = ReadAhead(source, member.localOffset, static_cast<std::size_t>(span), *buffers)) {
      const WindowSource ahead(source, member.localOffset, window, static_cast<std::size_t>(span));
      return ReadFrom(ahead, member, password, sink, buffers);
    }
  }
  return ReadFrom(source, member, password, sink, buffers);
}

}  // namespace zipengine

