/*
 * Converts a run's record to and from its fixed 584-byte stored form. Both directions use the same
 * offset table and field sizes, so a field added or widened must change in the table, the writer
 * and the parser together.
 */
#include "records/history_record.h"

#include <algorithm>

#include "records/little_endian.h"

namespace {

// The string is built from an explicit length, so its constructor does not look for a NUL.
std::string GetText(const std::uint8_t* at, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(at), TextLength(at, size));
}

}  // namespace

void SerializeHistoryRecord(const HistoryRecord& record, std::span<std::uint8_t, kHistoryRecordSize> out) {
  namespace off = history_record_offsets;
  std::uint8_t* p = out.data();
  // Gives the last four bytes a fixed value: the status ends at 580 and no field covers the rest
  // of the 584.
  std::fill(out.begin(), out.end(), 0);
  PutText(p + off::kTaskName, kHistoryTaskNameSize, record.taskName.c_str(), record.taskName.size());
  PutText(p + off::kTargetPath, kHistoryTargetPathSize, record.targetPath.c_str(), record.targetPath.size());
  // Each time takes eight bytes: 524 + 8 = 532 for the end time, and 532 + 8 = 540, where the
  // numbers begin.
  PutStoredFileTime(p + off::kStartTime, record.startTime);
  PutStoredFileTime(p + off::kEndTime, record.endTime);
  // No width is named here, while the parser names one for each number; a member whose type
  // changes needs its parser line changed too.
  PutLittleEndian(p + off::kArchiveFormat, record.archiveFormat);
  PutLittleEndian(p + off::kBackupType, record.backupType);
  PutLittleEndian(p + off::kVersionsToKeep, record.versionsToKeep);
  PutLittleEndian(p + off::kRemoteKind, record.remoteKind);
  PutLittleEndian(p + off::kSourceKind, record.sourceKind);
  PutLittleEndian(p + off::kTotalUncompressedSize, record.totalUncompressedSize);
  PutLittleEndian(p + off::kTotalCompressedSize, record.totalCompressedSize);
  PutLittleEndian(p + off::kStatus, record.status);
}

HistoryRecord ParseHistoryRecord(std::span<const std::uint8_t, kHistoryRecordSize> in) {
  namespace off = history_record_offsets;
  const std::uint8_t* p = in.data();
  HistoryRecord record;
  record.taskName = GetText(p + off::kTaskName, kHistoryTaskNameSize);
  record.targetPath = GetText(p + off::kTargetPath, kHistoryTargetPathSize);
  record.startTime = GetStoredFileTime(p + off::kStartTime);
  record.endTime = GetStoredFileTime(p + off::kEndTime);
  record.archiveFormat = GetLittleEndian<std::int32_t>(p + off::kArchiveFormat);
  record.backupType = GetLittleEndian<std::int32_t>(p + off::kBackupType);
  record.versionsToKeep = GetLittleEndian<std::int32_t>(p + off::kVersionsToKeep);
  record.remoteKind = GetLittleEndian<std::int32_t>(p + off::kRemoteKind);
  record.sourceKind = GetLittleEndian<std::int32_t>(p + off::kSourceKind);
  record.totalUncompressedSize = GetLittleEndian<std::uint64_t>(p + off::kTotalUncompressedSize);
  record.totalCompressedSize = GetLittleEndian<std::uint64_t>(p + off::kTotalCompressedSize);
  // The number is taken as found, so a caller must allow for codes outside HistoryStatus. The four
  // bytes after it are not read, and serialising the record again writes them as zero.
  record.status = GetLittleEndian<std::int32_t>(p + off::kStatus);
  return record;
}
