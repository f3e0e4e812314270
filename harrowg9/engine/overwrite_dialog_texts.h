#pragma once
// What the overwrite dialog shows of the two files: the question, and each file's size and
// date. Made without windows, so the texts are tested headless and the dialog only shows them.
#include <cstdint>
#include <string>

#include "records/archive_entry.h"

namespace harrowg9 {

struct OverwriteDialogTexts {
  std::string question;      // 1001
  std::string existingSize;  // 1004
  std::string existingDate;  // 1005
  std::string entrySize;     // 1008
  std::string entryDate;     // 1007
};

OverwriteDialogTexts MakeOverwriteDialogTexts(const std::string& existingPath, const ArchiveEntry& entry);

// The number with `decimals` decimals, its integer part grouped by three digits with ',': a
// leading '-' for negative numbers, "0" for zero, "0" before a bare fraction.
std::string FormatNumberWithCommas(double number, int decimals);
// The full 64-bit count, for sizes past what a double holds exactly.
std::string FormatNumberWithCommas(std::uint64_t number);

}  // namespace harrowg9
