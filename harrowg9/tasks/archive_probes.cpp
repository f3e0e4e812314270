/*
 * Finds out whether an archive is encrypted and runs the engine's repair passes on a damaged one.
 * The encryption answer comes from entry attributes, taken from a listing when it has entries and
 * from the engine otherwise. Test and repair commands hold raw pointers to the archive path and to
 * a callback context, so both must outlive the engine call.
 */
#include "harrowg9/tasks/archive_probes.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "common/drives.h"
#include "common/resource_strings.h"
#include "harrowg9/tasks/engine_message_callback.h"
#include "platform/base/display_path.h"
#include "platform/ui/prompter.h"
#include "records/archive_entry.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kRepairFailedText = 48286;
constexpr platform::UINT kProgramTitle = 57344;

// The name may fill its array with no NUL, so strnlen bounds the search. A trailing backslash
// marks a folder even when the attribute is not set.
bool IsFolderEntry(const ArchiveEntry& entry) {
  const std::size_t length = strnlen(entry.name.data(), entry.name.size());
  return (entry.attributes & kEntryFolderAttribute) != 0 || (length > 0 && entry.name[length - 1] == '\\');
}

// Folders are never encrypted, so the first file answers (the last entry when all are folders).
int EncryptedByListing(const ArchiveListing& listing) {
  const ListingBlock& block = *listing.entryBlock;
  // The smaller of the stated count and the whole records in the block, so a count too large for
  // the block cannot lead past its end. The caller has checked that entryCount is above 0, so the
  // cast does not wrap.
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(listing.entryCount), block.size() / kArchiveEntrySize);
  for (std::size_t i = 0; i < count; ++i) {
    const ArchiveEntry entry = ParseArchiveEntry(
        std::span<const std::uint8_t, kArchiveEntrySize>(block.data() + i * kArchiveEntrySize, kArchiveEntrySize));
    // For folder, folder, file the third entry decides; for two folders the second does, because i
    // + 1 == count.
    if (!IsFolderEntry(entry) || i + 1 == count) return (entry.attributes & kEntryEncrypted) != 0 ? 1 : 0;
  }
  // Reached only when the block is shorter than one record.
  return 0;
}

// Each pass builds its own context and command, so no state of a failed first pass reaches the
// second.
int RepairPass(const std::string& archivePath, platform::HWND owner, bool secondPass) {
  const auto context = NewZipCallbackContext(owner, archivePath);
  zipengine::ZipCommand command;
  zipengine::InitZipCommand(command);
  command.action = zipengine::kZipItemList;
  command.archivePath = archivePath.c_str();
  (secondPass ? command.repairSecondPass : command.repairFirstPass) = 1;
  command.messageCallback = OnEngineMessage;
  command.messageContext = context.get();
  return zipengine::dzip(&command);
}

}  // namespace

int IsArchiveEncrypted(const std::string& archivePath, const ArchiveListing* listing, bool fixedDrive) {
  if (listing && listing->entryBlock && listing->entryCount > 0) return EncryptedByListing(*listing);

  const auto context = NewZipCallbackContext(0, archivePath);
  zipengine::UnzipCommand test;
  zipengine::InitUnzipCommand(test);
  test.action = zipengine::kUnzipTest;
  test.archivePath = archivePath.c_str();
  test.noPrompts = 1;
  // The conditional binds more loosely than ||, so either the caller's flag or the drive check
  // selects the fixed-drive option. A true flag skips the drive check.
  test.optionBits |= fixedDrive || IsFixedOrNetworkDrivePath(archivePath) ? zipengine::kUnzipOptionFixedDrive
                                                                          : zipengine::kUnzipOptionRemovableSet;
  test.messageCallback = OnEngineMessage;
  test.messageContext = context.get();
  zipengine::dunzip(&test);

  ArchiveEntry entry;
  zipengine::UnzipCommand info;
  zipengine::InitUnzipCommand(info);
  info.action = zipengine::kUnzipEntryInfo;
  info.archivePath = archivePath.c_str();
  info.entry = &entry;
  // An entry that cannot be read counts as not encrypted.
  return zipengine::dunzip(&info) == 0 && (entry.attributes & kEntryEncrypted) != 0 ? 1 : 0;
}

int RepairZipArchive(const std::string& archivePath, platform::HWND owner) {
  if (RepairPass(archivePath, owner, false) == 0) return 0;
  // The first pass's code is dropped; only this one can reach the caller as a failure.
  const int result = RepairPass(archivePath, owner, true);
  if (result == 0) return 0;
  platform::MessageBox(owner, FormatResourceString(kRepairFailedText, platform::ToDisplayPath(archivePath).c_str()),
                       LoadResString(kProgramTitle), platform::MB_OK | platform::MB_ICONERROR);
  return result;
}

}  // namespace harrowg9
