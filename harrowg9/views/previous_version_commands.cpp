// The row commands of the previous-version list.
#include "harrowg9/views/previous_version_commands.h"

#include <cstring>

#include "common/preview_host.h"
#include "common/resource_strings.h"
#include "common/shell_open_helpers.h"
#include "controls/choose_folder.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/views/listed_entry_extract.h"
#include "harrowg9/views/listed_entry_texts.h"
#include "platform/base/display_path.h"
#include "platform/kernel/window_messages.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kCopyTitle = 47996;
constexpr platform::UINT kCopiedText = 518;
constexpr platform::UINT kCopyFailedText = 519;
constexpr char kCopySection[] = "Copy";
constexpr char kCopyFolderKey[] = "Dir";

// An empty result covers both an item without a listing and an extraction that produced nothing;
// the callers then simply stop, as the extraction does its own reporting. The last argument,
// flatten, puts the file directly into the temporary folder.
std::string ExtractToTemp(const FileListItemText& item, bool preview, platform::HWND owner) {
  if (!item.record || !item.record->m_pArchiveListing) return {};
  // The record keeps the listing alive while the entry is read from it.
  const std::shared_ptr<ArchiveListing> listing = item.record->m_pArchiveListing;
  return ExtractListItemToTemp(item.taskName, listing->archivePath, *listing, item.entryIndex, preview, owner, true);
}

}  // namespace

void OpenPreviousVersion(const FileListItemText& item, platform::HWND owner) {
  const std::string path = ExtractToTemp(item, false, owner);
  if (!path.empty()) OpenWithAssociatedProgram(path);
}

void PreviewPreviousVersion(const FileListItemText& item, platform::HWND owner) {
  const std::string path = ExtractToTemp(item, true, owner);
  // Without a settings block there is no preview to direct, and the extracted file just stays in
  // its temporary folder.
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (path.empty() || settings == nullptr) return;
  // A path the field cannot hold whole is not previewed rather than previewed cut.
  if (path.size() >= sizeof settings->CurrentFilePath) return;
  // Copies the terminating zero as well; the check above leaves room for it by refusing a path as
  // long as the field.
  std::memcpy(settings->CurrentFilePath, path.c_str(), path.size() + 1);
  // The message itself carries no path, so the field must be filled before it is sent.
  platform::SendMessage(settings->OwnerWindow, platform::WM_COMMAND, ID_PREVIEW_SET_FILE, 0);
}

void CopyPreviousVersion(const FileListItemText& item, platform::HWND owner) {
  if (!item.record || !item.record->m_pArchiveListing) return;
  const std::shared_ptr<ArchiveListing> listing = item.record->m_pArchiveListing;
  const std::string start = platform::GetProfileString(kCopySection, kCopyFolderKey, "");
  const std::string folder = ChooseFolder(owner, LoadResString(kCopyTitle), start, true);
  if (folder.empty()) return;
  // Saved before extracting, so the folder is offered again even when the copy fails; a cancelled
  // choice leaves the old one.
  platform::WriteProfileString(kCopySection, kCopyFolderKey, folder.c_str());
  const std::string path =
      ExtractListItemTo(item.taskName, folder, listing->archivePath, *listing, item.entryIndex, owner, true);
  if (!path.empty()) {
    platform::MessageBox(owner, FormatResourceString(kCopiedText, platform::ToDisplayPath(path).c_str()),
                         LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONINFORMATION);
    return;
  }
  // A failed copy may come from a missing block or a bad index, and ListedEntry checks neither. A
  // block of 4300 bytes at 2150 an entry allows indexes 0 and 1; otherwise the message is shown
  // with an empty name.
  const bool listed = listing->entryBlock != nullptr && item.entryIndex < listing->entryBlock->size() / kArchiveEntrySize;
  const std::string name = listed ? EntryName(ListedEntry(*listing, item.entryIndex)) : std::string();
  platform::MessageBox(owner, FormatResourceString(kCopyFailedText, platform::ToDisplayPath(name).c_str()),
                       LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONSTOP);
}

}  // namespace harrowg9
