/*
 * Turns one journal record into what the history list shows and sorts by. HistoryRowTexts builds
 * the strings for display, while MakeHistoryRowData keeps start, finish and size as numbers to be
 * compared by value. Both use the same helpers, so their texts agree.
 */
#include "harrowg9/views/history_texts.h"

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "harrowg9/tasks/run_journal.h"
#include "platform/base/display_path.h"
#include "platform/base/locale.h"
#include "platform/base/times.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kServerText = 48441;
constexpr platform::UINT kFullBackupText = 48409;
constexpr platform::UINT kDifferentialText = 48410;
constexpr platform::UINT kIncrementalText = 48411;
constexpr platform::UINT kDailyText = 48412;
constexpr platform::UINT kToNewPlaceText = 48420;
constexpr platform::UINT kBackupFileFormatText = 48070;
constexpr platform::UINT kDuplicateFilesFormatText = 48170;

// The cast comes before the shift because the high half has only 32 bits and could not itself be
// shifted by 32. High 1 and low 5 give 4294967301.
std::uint64_t TimeValue(const platform::FILETIME& time) {
  return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// A nonzero remoteKind puts the path in place of the first %s of the resource text; a text without
// %s is returned alone, without the path.
std::string TargetText(const HistoryRecord& record) {
  const std::string target = platform::ToDisplayPath(record.targetPath);
  if (record.remoteKind == 0) return target;
  std::string text = LoadResString(kServerText);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, target);
  return text;
}

// Types 1 and 2 share one text. A type above 4 adds none, so the result is then empty or just the
// suffix for a nonzero versionsToKeep.
std::string TypeText(const HistoryRecord& record) {
  std::string text;
  if (record.backupType <= 0) {
    text = LoadResString(kFullBackupText);
  } else if (record.backupType <= 2) {
    text = LoadResString(kIncrementalText);
  } else if (record.backupType == 3) {
    text = LoadResString(kDifferentialText);
  } else if (record.backupType == 4) {
    text = LoadResString(kDailyText);
  }
  if (record.versionsToKeep != 0) text += LoadResString(kToNewPlaceText);
  return text;
}

std::string FormatText(int format) {
  if (format == 0) return "ZIP";
  return LoadResString(format == 1 ? kBackupFileFormatText : kDuplicateFilesFormatText);
}

// Formats above 1 copy files as they are: their one size is the total.
std::uint64_t SortSize(const HistoryRecord& record) {
  return record.archiveFormat > 1 ? record.totalUncompressedSize : record.totalCompressedSize;
}

// With comma separators, 1200 compressed from 5000 reads 1,200(5,000).
std::string SizeText(const HistoryRecord& record) {
  if (record.archiveFormat > 1) return GroupedNumberText(record.totalUncompressedSize);
  return GroupedNumberText(record.totalCompressedSize) + "(" + GroupedNumberText(record.totalUncompressedSize) + ")";
}

}  // namespace

// The conversion applies no time zone, so the value must be local already; one it can't convert
// gives an empty text.
std::string HistoryTimeText(const platform::FILETIME& time) {
  platform::SYSTEMTIME local{};
  if (!platform::FileTimeToSystemTime(&time, &local)) return {};
  return platform::FormatDate(local, platform::DATE_SHORTDATE) + " " +
         platform::FormatTime(local, platform::TIME_NOSECONDS);
}

std::string GroupedNumberText(std::uint64_t value) {
  std::string text = std::to_string(value);
  InsertThousandsSeparators(text);
  return text;
}

HistoryRowData MakeHistoryRowData(const HistoryRecord& record) {
  HistoryRowData data;
  data.taskName = record.taskName;
  data.targetText = TargetText(record);
  data.startTime = TimeValue(record.startTime);
  data.typeText = TypeText(record);
  data.statusText = GetRunStatusText(record.status);
  data.formatText = FormatText(record.archiveFormat);
  data.finishTime = TimeValue(record.endTime);
  data.size = SortSize(record);
  return data;
}

// The position is the column number: the history view's column constants and headings rely on this
// order.
std::array<std::string, kHistoryColumnCount> HistoryRowTexts(const HistoryRecord& record) {
  return {record.taskName,
          TargetText(record),
          HistoryTimeText(record.startTime),
          HistoryTimeText(record.endTime),
          TypeText(record),
          SizeText(record),
          GetRunStatusText(record.status),
          FormatText(record.archiveFormat)};
}

}  // namespace harrowg9
