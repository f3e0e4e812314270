// The facts of a backup as the properties dialog lists them.
#include "harrowg9/views/catalog_properties.h"

#include <algorithm>

#include "common/number_formatting.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_info.h"
#include "platform/base/display_path.h"
#include "platform/base/find.h"
#include "platform/base/times.h"

namespace harrowg9 {
namespace {

// String resource numbers: the row labels, the texts some rows choose between, and the format of
// the ratio.
constexpr platform::UINT kBackUpToText = 65134;
constexpr platform::UINT kBackupTypeText = 48507;
constexpr platform::UINT kUpdateText = 48487;
constexpr platform::UINT kFullText = 48486;
constexpr platform::UINT kBackupFormatText = 48509;
constexpr platform::UINT kZipText = 65146;
constexpr platform::UINT kBackupFileText = 48070;
constexpr platform::UINT kOriginalFilesText = 48510;
constexpr platform::UINT kBackupMediaText = 48508;
constexpr platform::UINT kDiscMediaText = 44155;
constexpr platform::UINT kFtpMediaText = 44156;
constexpr platform::UINT kServerMediaText = 44157;
constexpr platform::UINT kRemovableMediaText = 44158;
constexpr platform::UINT kHardDiskMediaText = 44159;
constexpr platform::UINT kOriginalSizeText = 65138;
constexpr platform::UINT kCompressedSizeText = 65139;
constexpr platform::UINT kRatioText = 65140;
constexpr platform::UINT kRatioFormat = 61205;
constexpr platform::UINT kFileCountText = 65141;
constexpr platform::UINT kCatalogFileText = 65137;
constexpr platform::UINT kModifiedDateText = 65143;
constexpr platform::UINT kTaskScriptText = 65299;
constexpr platform::UINT kCommentText = 65086;

// The two archive kinds this list tells apart. A file of another kind is shown as original files
// and gets no compressed size or ratio row.
constexpr int kZipKind = 0;
constexpr int kBackupFileKind = 1;

std::string Grouped(std::int64_t value) {
  std::string text = std::to_string(value);
  InsertThousandsSeparators(text);
  return text;
}

// The first match wins: a disc target goes before the remote kinds, and the removable flag counts
// only when remoteKind is neither 1 nor 2. With nothing set, the answer is the hard disk text.
std::string MediaText(const TaskScriptInfo& info) {
  if (info.discTarget) return LoadResString(kDiscMediaText);
  if (info.remoteKind == 1) return LoadResString(kFtpMediaText);
  if (info.remoteKind == 2) return LoadResString(kServerMediaText);
  if (info.removableTarget) return LoadResString(kRemovableMediaText);
  return LoadResString(kHardDiskMediaText);
}

// The catalog file's last write as local short date and time; empty when it is not found.
std::string ModifiedDateText(const std::string& catalogPath) {
  platform::WIN32_FIND_DATA found{};
  const platform::FindHandle search = FindFirstFileLongPath(catalogPath, &found);
  if (search == platform::INVALID_FIND_HANDLE) return {};
  // The find data is already filled in, so the search is closed before the conversions, whose
  // early return would otherwise leak the handle.
  platform::FindClose(search);
  platform::FILETIME local{};
  platform::SYSTEMTIME time{};
  // File times are kept in UTC; the shift to local time has to come before the split into date and
  // time fields.
  if (!platform::FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) || !platform::FileTimeToSystemTime(&local, &time))
    return {};
  return FormatSystemTimeText(time);
}

}  // namespace

// For totals of 300 and 100 the saving is 200 * 100 / 300 = 66, the fraction being dropped.
std::uint32_t CompressionRatio(std::uint64_t originalTotal, std::uint64_t compressedTotal) {
  // The first test prevents a division by zero, the second an unsigned subtraction that would wrap
  // to a huge saving.
  if (originalTotal == 0 || compressedTotal > originalTotal) return 0;
  // The product needs more than 64 bits for totals above a sixth of an exabyte.
  const unsigned __int128 saved = static_cast<unsigned __int128>(originalTotal - compressedTotal) * 100u;
  // The saving is at most the original total, so the quotient is at most 100 and fits the narrower
  // type.
  return static_cast<std::uint32_t>(saved / originalTotal);
}

// Rows are appended in display order, so moving an add call moves the row in the dialog. The
// listing is not const because the computed ratio is written back to it.
std::vector<PropertyRow> CatalogPropertyRows(ArchiveListing& listing) {
  std::vector<PropertyRow> rows;
  const auto add = [&rows](platform::UINT label, std::string value) {
    rows.push_back({LoadResString(label), std::move(value)});
  };
  const int kind = GetArchiveKindByExtension(listing.archivePath);
  const bool compressed = kind == kZipKind || kind == kBackupFileKind;

  add(kBackUpToText, platform::ToDisplayPath(listing.archivePath));
  add(kBackupTypeText, LoadResString(listing.addOn != 0 ? kUpdateText : kFullText));
  add(kBackupFormatText, LoadResString(kind == kZipKind          ? kZipText
                                       : kind == kBackupFileKind ? kBackupFileText
                                                                 : kOriginalFilesText));
  // A null result means the script gave no information, and the media row is then left out instead
  // of guessed.
  if (const std::unique_ptr<TaskScriptInfo> info = ReadTaskScriptInfo(listing.taskScriptPath))
    add(kBackupMediaText, MediaText(*info));
  add(kOriginalSizeText, Grouped(listing.totalUncompressedSize));
  if (compressed) add(kCompressedSizeText, Grouped(listing.totalCompressedSize));
  // An original total of 0 has no meaningful ratio, so the row is dropped.
  if (compressed && listing.totalUncompressedSize != 0) {
    // A stored 0 stands for "not worked out yet". Another value is shown as it is, without being
    // checked against the totals; a true ratio of 0 is simply computed again on the next call.
    // Negative totals are raised to 0 first, since as unsigned numbers they would become enormous.
    if (listing.savingPercent == 0)
      listing.savingPercent = static_cast<std::int32_t>(
          CompressionRatio(static_cast<std::uint64_t>(std::max<std::int64_t>(listing.totalUncompressedSize, 0)),
                           static_cast<std::uint64_t>(std::max<std::int64_t>(listing.totalCompressedSize, 0))));
    // Going through 32 bits first keeps a negative stored percent from being sign-extended where
    // unsigned long has 64 bits.
    add(kRatioText, FormatResourceString(kRatioFormat, static_cast<unsigned long>(static_cast<std::uint32_t>(listing.savingPercent))));
  }
  add(kFileCountText, std::to_string(listing.entryCount));
  add(kCatalogFileText, platform::ToDisplayPath(listing.catalogPath));
  if (std::string modified = ModifiedDateText(listing.catalogPath); !modified.empty())
    add(kModifiedDateText, std::move(modified));
  add(kTaskScriptText, platform::ToDisplayPath(listing.taskScriptPath));
  if (!listing.comment.empty()) add(kCommentText, listing.comment);
  return rows;
}

}  // namespace harrowg9
