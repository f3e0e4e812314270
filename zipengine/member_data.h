#pragma once
// Reads one member's data: finds it behind its local header, decrypts it, decompresses it and
// checks its size and CRC-32 (or its AES authentication code) before reporting success.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zipengine/byte_source.h"
#include "zipengine/central_directory.h"

struct libdeflate_decompressor;

namespace zipengine {

// Receives the member's bytes in order; returns 0 to go on or a dunzip code that stops reading
// (and is returned by ReadMemberData).
using DataSink = std::function<int(const std::uint8_t* data, std::size_t size)>;

// Memory that grows without filling its new bytes, whose bytes are always written before they are
// read: a member's bytes are not written twice.
class KeptBuffer {
 public:
  // At least `size` bytes; what they held before is not kept.
  std::uint8_t* Room(std::size_t size) {
    if (size_ < size) {
      bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
      size_ = size;
    }
    return bytes_.get();
  }
  std::uint8_t* data() const { return bytes_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

// Memory for bytes read ahead, which the members read from it may keep (Share) while they wait
// for a worker: a new read goes into a block no one keeps any more, never over bytes still kept.
// The blocks are shared and let go on the thread that owns the buffer, so that it sees exactly
// which are free; a block let go is used again, not faulted in afresh.
class SharedBuffer {
 public:
  // At least `size` bytes that no one keeps; what they held before is not kept.
  std::uint8_t* Room(std::size_t size);
  std::uint8_t* data() const { return blocks_.empty() ? nullptr : blocks_[current_].bytes.get(); }
  // The block of the last Room, kept by the copy for as long as that lives.
  std::shared_ptr<const std::uint8_t[]> Share() const { return blocks_[current_].bytes; }
  // The bytes of all blocks made.
  std::size_t Made() const { return made_; }

 private:
  struct Block {
    std::shared_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
  };
  std::vector<Block> blocks_;  // every block made; free when only this holds it
  std::size_t current_ = 0;
  std::size_t made_ = 0;
};

// A small member's local header and data as the archive stores them, in the block they were read
// ahead in with the members around them: no copy of their own.
struct StoredMember {
  std::shared_ptr<const std::uint8_t[]> block;
  std::span<const std::uint8_t> bytes;
};

// Buffers kept across the members of one call, so that each member does not fault in fresh
// memory of its own.
struct ReadBuffers {
  // Small members' headers and data, read ahead in one piece for a run of them: `aheadSize`
  // bytes from `aheadOffset` of `aheadSource`. Members read in the archive's order read further
  // ahead each time, up to a limit (`aheadNext`); others read only their own bytes.
  SharedBuffer window;
  const ByteSource* aheadSource = nullptr;
  std::uint64_t aheadOffset = 0;
  std::size_t aheadSize = 0;
  std::size_t aheadNext = 0;
  KeptBuffer packed;
  KeptBuffer plain;
  // Made for the first member inflated in one piece: making one costs more than inflating a
  // small member.
  struct FreeDecompressor {
    void operator()(libdeflate_decompressor* decompressor) const;
  };
  std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor;
};

// Returns 0 when every byte was delivered and checked; otherwise the dunzip code: 41 for an
// encrypted member without a code, 44 for a wrong code (also a traditional code that passes the
// header check but gives data that does not check out), 42 for an unsupported method, 39 for a
// CRC (or authentication) mismatch, 3 for data that disagrees with its declared sizes, 2 for an
// archive that ends early, or the sink's code. Data delivered before a failure must be discarded.
int ReadMemberData(const ByteSource& source, const ZipMember& member, const std::string* password,
                   const DataSink& sink, ReadBuffers* buffers = nullptr);

// Where a small member lies as the archive stores it (its local header and data, up to the member
// after it); false when the member is not small.
bool StoredStretch(const ZipMember& member, std::uint64_t& offset, std::size_t& size);

// A small member as the archive stores it (its local header and data, up to the member after
// it), in the bytes read ahead with the members after it; false when the member is not small or
// its bytes cannot be read.
bool ReadStoredMember(const ByteSource& source, const ZipMember& member, ReadBuffers& buffers, StoredMember& stored);

// ReadMemberData of an unencrypted member from what ReadStoredMember gave, on any thread.
int UnpackStoredMember(const ByteSource& source, const ZipMember& member, std::span<const std::uint8_t> stored,
                       const DataSink& sink, ReadBuffers& buffers);

// The name the member's local header holds, where it differs from the directory's (the archive
// is then damaged, and ReadMemberData refuses the member with 3); nothing where they agree or the
// header cannot be read.
std::optional<std::string> DifferingLocalName(const ByteSource& source, const ZipMember& member);

// Only checks the code against the member's header; 0, 41, 44 or the structure codes.
int CheckMemberPassword(const ByteSource& source, const ZipMember& member,
                        const std::string* password);

}  // namespace zipengine
