/*
 * Lists a ZIP archive through the engine: a test call gives the member count and option bits, an
 * info call per member fills the entries, and an optional pass then checks each member's data.
 * Sums and entries gather in local variables and reach the listing only after the last info call,
 * so a failure midway leaves it empty, with counts and totals of 0. The commands share one
 * callback context, which lives as long as the listing call. Entries go into a block of stored
 * records or a compact list, and the verify pass reads names from whichever was built.
 */
#include "harrowg9/listing/zip_listing.h"

#include <array>
#include <cstdint>
#include <functional>
#include <new>

#include "common/drives.h"
#include "common/resource_strings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/listing/entry_flags.h"
#include "harrowg9/listing/listing_block.h"
#include "harrowg9/listing/verify_step.h"
#include "harrowg9/tasks/engine_message_callback.h"
#include "platform/base/display_path.h"
#include "platform/kernel/window_messages.h"
#include "platform/kernel/window_requests.h"
#include "zipengine/archive_engine_error.h"
#include "zipengine/result_codes.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kLoadingTitle = 65366;
constexpr platform::UINT kVerifyingLine = 48302;
constexpr platform::UINT kVerifyFailedLine = 48271;
constexpr std::uint32_t kLoadingTitleFromCount = 2001;

// The owner's title shows the loading text while a large archive is listed, and gets its own
// back at the end unless someone changed it meanwhile.
class LoadingTitle {
 public:
  // shown_ stays empty when the title is not touched, with no owner or at most 2000 entries, and
  // the destructor goes by that.
  LoadingTitle(platform::HWND owner, std::uint32_t count, const std::string& archivePath) : owner_(owner) {
    if (owner_ == 0 || count < kLoadingTitleFromCount) return;
    kept_ = platform::GetWindowText(owner_);
    shown_ = FormatResourceString(kLoadingTitle, platform::ToDisplayPath(archivePath).c_str());
    platform::SetWindowText(owner_, shown_);
  }
  ~LoadingTitle() {
    if (!shown_.empty() && platform::GetWindowText(owner_) == shown_) platform::SetWindowText(owner_, kept_);
  }
  LoadingTitle(const LoadingTitle&) = delete;
  LoadingTitle& operator=(const LoadingTitle&) = delete;

 private:
  platform::HWND owner_;
  std::string kept_;
  std::string shown_;
};

// The command keeps a pointer to the path's text and to the context, so both have to outlive each
// use of it.
zipengine::UnzipCommand Command(int action, const std::string& archivePath, void* messageContext) {
  zipengine::UnzipCommand command;
  zipengine::InitUnzipCommand(command);
  command.action = action;
  command.archivePath = archivePath.c_str();
  command.messageCallback = OnEngineMessage;
  command.messageContext = messageContext;
  return command;
}

// Returns the 0 that callers pass on. The listing's counts are not touched here, as the caller has
// already zeroed them.
int Fail(int result, ArchiveListing& listing, platform::HWND owner, bool silent) {
  if (!silent) zipengine::ShowArchiveEngineError(result, false, owner, false);
  SetListingEntries(listing, nullptr, 0);
  return 0;
}

void Verify(const std::string& archivePath, const std::function<std::string(std::uint32_t)>& nameAt,
            std::uint32_t count, std::uint16_t optionBits, void* messageContext, int& verifyResult,
            platform::HWND progressWindow, CLog* taskLog) {
  zipengine::UnzipCommand command = Command(zipengine::kUnzipExtract, archivePath, messageContext);
  command.testOnly = 1;
  command.optionBits = optionBits;
  if (progressWindow != 0) {
    command.progressCallback = GetVerifyStepCallback();
    command.progressContext = reinterpret_cast<void*>(static_cast<std::uintptr_t>(progressWindow));
    platform::SendMessage(progressWindow, UM_SET_TOTAL_FILES, count, 0);
  }
  // A failed member does not end the loop, and the result is never set back to 1, so one failure
  // among many leaves 0.
  for (std::uint32_t index = 0; index < count; ++index) {
    const std::string name = nameAt(index);
    if (progressWindow != 0) {
      const std::string line = FormatResourceString(kVerifyingLine, platform::ToDisplayPath(name).c_str());
      // line is alive until SendMessage returns; a window that wants the text later has to copy
      // it.
      platform::SendMessage(progressWindow, UM_RUN_LOG_LINE, reinterpret_cast<platform::WPARAM>(line.c_str()), 0);
      // index counts from 0, so the last of three members sends 2.
      platform::SendMessage(progressWindow, UM_SET_FILE_PROGRESS, index, 0);
      platform::UpdateWindow(progressWindow);
    }
    command.entryIndex = static_cast<std::int32_t>(index);
    if (zipengine::dunzip(&command) != 0) {
      verifyResult = 0;
      if (taskLog) taskLog->WriteText(FormatResourceString(kVerifyFailedLine, platform::ToDisplayPath(name).c_str()));
    }
  }
}

}  // namespace

int ListZipArchive(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner, bool silent,
                   int* verifyResult, platform::HWND progressWindow, bool fixedDrive, CLog* taskLog, bool headerOnly,
                   ListedEntryForm form) {
  if (owner != 0) platform::UpdateWindow(owner);
  listing.archivePath = archivePath;
  listing.entryCount = 0;
  listing.folderCount = 0;
  listing.totalCompressedSize = 0;
  listing.totalUncompressedSize = 0;
  // Entries of an earlier listing go before the engine is asked, so none remain after a failure.
  SetListingEntries(listing, nullptr, 0);

  const auto context = NewZipCallbackContext(owner, archivePath);
  zipengine::UnzipCommand test = Command(zipengine::kUnzipTest, archivePath, context.get());
  if (const int result = zipengine::dunzip(&test); result != 0) return Fail(result, listing, owner, silent);
  const std::uint32_t count = test.memberCount;
  // fixedDrive spares the drive query; the bits from the test call are kept beside the drive bit.
  const std::uint16_t optionBits =
      test.optionBits | (fixedDrive || IsFixedOrNetworkDrivePath(archivePath) ? zipengine::kUnzipOptionFixedDrive
                                                                              : zipengine::kUnzipOptionRemovableSet);
  // Starts as passed; only the verify pass can turn it to 0, so an archive without members or a
  // header-only listing keeps 1.
  if (verifyResult) *verifyResult = 1;
  // Lives to the end of the function, so the loading text covers the verify pass too and is taken
  // back on the failure paths.
  const LoadingTitle title(owner, count, archivePath);

  std::unique_ptr<ListingBlock> block;
  std::shared_ptr<CompactEntryList> compact;
  if (!headerOnly && count > 0) {
    try {
      if (form == ListedEntryForm::kCompact) {
        compact = std::make_shared<CompactEntryList>();
        compact->Reserve(count);
      } else {
        block = std::make_unique<ListingBlock>();
        // One reservation, 4302150 bytes for 2001 entries, puts the large allocation inside the
        // try; the inserts in the loop then need no further growth.
        block->reserve(std::size_t{count} * kArchiveEntrySize);  // each entry written once, in order
      }
    } catch (const std::bad_alloc&) {
      return Fail(zipengine::kUnzipOutOfMemory, listing, owner, silent);
    }
    zipengine::UnzipCommand info = Command(zipengine::kUnzipEntryInfo, archivePath, context.get());
    info.optionBits = optionBits;
    info.entryNameToNul = compact ? 1 : 0;  // the compact list takes names up to their NUL
    std::int64_t stored = 0;
    std::int64_t size = 0;
    std::int32_t folders = 0;
    ArchiveEntry entry;  // filled by each call
    for (std::uint32_t index = 0; index < count; ++index) {
      info.entryIndex = static_cast<std::int32_t>(index);
      info.testOnly = 0;
      info.entry = &entry;
      if (const int result = zipengine::dunzip(&info); result != 0) return Fail(result, listing, owner, silent);
      stored += static_cast<std::int64_t>(entry.compressedSize);
      size += static_cast<std::int64_t>(entry.uncompressedSize);
      // Comes before the entry is stored, as it changes the entry's folder word.
      if (SetSeparatedEntryFolderPart(entry, FolderWord::kLastCharacter)) ++folders;
      if (compact) {
        compact->Add(entry, CompactEntryList::TextEnds::kFirstNul);
        continue;
      }
      std::array<std::uint8_t, kArchiveEntrySize> record;
      SerializeArchiveEntry(entry, record);
      block->insert(block->end(), record.begin(), record.end());
    }
    listing.totalCompressedSize = stored;
    listing.totalUncompressedSize = size;
    listing.folderCount = folders;
  }
  listing.entryCount = static_cast<std::int32_t>(count);
  listing.savingPercent = ComputeSavingPercent(listing.totalUncompressedSize, listing.totalCompressedSize);

  if (verifyResult && (block || compact)) {
    // Reads block or compact by reference, so the pass has to run before they are moved into the
    // listing.
    const auto nameAt = [&](std::uint32_t index) {
      return compact ? compact->Name(index) : std::string(ParseArchiveEntry(StoredEntry(*block, index)).name.data());
    };
    Verify(archivePath, nameAt, count, optionBits, context.get(), *verifyResult, progressWindow, taskLog);
  }
  listing.archiveType = 0;
  // This call resets compactEntries and, with a null block, entriesPresent, so both are set after
  // it.
  SetListingEntries(listing, std::move(block), static_cast<std::int32_t>(count));
  if (compact) listing.compactEntries = std::move(compact);
  listing.entriesPresent = 1;
  return 1;
}

}  // namespace harrowg9
