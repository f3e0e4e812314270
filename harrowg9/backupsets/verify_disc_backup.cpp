/*
 * Checks a disc backup against the MD5 digests stored in its catalog, without running the task.
 * VerifyDiscBackupOffline refuses tasks without disc target or digests, loads the entries and
 * digests, and then takes one of two ways: VerifyCopies compares a plain-copy set file by file,
 * VerifyDiscs compares the archive once per disc. Both report to one Verifier, which owns the
 * progress window, asks the user about mismatches and counts those skipped. The closing message
 * and the completion line come only when the walk ran to its end.
 */
#include "harrowg9/backupsets/verify_disc_backup.h"

#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "common/md5.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/backupsets/catalog_command_frame.h"
#include "harrowg9/backupsets/media_prompt.h"
#include "controls/shell_progress_dlg.h"
#include "harrowg9/engine/disc_burn_stage.h"
#include "harrowg9/tasks/zif_catalog.h"
#include "harrowg9/views/task_tree_view.h"
#include "platform/base/display_path.h"
#include "platform/base/find.h"
#include "platform/ui/message_box.h"
#include "records/archive_entry.h"
#include "records/task_record.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kNotDiscText = 118;
constexpr platform::UINT kNoDigestsText = 119;
constexpr platform::UINT kVerifyFailedText = 120;
constexpr platform::UINT kInsertDiscOfText = 603;
constexpr platform::UINT kInsertDiscText = 610;
constexpr platform::UINT kTitleText = 43990;
constexpr platform::UINT kCancellingText = 43991;
constexpr platform::UINT kVerifyingBackupText = 43992;
constexpr platform::UINT kFileMismatchText = 48276;
constexpr platform::UINT kDiscMismatchText = 48524;
constexpr platform::UINT kVerifyingText = 48526;
constexpr platform::UINT kVerifyDoneText = 48290;
constexpr platform::UINT kVerifyCompletedLine = 48129;
constexpr platform::UINT kStop = platform::MB_OK | platform::MB_ICONSTOP;

// Fills discs from the same header read that fetches the digest block. An empty result covers both
// an unreadable header and a missing block, and the caller treats it as a failed verification.
std::vector<std::string> ReadDigests(const std::string& catalogPath, ZifRunCounters& discs) {
  std::vector<std::string> digests;
  ZifStoredBlock block;
  if (!ReadZifHeader(catalogPath, ZifBlock::kC, &block, &discs) || !block.data) return digests;
  // Only whole records are read: a block of two records and a few spare bytes gives two digests
  // and ignores the rest.
  for (std::size_t at = 0; at + sizeof(TZ_MD5) <= block.data->size(); at += sizeof(TZ_MD5)) {
    const char* text = reinterpret_cast<const char*>(block.data->data() + at);
    // The text may fill its field with no null character at the end, so its length is bounded by
    // the field's size.
    digests.emplace_back(text, ::strnlen(text, sizeof(TZ_MD5::text)));
  }
  return digests;
}

bool Exists(const std::string& path) { return GetPathKind(path) != PATH_MISSING; }

// Keeps the progress window open for its own lifetime and holds the frame by reference, so the
// frame must outlive it.
class Verifier {
 public:
  Verifier(const CatalogCommandFrame& frame, const std::string& archivePath) : frame_(frame) {
    progress_.SetTitle(FormatResourceString(kTitleText, platform::ToDisplayPath(archivePath).c_str(), frame.TaskName().c_str()).c_str());
    progress_.SetCancelMsg(LoadResString(kCancellingText).c_str());
    progress_.SetLine(1, LoadResString(kVerifyingBackupText).c_str(), platform::FALSE);
    progress_.Start(frame.Owner());
  }
  ~Verifier() { progress_.Stop(); }

  // False when the user stopped.
  bool Compare(const std::string& path, const std::string& digest, const std::string& question) {
    progress_.SetLine(2, FormatResourceString(kVerifyingText, platform::ToDisplayPath(path).c_str()).c_str(), platform::TRUE);
    std::string actual;
    ComputeFileMd5Text(path, actual);
    // The texts must match exactly, including the case of the hex digits.
    if (actual == digest) return true;
    // Every mismatch is kept in the task log, also the ones the user skips.
    frame_.LogFailure(FormatText("MD5 mismatch: %s", platform::ToDisplayPath(path).c_str()));
    if (frame_.Show(question, platform::MB_OKCANCEL | platform::MB_ICONSTOP) != platform::IDOK) return false;
    // OK on a mismatch counts the file and returns true, so true means "go on", not "the digest
    // matched". The caller learns of mismatches through Skipped().
    ++skipped_;
    return true;
  }
  // False when the user pressed the progress window's Cancel.
  bool Advance(std::size_t done, std::size_t total) {
    progress_.SetProgress(static_cast<platform::DWORD>(done), static_cast<platform::DWORD>(total));
    return !progress_.HasUserCancelled();
  }
  int Skipped() const { return skipped_; }

 private:
  const CatalogCommandFrame& frame_;
  CShellProgressDlg progress_;
  int skipped_ = 0;
};

// False when the command ended.
bool VerifyCopies(const CatalogCommandFrame& frame, Verifier& verifier, const ArchiveListing& listing,
                  const std::vector<std::string>& digests, const ZifRunCounters& discs) {
  std::string folder = listing.archivePath;
  if (WaitForBackupMedia(frame.Owner(), *frame.Summary(), folder, PATH_FOLDER) != MediaWait::kFound) return false;
  const std::size_t count = static_cast<std::size_t>(listing.entryCount);
  const int current = discs.first;
  for (std::size_t i = 0; i < count; ++i) {
    const ArchiveEntry entry = ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(
        listing.entryBlock->data() + i * kArchiveEntrySize, kArchiveEntrySize));
    std::string path = JoinPath(folder, entry.name.data());
    if (path.size() > 1 && path.back() == '\\') path.pop_back();
    while (!Exists(path)) {
      if (current > discs.last) {
        frame.Show("The backup is incomplete: a file of it is on none of its discs.", kStop);
        return false;
      }
      const unsigned next = static_cast<unsigned>(current + 1);
      const std::string label = FormatText("%s %03u", frame.Summary()->volumeLabel.c_str(), next);
      if (frame.Show(FormatResourceString(kInsertDiscText, next, label.c_str()),
                     platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) != platform::IDOK)
        return false;
    }
    // Folders are not hashed, but they still take up a place in the digest list: digests[i]
    // belongs to entry i. If the third of five entries is a folder, the fourth file is still
    // compared with digests[3].
    if ((entry.attributes & kEntryFolderAttribute) == 0 &&
        !verifier.Compare(path, digests[i], FormatResourceString(kFileMismatchText, platform::ToDisplayPath(path).c_str())))
      return false;
    if (!verifier.Advance(i + 1, count)) return false;
  }
  return true;
}

// The number of digests is the number of discs. With 3 digests, disc 2 is compared with digests[1]
// and the progress then stands at 2 of 3.
bool VerifyDiscs(const CatalogCommandFrame& frame, Verifier& verifier, const ArchiveListing& listing,
                 const std::vector<std::string>& digests) {
  const unsigned discCount = static_cast<unsigned>(digests.size());
  std::string archive = listing.archivePath;
  for (unsigned disc = 1; disc <= discCount; ++disc) {
    // The question comes before the wait, because the same archive path is looked for on each disc
    // and the one already in the drive could satisfy the wait at once.
    if (frame.Show(FormatResourceString(kInsertDiscOfText, disc, discCount), platform::MB_OKCANCEL) != platform::IDOK)
      return false;
    if (WaitForBackupMedia(frame.Owner(), *frame.Summary(), archive, PATH_FILE) != MediaWait::kFound) return false;
    if (!verifier.Compare(archive, digests[disc - 1], FormatResourceString(kDiscMismatchText, disc, platform::ToDisplayPath(archive).c_str())))
      return false;
    if (!verifier.Advance(disc, discCount)) return false;
  }
  return true;
}

}  // namespace

void VerifyDiscBackupOffline(CharrowgleamTreeView& tree, platform::HWND owner, platform::HTREEITEM catalogItem,
                             platform::HTREEITEM taskItem) {
  const std::shared_ptr<CCatalogItem> catalog = tree.GetRecord(catalogItem);
  CatalogCommandFrame frame(owner, tree.GetRecord(taskItem).get());
  if (!frame.Held()) return;
  const TaskScriptInfo* summary = frame.Summary();
  if (summary == nullptr) return void(frame.ShowString(kVerifyFailedText, kStop));
  if (summary->discTarget == 0) return void(frame.ShowString(kNotDiscText, kStop));
  if (summary->md5 == 0) return void(frame.ShowString(kNoDigestsText, kStop));
  const std::shared_ptr<ArchiveListing> listing = catalog ? catalog->m_pArchiveListing : nullptr;
  // Entries are loaded on first use. The check that follows looks at entryBlock, so a failed read
  // and a catalog without entries both end there.
  if (listing && listing->entriesPresent != 0 && listing->entryBlock == nullptr)
    ReadZifEntries(catalog->m_strCatalogPath, *listing);
  if (!listing || listing->entryBlock == nullptr || listing->entryCount <= 0)
    return void(frame.ShowString(kVerifyFailedText, kStop));
  ZifRunCounters discs;
  const std::vector<std::string> digests = ReadDigests(catalog->m_strCatalogPath, discs);
  // Plain copies need a digest for each entry, while an archive set has one per disc, so the
  // length check against entryCount applies to plain copies alone.
  const bool plainCopies = summary->archiveFormat == kPlainCopies;
  // A digest list shorter than the entries it is read with is damaged: never read past it.
  if (digests.empty() || (plainCopies && digests.size() < static_cast<std::size_t>(listing->entryCount)))
    return void(frame.ShowString(kVerifyFailedText, kStop));
  bool finished = false;
  int skipped = 0;
  {
    // The inner block closes the progress window before the result is shown, so the skipped count
    // is copied out while the verifier still exists.
    Verifier verifier(frame, listing->archivePath);
    finished = plainCopies ? VerifyCopies(frame, verifier, *listing, digests, discs)
                           : VerifyDiscs(frame, verifier, *listing, digests);
    skipped = verifier.Skipped();
  }
  if (!finished) return;
  const std::string done = LoadResString(kVerifyDoneText);
  // A run with skipped mismatches still counts as finished: the message names their number, and
  // the completion line is written as it is for a run without mismatches.
  frame.Show(skipped == 0 ? done : FormatText("%s  %d file(s) did not match their digests and were skipped.", done.c_str(), skipped),
             platform::MB_OK | platform::MB_ICONINFORMATION);
  frame.Complete(kVerifyCompletedLine, frame.TaskName());
}

}  // namespace harrowg9
