#pragma once
// The texts of the backup history's rows, each made from one journal record: the task, where it
// went, when it started and finished, its backup type, size, status and archive format.
#include <array>
#include <cstdint>
#include <string>

#include "records/history_record.h"

namespace harrowg9 {

inline constexpr int kHistoryColumnCount = 8;

// What a row keeps of its record for sorting and printing.
struct HistoryRowData {
  std::string taskName;
  std::string targetText;
  std::uint64_t startTime = 0;  // FILETIME as 64 bits
  std::string typeText;
  std::string statusText;
  std::string formatText;
  std::uint64_t finishTime = 0;
  std::uint64_t size = 0;
  std::string extraText;
};

// A FILETIME holding local time as the user's short date, a blank and the time without seconds.
std::string HistoryTimeText(const platform::FILETIME& time);
// Decimal with thousands separators.
std::string GroupedNumberText(std::uint64_t value);

HistoryRowData MakeHistoryRowData(const HistoryRecord& record);
// Column texts in column order: task, target, start, finish, type, size, status, format.
std::array<std::string, kHistoryColumnCount> HistoryRowTexts(const HistoryRecord& record);

}  // namespace harrowg9
