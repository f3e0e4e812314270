/*
 * Converts between the stored job member and JobRecord. Reading starts in ParseHeader, which
 * checks size and magic and fills the fixed fields. ParseJobRecord then walks a running position
 * through the texts and the run entries, while ParseJobRecordHeader stops after the fixed part.
 * SerializeJobRecord appends the same parts in the same order. The member holds lengths and a
 * count but no positions, so the order on both sides must stay equal.
 */
#include "records/job_record.h"

#include <cctype>
#include <cstring>

#include "records/little_endian.h"
#include "records/task_record.h"

namespace {

namespace off = job_record_offsets;
namespace entry_off = job_run_entry_offsets;

// Assembled byte by byte, so the address needs no alignment. Each byte is widened to 64 bits
// before the shift, since shifting a plain int by 32 or more is undefined.
std::uint64_t ReadU64(const std::uint8_t* at) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
  return value;
}

void WriteU64(std::uint8_t* at, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::optional<JobRecord> ParseHeader(std::span<const std::uint8_t> member) {
  // Must come first: the fixed-offset reads below rely on all 560 bytes being there.
  if (member.size() < kJobRecordHeaderSize) return std::nullopt;
  // Only the letters are folded, so "ab61" passes too. The bytes are unsigned, which keeps them in
  // the range toupper accepts.
  if (std::toupper(member[0]) != 'A' || std::toupper(member[1]) != 'B' || member[2] != '6' || member[3] != '1')
    return std::nullopt;
  JobRecord record;
  std::memcpy(record.lastCatalogPath.data(), member.data() + off::kLastCatalogPath, kJobCatalogPathSize);
  std::memcpy(record.fullSetCatalogPath.data(), member.data() + off::kFullSetCatalogPath, kJobCatalogPathSize);
  // A stored path that fills all 260 bytes loses its last character here, but both arrays are then
  // sure to end in a NUL.
  record.lastCatalogPath.back() = '\0';
  record.fullSetCatalogPath.back() = '\0';
  record.wordA = GetLittleEndian<std::uint32_t>(member.data() + off::kWordA);
  record.wordB = GetLittleEndian<std::uint32_t>(member.data() + off::kWordB);
  record.writeCounter = GetLittleEndian<std::uint32_t>(member.data() + off::kWriteCounter);
  record.lastVolume = GetLittleEndian<std::uint32_t>(member.data() + off::kLastVolume);
  return record;
}

}  // namespace

void SerializeJobRunEntry(const JobRunEntry& entry, std::span<std::uint8_t, kJobRunEntrySize> out) {
  // Clearing comes first because no later line writes the bytes behind the name or the 16 reserved
  // bytes at 312.
  std::memset(out.data(), 0, kJobRunEntrySize);
  const std::string name = RecordText(entry.catalogName);
  std::memcpy(out.data() + entry_off::kCatalogName, name.data(), name.size());
  WriteU64(out.data() + entry_off::kStartTime, entry.startTime);
  WriteU64(out.data() + entry_off::kEndTime, entry.endTime);
  PutLittleEndian<std::uint32_t>(out.data() + entry_off::kAddOn, entry.addOn);
  WriteU64(out.data() + entry_off::kTotalBytes, entry.totalBytes);
  PutLittleEndian<std::uint32_t>(out.data() + entry_off::kFileCount, entry.fileCount);
  PutLittleEndian<std::uint32_t>(out.data() + entry_off::kFirstVolume, entry.firstVolume);
  PutLittleEndian<std::uint32_t>(out.data() + entry_off::kLastVolume, entry.lastVolume);
  PutLittleEndian<std::uint32_t>(out.data() + entry_off::kStatus, entry.status);
  PutLittleEndian<std::uint32_t>(out.data() + entry_off::kScheduleOn, entry.scheduleOn);
  PutLittleEndian<std::uint32_t>(out.data() + entry_off::kRunInUserSession, entry.runInUserSession);
}

// The span's fixed extent guarantees 328 bytes, so there is nothing to check and no way to fail.
// Numbers are taken over as stored, without range checks.
JobRunEntry ParseJobRunEntry(std::span<const std::uint8_t, kJobRunEntrySize> in) {
  JobRunEntry entry;
  std::memcpy(entry.catalogName.data(), in.data() + entry_off::kCatalogName, entry.catalogName.size());
  entry.catalogName.back() = '\0';
  entry.startTime = ReadU64(in.data() + entry_off::kStartTime);
  entry.endTime = ReadU64(in.data() + entry_off::kEndTime);
  entry.addOn = GetLittleEndian<std::uint32_t>(in.data() + entry_off::kAddOn);
  entry.totalBytes = ReadU64(in.data() + entry_off::kTotalBytes);
  entry.fileCount = GetLittleEndian<std::uint32_t>(in.data() + entry_off::kFileCount);
  entry.firstVolume = GetLittleEndian<std::uint32_t>(in.data() + entry_off::kFirstVolume);
  entry.lastVolume = GetLittleEndian<std::uint32_t>(in.data() + entry_off::kLastVolume);
  entry.status = GetLittleEndian<std::uint32_t>(in.data() + entry_off::kStatus);
  entry.scheduleOn = GetLittleEndian<std::uint32_t>(in.data() + entry_off::kScheduleOn);
  entry.runInUserSession = GetLittleEndian<std::uint32_t>(in.data() + entry_off::kRunInUserSession);
  return entry;
}

std::optional<JobRecord> ParseJobRecordHeader(std::span<const std::uint8_t> member) { return ParseHeader(member); }

// Keeps position at or below member.size() throughout, so the subtractions below cannot wrap.
// Bytes left after the last entry are ignored.
std::optional<JobRecord> ParseJobRecord(std::span<const std::uint8_t> member) {
  std::optional<JobRecord> record = ParseHeader(member);
  if (!record) return std::nullopt;
  std::size_t position = kJobRecordHeaderSize;
  for (std::size_t i = 0; i < kJobTextCount; ++i) {
    const std::uint32_t length = GetLittleEndian<std::uint32_t>(member.data() + off::kTextLengths + 4 * i);
    // Length 0 leaves the text absent. A present but empty text has length 1, its NUL alone, and
    // becomes an empty string.
    if (length == 0) continue;
    if (length > member.size() - position) return std::nullopt;
    const char* start = reinterpret_cast<const char*>(member.data() + position);
    // The text ends at its first NUL, yet position moves by the whole stored length, so the next
    // text is found even if bytes follow that NUL.
    record->texts[i] = std::string(start, strnlen(start, length));
    position += length;
  }
  const std::uint32_t count = GetLittleEndian<std::uint32_t>(member.data() + off::kEntryCount);
  // The product is taken in 64 bits: a count of 13094413 needs 4294967464 bytes, which 32 bits
  // would wrap to 168. Checking before reserve also keeps a false count from asking for a huge
  // allocation.
  if (static_cast<std::uint64_t>(count) * kJobRunEntrySize > member.size() - position) return std::nullopt;
  record->entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i, position += kJobRunEntrySize)
    record->entries.push_back(ParseJobRunEntry(member.subspan(position).first<kJobRunEntrySize>()));
  return record;
}

std::optional<std::vector<std::uint8_t>> SerializeJobRecord(const JobRecord& record) {
  // The zero fill matters for absent texts: their length word is never written below and must read
  // as 0.
  std::vector<std::uint8_t> bytes(kJobRecordHeaderSize, 0);
  std::memcpy(bytes.data(), "AB61", 4);
  const std::string last = RecordText(record.lastCatalogPath);
  const std::string full = RecordText(record.fullSetCatalogPath);
  std::memcpy(bytes.data() + off::kLastCatalogPath, last.data(), last.size());
  std::memcpy(bytes.data() + off::kFullSetCatalogPath, full.data(), full.size());
  PutLittleEndian<std::uint32_t>(bytes.data() + off::kWordA, record.wordA);
  PutLittleEndian<std::uint32_t>(bytes.data() + off::kWordB, record.wordB);
  PutLittleEndian<std::uint32_t>(bytes.data() + off::kWriteCounter, record.writeCounter);
  PutLittleEndian<std::uint32_t>(bytes.data() + off::kLastVolume, record.lastVolume);
  for (std::size_t i = 0; i < kJobTextCount; ++i) {
    const std::optional<std::string>& text = record.texts[i];
    if (!text) continue;
    // ParseJobRecord would end the text at an inner NUL, so the call fails rather than store
    // something that reads back shorter.
    if (text->find('\0') != std::string::npos) return std::nullopt;
    // The stored length counts the NUL: "abc" gives 4. The address is taken from bytes.data()
    // again each time round, because the appends below can move the buffer.
    PutLittleEndian(bytes.data() + off::kTextLengths + 4 * i, static_cast<std::uint32_t>(text->size() + 1));
    bytes.insert(bytes.end(), text->begin(), text->end());
    bytes.push_back(0);
  }
  PutLittleEndian<std::uint32_t>(bytes.data() + off::kEntryCount, static_cast<std::uint32_t>(record.entries.size()));
  for (const JobRunEntry& entry : record.entries) {
    // The old size is where the new entry starts, and must be taken before the resize. With "abc"
    // as the only text and two entries, they start at 564 and 892 and the member ends at 1220.
    const std::size_t at = bytes.size();
    bytes.resize(at + kJobRunEntrySize);
    SerializeJobRunEntry(entry, std::span<std::uint8_t>(bytes).subspan(at).first<kJobRunEntrySize>());
  }
  return bytes;
}
