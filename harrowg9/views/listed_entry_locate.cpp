// Finding the archive of a listed entry before it is extracted, and the code of an encrypted
// copy-format backup.
#include <mutex>

#include "common/drives.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "controls/backup_drive_question.h"
#include "harrowg9/core/program_log.h"
#include "harrowg9/disc/cd_prompt.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_script_info.h"
#include "harrowg9/views/listed_entry_extract.h"
#include "harrowg9/views/listed_entry_texts.h"
#include "harrowg9/views/listed_entry_code.h"
#include "platform/base/display_path.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kNoTaskInfoText = 141;
constexpr platform::UINT kRemoteTaskText = 140;
constexpr platform::UINT kOpenFailedText = 48512;
constexpr platform::UINT kInsertDiscText = 48539;
constexpr platform::UINT kCodePromptText = 65125;
// The task format whose backups store plain copies of the files.
constexpr int kCopyFormat = 2;

// Guards installedQuestion, which is read and replaced only while this lock is held.
std::mutex questionMutex;
EntryCodeQuestion installedQuestion;

void Tell(platform::UINT textId, const std::string& argument, platform::UINT icon) {
  platform::MessageBox(0,
                       argument.empty() ? LoadResString(textId)
                                        : FormatResourceString(textId, platform::ToDisplayPath(argument).c_str()),
                       LoadResString(kApplicationTitle), platform::MB_OK | icon);
}

// The path whose existence shows that the right medium is present. A copy-format backup is a
// folder of separate files, so the entry's own stored name is appended; other formats keep their
// entries inside one archive file, which is tested itself.
std::string SourceOf(const TaskScriptInfo& info, const std::string& archivePath, const ArchiveEntry& entry) {
  return info.archiveFormat == kCopyFormat ? JoinPath(archivePath, EntryName(entry)) : archivePath;
}

}  // namespace

void SetEntryCodeQuestion(EntryCodeQuestion question) {
  std::lock_guard lock(questionMutex);
  installedQuestion = std::move(question);
}

EntryCodeAnswer AskEntryCode(const std::string& entryName, platform::HWND owner) {
  EntryCodeQuestion question;
  {
    std::lock_guard lock(questionMutex);
    // The question is copied under the lock and called after its release, so a dialog that stays
    // open does not block SetEntryCodeQuestion on another thread.
    question = installedQuestion;
  }
  const std::string prompt = FormatResourceString(kCodePromptText, platform::ToDisplayPath(entryName).c_str());
  EntryCodeAnswer answer;
  if (question && question(prompt, owner, answer)) return answer;
  WriteProgramLog(FormatText("Decryption Code: %s [Skip This File]", prompt.c_str()));
  // The default answer is Skip, which makes LocateArchiveSource return an empty text.
  return EntryCodeAnswer{};
}

std::string LocateArchiveSource(const std::string& taskName, const std::string& archivePath, ArchiveListing& listing,
                                std::uint32_t entryIndex) {
  const std::unique_ptr<TaskScriptInfo> info = ReadTaskScriptInfo(MakeTaskScriptPath(taskName));
  if (!info) {
    Tell(kNoTaskInfoText, {}, platform::MB_ICONWARNING);
    return {};
  }
  if (info->remoteKind != 0) {
    Tell(kRemoteTaskText, {}, platform::MB_ICONWARNING);
    return {};
  }
  const ArchiveEntry entry = ListedEntry(listing, entryIndex);
  bool onDisc = IsCdDrivePath(archivePath);
  bool onRemovable = IsRemovableDrivePath(archivePath);
  // The drive in the path decides first; the task's target settings count only when that drive is
  // neither a CD nor a removable one.
  if (!onDisc && !onRemovable) {
    onDisc = info->discTarget != 0;
    onRemovable = info->removableTarget != 0;
  }
  std::string located = archivePath;
  std::string source = SourceOf(*info, located, entry);
  // Tested again after each answer, so OK without the right disc asks once more. A missing file on
  // a fixed target ends with the error text instead, since no disc change could help.
  while (GetPathKind(source) != PATH_FILE) {
    if (!onDisc && !onRemovable) {
      Tell(kOpenFailedText, source, platform::MB_ICONERROR);
      return {};
    }
    const std::string label = FormatText("%s %03u", info->volumeLabel.c_str(), static_cast<unsigned>(entry.volume));
    // Discs count from 1 within the run: with runCounter1 at 5, an entry on volume 7 is on disc 3,
    // while the label shows the volume itself as "007".
    const unsigned disc = static_cast<unsigned>(entry.volume - listing.runCounter1 + 1);
    const std::string text =
        FormatResourceString(kInsertDiscText, platform::ToDisplayPath(source).c_str(), disc, label.c_str());
    const int answer = CCDChangeDrive(0, text, located.empty() ? 0 : located[0], onRemovable ? 1 : 0).DoModal();
    if (answer == kChangeDriveAnswer) {
      const std::optional<std::string> drive = AskBackupDrive(0);
      if (!drive || drive->empty() || located.empty()) return {};
      // Only the drive letter changes: "E:\Sets\a.zip" with answer "F:" becomes "F:\Sets\a.zip".
      // The source must be rebuilt from it, or the loop would go on testing the old drive.
      located[0] = (*drive)[0];
      source = SourceOf(*info, located, entry);
    } else if (answer != platform::IDOK) {
      return {};
    }
  }

  // A code accepted with "use for all" stays in the listing's viewText, so later encrypted entries
  // of the same listing are not asked about.
  if (info->archiveFormat == kCopyFormat && listing.viewText.empty() && (entry.attributes & kEntryEncrypted) != 0) {
    for (;;) {
      const EntryCodeAnswer answer = AskEntryCode(EntryName(entry), 0);
      if (answer.button == kEntryCodeSkip || info->code.empty()) return {};
      if (answer.button != kEntryCodeOk && answer.button != kEntryCodeUseForAll) return {};
      // A code that differs from the task's asks again; a match, Skip or an unknown button ends
      // the loop.
      if (answer.code != info->code) continue;
      if (answer.button == kEntryCodeUseForAll) listing.viewText = answer.code;
      break;
    }
  }
  return located;
}

}  // namespace harrowg9
