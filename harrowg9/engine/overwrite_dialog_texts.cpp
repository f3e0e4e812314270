/*
 * Builds the size and date texts for the question whether an archive entry may replace an existing
 * file; the existing file's figures are read from disk, the entry's from the entry itself, and
 * both sizes go through the same digit grouping.
 */
#include "harrowg9/engine/overwrite_dialog_texts.h"

#include <cmath>
#include <cstdio>

#include "common/date_stamps.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "platform/base/display_path.h"
#include "platform/base/locale.h"
#include "platform/base/times.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kExistsQuestion = 57359;
constexpr platform::UINT kBytesText = 57360;
constexpr platform::UINT kEntryDateText = 57361;
constexpr platform::UINT kFileDateText = 57362;

std::string GroupDigits(const std::string& digits) {
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Counts from the right: in 1234567 six digits are left at the 2 and three at the 5, which
    // gives 1,234,567. The test for 0 keeps 123456 from starting with a comma.
    if (i != 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

std::string FormatNumberWithCommas(std::uint64_t number) { return GroupDigits(std::to_string(number)); }

std::string FormatNumberWithCommas(double number, int decimals) {
  decimals = std::max(0, decimals);
  char text[400];
  // The sign is taken off so that the grouping sees digits only. The largest double has 309 digits
  // before the point, which fits the buffer; a very long fraction is cut off.
  std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(number));
  std::string whole = text;
  std::string fraction;
  if (const std::size_t dot = whole.find('.'); dot != std::string::npos) {
    fraction = whole.substr(dot);
    whole.resize(dot);
  }
  if (whole.empty()) whole = "0";
  // A number that rounds to zero loses its minus: -0.004 with two decimals gives 0.00, while
  // -1234.5 with one gives -1,234.5.
  const bool negative = number < 0 && (whole != "0" || fraction.find_first_not_of(".0") != std::string::npos);
  return (negative ? "-" : "") + GroupDigits(whole) + fraction;
}

OverwriteDialogTexts MakeOverwriteDialogTexts(const std::string& existingPath, const ArchiveEntry& entry) {
  OverwriteDialogTexts texts;
  texts.question = FormatResourceString(kExistsQuestion, platform::ToDisplayPath(existingPath).c_str());
  platform::ULONGLONG size = 0;
  platform::FILETIME written{};
  // When nothing is found at the path, the existing file's size and date stay empty and the other
  // texts are still made.
  if (GetPathKindSizeAndTime(existingPath, &size, &written) != PATH_MISSING) {
    texts.existingSize = FormatResourceString(kBytesText, FormatNumberWithCommas(static_cast<std::uint64_t>(size)).c_str());
    platform::FILETIME local{};
    platform::SYSTEMTIME time{};
    platform::FileTimeToLocalFileTime(&written, &local);
    platform::FileTimeToSystemTime(&local, &time);
    texts.existingDate = FormatResourceString(kFileDateText, platform::FormatDate(time, platform::DATE_SHORTDATE).c_str(),
                                              platform::FormatTime(time, platform::TIME_NOSECONDS).c_str());
  }
  texts.entrySize = FormatResourceString(kBytesText, FormatNumberWithCommas(entry.uncompressedSize).c_str());
  std::string entryDate;
  DateStampToLocaleText(entry.timeText.data(), entryDate);
  texts.entryDate = FormatResourceString(kEntryDateText, entryDate.c_str());
  return texts;
}

}  // namespace harrowg9
