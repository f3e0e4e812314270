#pragma once
// One run in the journal ("harrowgleam.his"): a 584-byte record after the journal's 4-byte
// header (the record size). The run engine fills it; the journal stores it unchanged.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/base/win_types.h"

constexpr std::size_t kHistoryRecordSize = 584;
constexpr std::size_t kHistoryTaskNameSize = 260;    // NUL included
constexpr std::size_t kHistoryTargetPathSize = 264;  // NUL included

// Run statuses; 0 until the run sets one.
enum HistoryStatus : std::int32_t {
  kHistoryStatusNone = 0,
  kHistoryStatusDone = 1,
  kHistoryStatusFailed = 2,  // failed or cancelled
  kHistoryStatusNothingToBackUp = 3,
  kHistoryStatusVerifyFailed = 4,
  kHistoryStatusCatalogIncomplete = 5,
  kHistoryStatusBurnFailed = 6,
  kHistoryStatusDiscNotVerified = 7,
};

struct HistoryRecord {
  std::string taskName;  // the task script's file title; a record without one is not journaled
  std::string targetPath;
  platform::FILETIME startTime;  // local time
  platform::FILETIME endTime;    // local time
  std::int32_t archiveFormat = 0;
  std::int32_t backupType = 0;
  std::int32_t versionsToKeep = 0;
  std::int32_t remoteKind = 0;
  std::int32_t sourceKind = 0;
  std::uint64_t totalUncompressedSize = 0;
  std::uint64_t totalCompressedSize = 0;
  std::int32_t status = kHistoryStatusNone;
};

namespace history_record_offsets {
constexpr std::size_t kTaskName = 0;
constexpr std::size_t kTargetPath = 260;
constexpr std::size_t kStartTime = 524;
constexpr std::size_t kEndTime = 532;
constexpr std::size_t kArchiveFormat = 540;
constexpr std::size_t kBackupType = 544;
constexpr std::size_t kVersionsToKeep = 548;
constexpr std::size_t kRemoteKind = 552;
constexpr std::size_t kSourceKind = 556;
constexpr std::size_t kTotalUncompressedSize = 560;
constexpr std::size_t kTotalCompressedSize = 568;
constexpr std::size_t kStatus = 576;
}  // namespace history_record_offsets

static_assert(history_record_offsets::kTaskName + kHistoryTaskNameSize == history_record_offsets::kTargetPath);
static_assert(history_record_offsets::kTargetPath + kHistoryTargetPathSize == history_record_offsets::kStartTime);
static_assert(history_record_offsets::kStatus + 4 + 4 == kHistoryRecordSize);

void SerializeHistoryRecord(const HistoryRecord& record, std::span<std::uint8_t, kHistoryRecordSize> out);
HistoryRecord ParseHistoryRecord(std::span<const std::uint8_t, kHistoryRecordSize> in);
