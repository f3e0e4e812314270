#pragma once
// The job file's member: a 560-byte header ("AB61"), up to four texts and one 328-byte entry per
// finished run. Stored form through SerializeJobRecord / ParseJobRecord only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr std::size_t kJobRecordHeaderSize = 560;
constexpr std::size_t kJobRunEntrySize = 328;
constexpr std::size_t kJobCatalogPathSize = 260;
constexpr std::size_t kJobTextCount = 4;

namespace job_record_offsets {
constexpr std::size_t kMagic = 0;
constexpr std::size_t kLastCatalogPath = 4;
constexpr std::size_t kFullSetCatalogPath = 264;
constexpr std::size_t kWordA = 524;
constexpr std::size_t kWordB = 528;
constexpr std::size_t kWriteCounter = 532;
constexpr std::size_t kLastVolume = 536;
constexpr std::size_t kTextLengths = 540;  // four words
constexpr std::size_t kEntryCount = 556;
}  // namespace job_record_offsets

static_assert(job_record_offsets::kEntryCount + 4 == kJobRecordHeaderSize);

// One finished run of the task.
struct JobRunEntry {
  std::array<char, 260> catalogName{};  // name part of the run's catalog path; empty without archive
  std::uint64_t startTime = 0;          // FILETIME holding local time
  std::uint64_t endTime = 0;            // FILETIME holding local time
  std::uint32_t addOn = 0;              // the run added to an existing backup set
  std::uint64_t totalBytes = 0;         // when the run's status is 1
  std::uint32_t fileCount = 0;          // when the run's status is 1
  std::uint32_t firstVolume = 0;
  std::uint32_t lastVolume = 0;
  std::uint32_t status = 0;             // the journal status of the run
  std::uint32_t scheduleOn = 0;
  std::uint32_t runInUserSession = 0;
};

namespace job_run_entry_offsets {
constexpr std::size_t kCatalogName = 0;
constexpr std::size_t kStartTime = 260;
constexpr std::size_t kEndTime = 268;
constexpr std::size_t kAddOn = 276;
constexpr std::size_t kTotalBytes = 280;
constexpr std::size_t kFileCount = 288;
constexpr std::size_t kFirstVolume = 292;
constexpr std::size_t kLastVolume = 296;
constexpr std::size_t kStatus = 300;
constexpr std::size_t kScheduleOn = 304;
constexpr std::size_t kRunInUserSession = 308;
constexpr std::size_t kReserved = 312;  // 16 bytes, written as zero
}  // namespace job_run_entry_offsets

static_assert(job_run_entry_offsets::kReserved + 16 == kJobRunEntrySize);

void SerializeJobRunEntry(const JobRunEntry& entry, std::span<std::uint8_t, kJobRunEntrySize> out);
JobRunEntry ParseJobRunEntry(std::span<const std::uint8_t, kJobRunEntrySize> in);

struct JobRecord {
  std::array<char, kJobCatalogPathSize> lastCatalogPath{};
  std::array<char, kJobCatalogPathSize> fullSetCatalogPath{};
  std::uint32_t wordA = 0;
  std::uint32_t wordB = 0;
  std::uint32_t writeCounter = 0;
  std::uint32_t lastVolume = 0;
  // Texts 1-4: the catalog file names, the set-wide path text, the archive list and the source
  // list of the last run. None = absent (stored length 0).
  std::array<std::optional<std::string>, kJobTextCount> texts;
  std::vector<JobRunEntry> entries;
};

// None when the magic is not "AB61" (any case), the header is cut short, or a length or the
// entry count points past the member's end. Texts are read whole, up to their NUL.
std::optional<JobRecord> ParseJobRecord(std::span<const std::uint8_t> member);
// The header alone, for readers that need nothing else.
std::optional<JobRecord> ParseJobRecordHeader(std::span<const std::uint8_t> member);
// None when a text holds a NUL.
std::optional<std::vector<std::uint8_t>> SerializeJobRecord(const JobRecord& record);
