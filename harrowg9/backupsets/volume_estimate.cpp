/*
 * Turns the totals of an analysis run into text rows on whether the backup fits, how many volumes
 * it takes and how far it has to compress. EstimateRows writes the common rows, stops if the size
 * is zero, and passes the collector to the one function for the task's kind of target. Those
 * return as soon as a row settles the matter. Nothing is measured here: free space and disc
 * answers come in with EstimateInput.
 */
#include "harrowg9/backupsets/volume_estimate.h"

#include <algorithm>

#include "common/number_formatting.h"
#include "common/resource_strings.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kEstimateBasisRow = 44073;
constexpr platform::UINT kFilesRow = 44074;
constexpr platform::UINT kSkippedRow = 44075;
constexpr platform::UINT kSizeRow = 44077;
constexpr platform::UINT kTempFreeRow = 44078;
constexpr platform::UINT kCompressionRatioRow = 44079;
constexpr platform::UINT kOtherTempDriveRow = 44080;
constexpr platform::UINT kFreeRow = 44081;
constexpr platform::UINT kVolumesRow = 44082;
constexpr platform::UINT kNoSpaceRow = 44083;
constexpr platform::UINT kNoTempFolderRow = 44084;
constexpr platform::UINT kNoRecorderRow = 44085;
constexpr platform::UINT kNotWritableRow = 44086;
constexpr platform::UINT kNoMultiSessionRow = 44087;
constexpr platform::UINT kTurnOffSessionsRow = 44088;
constexpr platform::UINT kAutoEraseText = 44089;
constexpr platform::UINT kNoAutoEraseText = 44090;
constexpr platform::UINT kIncludeSessionsText = 44091;
constexpr platform::UINT kNoSessionsText = 44092;
constexpr platform::UINT kOptionsBasisRow = 44093;
constexpr platform::UINT kNotEnoughSpaceRow = 44094;
constexpr platform::UINT kOtherDriveRow = 44095;
constexpr std::uint64_t kGiB = 1ULL << 30;

class Rows {
 public:
  template <typename... Args>
  void Add(platform::UINT id, Args... args) {
    rows_.push_back(FormatResourceString(id, args...));
  }
  void Free(platform::UINT id, char letter, std::uint64_t bytes) { Add(id, letter, FormatByteSize(bytes).c_str()); }
  // The percentage the data has to shrink to: 3 GiB free for 4 GiB of data gives 75. The cap keeps
  // the result within the unsigned argument.
  void Ratio(std::uint64_t part, std::uint64_t whole) {
    Add(kCompressionRatioRow, static_cast<unsigned>(std::min<std::uint64_t>(PercentOf(part, whole), 0xFFFFFFFFu)));
  }
  void Volumes(std::uint64_t size, std::uint64_t freeBytes) {
    Add(kVolumesRow, static_cast<unsigned>(std::min<std::uint64_t>(VolumesNeeded(size, freeBytes), 0xFFFFFFFFu)));
  }
  std::vector<std::string> Take() { return std::move(rows_); }

 private:
  std::vector<std::string> rows_;
};

void RemoteRows(Rows& rows, const VolumeTask& task, const EstimateInput& in, std::uint64_t size) {
  if (task.format >= kPlainCopies) return;
  rows.Free(kTempFreeRow, in.tempLetter, in.tempFree);
  // An exact fit still counts as too little here, and the ratio row then shows 100.
  if (size < in.tempFree) return;
  rows.Ratio(in.tempFree, size);
  rows.Add(kOtherTempDriveRow);
}

void RemovableRows(Rows& rows, const VolumeTask& task, const EstimateInput& in, std::uint64_t size) {
  rows.Free(kFreeRow, in.targetLetter, in.targetFree);
  if (in.targetFree == 0) return rows.Free(kNoSpaceRow, in.targetLetter, in.targetFree);
  rows.Volumes(size, in.targetFree);
  if (task.format >= kPlainCopies || !task.useTemp) return;
  rows.Free(kTempFreeRow, in.tempLetter, in.tempFree);
  // At most one volume's worth is set against the temporary drive: 10 GiB for a target with 4 GiB
  // free counts as 4 GiB.
  const std::uint64_t amount = in.targetFree >= size ? size : in.targetFree;
  if (amount < in.tempFree) return;
  rows.Ratio(in.tempFree, amount);
  rows.Add(kNoTempFolderRow);
}

void DiscRows(Rows& rows, const VolumeTask& task, const EstimateInput& in, std::uint64_t size) {
  // The checks go from the recorder to the disc to its sessions, and the first failure ends the
  // estimate before free space is looked at.
  if (!in.recorderPresent) return rows.Add(kNoRecorderRow);
  if (in.recorderAnswer == 0) return rows.Add(kNotWritableRow);
  if (task.includePrevious && !in.multiSession) {
    rows.Add(kNoMultiSessionRow);
    return rows.Add(kTurnOffSessionsRow);
  }
  rows.Free(kFreeRow, in.targetLetter, in.targetFree);
  rows.Add(kOptionsBasisRow, LoadResString(task.autoErase ? kAutoEraseText : kNoAutoEraseText).c_str(),
           LoadResString(task.includePrevious ? kIncludeSessionsText : kNoSessionsText).c_str());
  if (in.targetFree == 0) return rows.Free(kNoSpaceRow, in.targetLetter, in.targetFree);
  rows.Volumes(size, in.targetFree);
  if (task.format >= kPlainCopies) return;
  const std::uint64_t limit = in.fourGigabyteVolumes ? 4 * kGiB : 2 * kGiB;
  rows.Free(kTempFreeRow, in.tempLetter, in.tempFree);
  // The smallest of size, free space and volume limit: 10 GiB on a disc with 4 GiB free and a 2
  // GiB limit gives 2 GiB, so 1 GiB of temporary space shows a ratio of 50.
  const std::uint64_t amount = size <= limit ? std::min(size, in.targetFree) : std::min(in.targetFree, limit);
  if (amount < in.tempFree) return;
  rows.Ratio(in.tempFree, amount);
  rows.Add(kOtherTempDriveRow);
}

void LocalRows(Rows& rows, const VolumeTask& task, const EstimateInput& in, std::uint64_t size) {
  rows.Free(kFreeRow, in.targetLetter, in.targetFree);
  if (task.format == kPlainCopies) {
    if (size <= in.targetFree) return;
    rows.Add(kNotEnoughSpaceRow);
    return rows.Add(kOtherDriveRow);
  }
  // A temporary folder on the target's own drive shares its free space, so that case falls through
  // to the last line.
  if (task.useTemp && in.tempLetter != in.targetLetter) {
    rows.Free(kTempFreeRow, in.tempLetter, in.tempFree);
    if (size < in.tempFree) return;
    rows.Ratio(in.tempFree, size);
    return rows.Add(kNoTempFolderRow);
  }
  if (size >= in.targetFree) rows.Ratio(in.targetFree, size);
}

}  // namespace

// 10 GiB on 4 GiB volumes is 2 with a remainder, so 3. Adding freeBytes - 1 before dividing could
// overflow for very large sizes.
std::uint64_t VolumesNeeded(std::uint64_t size, std::uint64_t freeBytes) {
  if (freeBytes == 0) return 0;
  return size / freeBytes + (size % freeBytes != 0 ? 1 : 0);
}

// Rounds down, so 2 of 3 gives 66, and passes 100 when the part is larger than the whole. The
// product needs 128 bits because a 64-bit one overflows once part exceeds 2^64 / 100.
std::uint64_t PercentOf(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) return 0;
  return static_cast<std::uint64_t>(static_cast<unsigned __int128>(part) * 100 / whole);
}

std::vector<std::string> EstimateRows(const VolumeTask& task, const EstimateInput& in) {
  Rows rows;
  rows.Add(kEstimateBasisRow);
  rows.Add(kFilesRow, in.result.files);
  rows.Add(kSkippedRow, in.result.skipped);
  const std::uint64_t size = in.result.totalSize;
  rows.Add(kSizeRow, FormatByteSize(size).c_str());
  if (size == 0) return rows.Take();
  // The order decides for a task with several marks: remote before removable before disc.
  if (task.remote != 0)
    RemoteRows(rows, task, in, size);
  else if (task.removable)
    RemovableRows(rows, task, in, size);
  else if (task.disc)
    DiscRows(rows, task, in, size);
  else
    LocalRows(rows, task, in, size);
  return rows.Take();
}

}  // namespace harrowg9
