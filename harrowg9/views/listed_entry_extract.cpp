// Extracting one listed entry with the reader of its listing's ArchiveType, and the two usual
// destinations: a fresh temporary folder or a folder the caller names.
#include "harrowg9/views/listed_entry_extract.h"

#include <array>
#include <cstring>
#include <vector>

#include "common/drives.h"
#include "common/file_copy_helpers.h"
#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "archivers/foreign_reader.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/tasks/engine_message_callback.h"
#include "harrowg9/views/listed_entry_code.h"
#include "harrowg9/views/listed_entry_texts.h"
#include "platform/base/display_path.h"
#include "platform/base/file_operations.h"
#include "platform/base/temp_names.h"
#include "platform/ui/prompter.h"
#include "platform/ui/wait_cursor.h"
#include "zipengine/archive_engine_error.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kPlainFileMissingText = 139;
constexpr platform::UINT kOpenFailedText = 48512;
constexpr std::int32_t kArchiveTypeZip = 0;
constexpr std::int32_t kArchiveTypePlainFolder = 12;

// The message of a foreign reader's failure, by ArchiveType.
struct ReaderFailure {
  std::int32_t type;
  platform::UINT textId;
};
// Found by type, so the order is free. A foreign reader without a row here would get text number 0
// for its failure message.
constexpr std::array<ReaderFailure, 9> kReaderFailures = {{
    {kArchiveTypeUuencoded, 65214},
    {kArchiveTypeMail, 65298},
    {kArchiveTypeGzipFamily, 65302},
    {kArchiveTypeTar, 65303},
    {kArchiveTypeWindowsCompressed, 65304},
    {kArchiveTypeBinHex, 65305},
    {kArchiveTypeArj, 65314},
    {kArchiveTypeLha, 65313},
    {kArchiveTypeCabinet, 65312},
}};

void Tell(platform::HWND owner, const std::string& text, platform::UINT icon) {
  platform::MessageBox(owner, text, LoadResString(kApplicationTitle), platform::MB_OK | icon);
}

platform::UINT ReaderFailureText(std::int32_t type) {
  for (const ReaderFailure& failure : kReaderFailures)
    if (failure.type == type) return failure.textId;
  return 0;
}

// Where the entry lands below the destination.
std::string ExpectedPath(const std::string& destination, const std::string& name, bool flatten) {
  return FormatText("%s\\%s", RemoveTrailingBackslash(destination).c_str(),
                    flatten ? std::string(EntryFileNamePart(name)).c_str() : name.c_str());
}

// Windows file names differ in more than case or not at all, so a path the engine reports in other
// capitals still matches.
bool SamePath(const std::string& a, const std::string& b) { return CompareIgnoringCase(a, b) == 0; }

std::vector<ArchiveEntry> AllEntries(const ArchiveListing& listing) {
  // The smaller of the announced count and what the block really holds: a count of 10 over a block
  // of 7 entries gives 7, and a negative count gives none. The block must not be null;
  // ExtractListedEntry checks that first.
  const std::size_t count =
      std::min<std::size_t>(std::max(listing.entryCount, 0), listing.entryBlock->size() / kArchiveEntrySize);
  std::vector<ArchiveEntry> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) entries.push_back(ListedEntry(listing, static_cast<std::uint32_t>(i)));
  return entries;
}

int RecordTarget(zipengine::UnzipItem* item, void* context) {
  // The context must be the std::string set as perItemContext. Its final value becomes
  // ExtractZipEntry's result, which the caller compares with the expected path.
  static_cast<std::string*>(context)->assign(item->targetPath);
  return 0;
}

std::string ExtractZipEntry(const std::string& archivePath, ArchiveListing& listing, const ArchiveEntry& entry,
                            const std::string& destination, platform::HWND owner, bool flatten) {
  const std::uint16_t driveBit = IsFixedOrNetworkDrivePath(archivePath) ? zipengine::kUnzipOptionFixedDrive
                                                                         : zipengine::kUnzipOptionRemovableSet;
  zipengine::UnzipCommand test;
  zipengine::InitUnzipCommand(test);
  test.archivePath = archivePath.c_str();
  test.optionBits |= driveBit;
  test.action = zipengine::kUnzipTest;
  test.noPrompts = 1;
  // The result of this test run is not read; the extraction below decides between success and
  // failure.
  zipengine::dunzip(&test);

  const std::string name = EntryName(entry);
  const std::string quoted = "\"" + name + "\"";
  // The command keeps bare pointers to the quoted name, this context, the written path and later
  // the code, so these objects have to stay alive until the extraction's dunzip returns.
  const auto context = NewZipCallbackContext(owner, archivePath);
  std::string written;
  zipengine::UnzipCommand command;
  zipengine::InitUnzipCommand(command);
  command.archivePath = archivePath.c_str();
  command.optionBits |= driveBit | zipengine::kUnzipOptionExtraction;
  command.action = zipengine::kUnzipExtract;
  command.items = quoted.c_str();
  command.entryIndex = -1;
  command.destination = destination.c_str();
  command.overwrite = 1;
  command.noPrompts = 1;
  command.flatten = flatten ? 1 : 0;
  command.restoreSetting52 = 0;
  command.messageCallback = OnEngineMessage;
  command.messageContext = context.get();
  command.perItemCallback = RecordTarget;
  command.perItemContext = &written;

  // A code already kept in the listing is used without asking. Otherwise the question comes up for
  // an encrypted entry.
  std::string code = listing.viewText;
  if (code.empty() && (entry.attributes & kEntryEncrypted) != 0) {
    const EntryCodeAnswer answer = AskEntryCode(name, owner);
    // Any other answer ends the extraction without a message, as the user has just declined it.
    if (answer.button != kEntryCodeOk && answer.button != kEntryCodeUseForAll) return {};
    code = answer.code;
    // Kept in the caller's listing, so the next entries extracted from it use the code without a
    // question. OpenExtracted profits from this when it extracts all rows.
    if (answer.button == kEntryCodeUseForAll) listing.viewText = code;
  }
  if (!code.empty()) {
    command.decrypt = 1;
    command.decryptionCode = code.c_str();
    command.noPrompts = 0;
  }
  // Here 0 means success, the reverse of the foreign readers' extract. The failure is shown at
  // this point, so the caller adds no message of its own.
  if (const int result = zipengine::dunzip(&command); result != 0) {
    zipengine::ShowArchiveEngineError(result, false, owner, false);
    return {};
  }
  return written;
}

// Readers differ in whether they make a member's stored folders, so the entry goes without
// them into the folder where the list looks for it.
std::string ExtractForeignEntry(const ForeignFormat& format, const std::string& archivePath,
                                const ArchiveListing& listing, std::uint32_t entryIndex,
                                const std::string& expectedPath) {
  const std::vector<ArchiveEntry> entries = AllEntries(listing);
  ForeignMember member;
  member.archivePath = archivePath;
  member.targetFolder = GetFolderPart(expectedPath);
  // The position is an index into the complete list of entries, so AllEntries must neither filter
  // nor reorder them.
  member.position = static_cast<int>(entryIndex);
  member.entries = entries;
  member.keepFolders = false;
  // The target folder may not exist yet when the expected path includes stored folders.
  CreateDirectoryTree(member.targetFolder);
  std::string written;
  return format.extract(member, written) != 0 ? written : std::string();
}

}  // namespace

std::string ExtractListedEntry(const std::string& archivePath, ArchiveListing& listing, std::uint32_t entryIndex,
                               const std::string& destination, platform::HWND owner, bool flatten) {
  platform::WaitCursor wait;
  // Guards the reads that follow: ListedEntry and AllEntries rely on a block that exists and an
  // index inside it. The caller gets an empty path and no message.
  if (listing.entryBlock == nullptr || entryIndex >= listing.entryBlock->size() / kArchiveEntrySize) return {};
  const ArchiveEntry entry = ListedEntry(listing, entryIndex);
  const std::string name = EntryName(entry);
  const std::string expected = ExpectedPath(destination, name, flatten);

  if (listing.archiveType == kArchiveTypePlainFolder) {
    // For this type archivePath is a folder and the entry a file below it, so the entry is copied
    // and no reader is involved.
    const std::string source = JoinPath(archivePath, name);
    if (GetPathKind(source) != PATH_FILE) {
      Tell(owner, FormatResourceString(kPlainFileMissingText, platform::ToDisplayPath(source).c_str()),
           platform::MB_ICONERROR);
      return {};
    }
    // A flattened copy goes straight into the destination, which the caller provides; stored
    // folders have to be made before the copy.
    if (!flatten) CreateDirectoryTree(GetFolderPart(expected));
    CopyFileRobust(source, expected);
    return GetPathKind(expected) == PATH_FILE ? expected : std::string();
  }

  std::string written;
  if (listing.archiveType == kArchiveTypeZip) {
    written = ExtractZipEntry(archivePath, listing, entry, destination, owner, flatten);
    // Engine errors were already shown in ExtractZipEntry, and a declined code question needs no
    // message.
    if (written.empty()) return {};
  } else if (const ForeignFormat* format = FindForeignFormat(listing.archiveType)) {
    written = ExtractForeignEntry(*format, archivePath, listing, entryIndex, expected);
    // Foreign readers show nothing themselves here, so the text for their type is looked up and
    // shown.
    if (written.empty()) {
      Tell(owner, LoadResString(ReaderFailureText(listing.archiveType)), platform::MB_ICONERROR);
      return {};
    }
  }
  // An unhandled type, or a reader that wrote somewhere else, extracted nothing where the
  // caller looks; a file already there is not this entry.
  if (!SamePath(written, expected) || GetPathKind(expected) != PATH_FILE) {
    Tell(owner, FormatResourceString(kOpenFailedText, platform::ToDisplayPath(name).c_str()), platform::MB_ICONERROR);
    return {};
  }
  // Both paths are equal apart from case; the one returned is built from the listing's own
  // spelling of the name.
  return expected;
}

std::string ExtractListItemToTemp(const std::string& taskName, const std::string& archivePath,
                                  ArchiveListing& listing, std::uint32_t entryIndex, bool preview,
                                  platform::HWND owner, bool flatten) {
  // Locating comes first, so an archive that cannot be found leaves no empty temporary folder
  // behind.
  const std::string located = LocateArchiveSource(taskName, archivePath, listing, entryIndex);
  if (located.empty()) return {};
  const std::string folder = MakeExtractionTempFolder(preview);
  return ExtractListedEntry(located, listing, entryIndex, folder, owner, flatten);
}

std::string MakeExtractionTempFolder(bool preview) {
  std::string base = RemoveTrailingBackslash(GetProcessFolder(ProcessFolder::TempPath));
  if (preview) {
    AppendPathComponent(base, PreviewFolderName);
    // The preview folder may exist from an earlier call; the result is not checked, as the folder
    // is simply used again.
    platform::CreateDirectory(base);
  }
  std::string folder;
  // When no unique name can be made, the shared base folder is returned and not registered with
  // AddTemporaryFolder. A caller must therefore not take the result for a folder of its own;
  // ShowInPreview tests the prefix before it remembers one for deletion.
  if (platform::GetTempFileName(base, kExtractionFolderPrefix, 0, folder) == 0) return base;
  // With 0 as its number GetTempFileName creates an empty file to reserve the name, and a folder
  // of that name cannot be made until the file is gone.
  platform::DeleteFile(folder);
  platform::CreateDirectory(folder);
  AddTemporaryFolder(folder);
  return folder;
}

std::string ExtractListItemTo(const std::string& taskName, const std::string& destination,
                              const std::string& archivePath, ArchiveListing& listing, std::uint32_t entryIndex,
                              platform::HWND owner, bool flatten) {
  // The archive is located anew for each entry, with the entry's index, so a loop over the rows
  // repeats this step every time.
  const std::string located = LocateArchiveSource(taskName, archivePath, listing, entryIndex);
  if (located.empty()) return {};
  return ExtractListedEntry(located, listing, entryIndex, destination, owner, flatten);
}

}  // namespace harrowg9
