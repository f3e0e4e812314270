#pragma once
// The walk over a tar archive's headers shared by counting, listing and extraction. It yields
// only members that carry data (regular files with a size); every other header is passed over
// by its size, after taking what it says about the next member (GNU long names, pax records).
#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace harrowg9 {

// Reads an octal number field: leading blanks skipped, then digits up to the field's end or a
// NUL or blank. Nothing for a blank field or any other character.
std::optional<std::uint64_t> ParseTarOctal(const char* field, std::size_t length);

// A numeric field in octal or in the base-256 form (first byte 0x80) large values need.
std::optional<std::uint64_t> ParseTarNumber(const char* field, std::size_t length);

struct TarMember {
  std::string name;  // as stored, '/' separated, prefix or long name applied
  std::uint64_t size = 0;
  std::int64_t modificationTime = 0;  // seconds since 1970
  // Its header (or the long name or pax header before it) fails its checksum: what it says,
  // its name among it, may be wrong. Such a member is listed, so that it can be named, but
  // never extracted.
  bool damaged = false;
};

class TarHeaderWalk {
 public:
  // The walk starts at `firstHeader`: 0, or where an earlier walk of the same archive said the
  // next header is (nextHeaderOffset).
  explicit TarHeaderWalk(std::istream& archive, std::uint64_t firstHeader = 0)
      : archive_(archive), nextHeader_(firstHeader) {}

  // The next member with data, with the archive positioned at its data. False at the end of
  // the archive, at a short read, or at a header whose size cannot be read. A header that fails
  // its checksum gives a damaged member; the walk goes on at the next header that checks out.
  bool Next(TarMember& member);

  // Where the header after the member last returned begins.
  std::uint64_t nextHeaderOffset() const { return nextHeader_; }

 private:
  bool SkipTo(std::uint64_t offset);
  // True when a sound header, an end-of-archive block or the end of the file lies at `offset`.
  bool HeaderOrEndAt(std::uint64_t offset);
  // Where the walk goes on after a damaged header at `offset` whose size may be `size`.
  std::uint64_t NextHeaderAfterDamage(std::uint64_t offset, std::optional<std::uint64_t> size);
  // The damaged header at `offset` as a member, when it may be one that carries data.
  bool DamagedMember(const std::array<char, 512>& block, std::uint64_t offset, TarMember& member);
  bool ReadExtendedData(std::uint64_t size, std::string& data);
  void ApplyPaxRecords(const std::string& records);

  std::istream& archive_;
  std::uint64_t nextHeader_ = 0;
  std::optional<std::string> pendingName_;
  std::optional<std::uint64_t> pendingSize_;
  std::optional<std::int64_t> pendingTime_;
  bool pendingDamaged_ = false;  // a long name or pax header before the next member failed its checksum
  bool endSeen_ = false;         // an end-of-archive block was passed
};

}  // namespace harrowg9
