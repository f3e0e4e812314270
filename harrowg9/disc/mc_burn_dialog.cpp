/*
 * Runs one disc burn, from selecting the writer to verifying what was written, on its own or
 * driven by a window's buttons. DoModal selects the writer, has BuildList turn the sources into a
 * folder tree and then repeats BurnAndVerify until it succeeds or no further try is wanted. Burn
 * checks the disc, copies the tree into the kit's image and starts the kit, whose callbacks fill a
 * KitOutcome the burning thread waits on. Status remembers its last text, which becomes the job's
 * error text on failure.
 */
#include "harrowg9/disc/mc_burn_dialog.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

#include "common/burn_catalog_entry.h"
#include "common/ini_file.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/resource_strings.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/disc/drive_list_items.h"
#include "harrowg9/disc/kit_burn_window.h"
#include "harrowg9/disc/kit_disc_queries.h"
#include "harrowg9/disc/kit_error_text.h"
#include "harrowg9/disc/mc_cd_burner.h"
#include "platform/base/display_path.h"
#include "platform/kernel/serving_wait.h"
#include "platform/ui/prompter.h"
#include "records/burn_request.h"

namespace harrowg9 {

namespace {

constexpr platform::UINT kUnsupportedDisc = 48218;
constexpr platform::UINT kFinalizedDisc = 48051;
constexpr platform::UINT kNotReady = 48028;
// The space check's text where a list-file burn cannot fit: nothing is enabled to go on with.
constexpr platform::UINT kNotEnoughSpace = 48211;
constexpr platform::UINT kCheckSpace = 48066;
constexpr platform::UINT kNoIsoFile = 57351;
constexpr platform::UINT kBurnFailed = 48037;
constexpr platform::UINT kBurnDone = 48036;
constexpr platform::UINT kVerifyStartStatus = 48265;
constexpr platform::UINT kVerifyStartLine = 48111;
constexpr platform::UINT kFileNotVerified = 48269;
constexpr platform::UINT kFileVerified = 48291;
constexpr platform::UINT kVerifyCanceled = 48292;
constexpr platform::UINT kVerifyFailed = 48276;
constexpr platform::UINT kVerifyDone = 48290;
constexpr platform::UINT kRetryBurnQuestion = 48283;
constexpr platform::UINT kRetryVerifyQuestion = 48299;
constexpr platform::UINT kRetryLine = 48477;
constexpr platform::UINT kStartingErase = 48032;
constexpr platform::UINT kErasing = 48033;
constexpr platform::UINT kEraseDone = 48034;
constexpr platform::UINT kNotErasable = 48048;
constexpr platform::UINT kPreparingFiles = 48071;
constexpr platform::UINT kPreparingImage = 48072;
constexpr platform::UINT kAddProgress = 48073;
constexpr platform::UINT kRetryNotReady = 48105;
constexpr platform::UINT kDeviceNotReady = 48107;
// Seven tries have six pauses between them, so one WaitForDisc pauses for up to 36 seconds.
constexpr int kDiscReadyTries = 7;
constexpr platform::DWORD kDiscReadyPauseMilliseconds = 6000;
constexpr std::int64_t kBlockBytes = 2048;
// The same reserves as KitDiscQueries::GetDiscFreeSpace takes off, 29360128 and 52428800 bytes.
// Changed in one place alone, the space reported there and the check here would disagree.
constexpr std::int64_t kReserveAfterClosedSession = 28LL << 20;
constexpr std::int64_t kReserveOnFreshDisc = 50LL << 20;

}  // namespace

bool CMCDBDlg::Unattended() const { return UnattendedFlag || (job_ != nullptr && job_->unattended); }

// Nobody can press Burn in a window that is not there.
bool CMCDBDlg::Automatic() const { return !window_ || job_ == nullptr || job_->automatic != 0; }

// Unattended, the given answer is returned and no box is shown. Callers pass the answer that gives
// up, such as IDNO for a retry, so that a burn nobody watches comes to an end.
int CMCDBDlg::Ask(const std::string& text, platform::UINT type, int unattendedAnswer) {
  if (Unattended()) return unattendedAnswer;
  platform::MessageBoxRequest request;
  request.owner = owner_;
  request.text = text;
  request.caption = LoadResString(kApplicationTitle);
  request.type = type;
  request.unattendedAnswer = unattendedAnswer;
  return platform::CurrentPrompter()->MessageBox(request);
}

namespace {

// The kit's end of an operation, handed from its thread to the waiting one, which keeps serving
// what is sent to it meanwhile.
struct KitOutcome {
  // Guards the two result fields, which the kit's thread writes and the waiting thread reads.
  std::mutex mutex;
  platform::WaitSignal done;
  bool failed = false;
  // Each file read back, in order, with whether it differed.
  std::vector<std::pair<int, bool>> checkedFiles;
};

// The result is stored before the signal, so the woken thread finds it. The outcome lives on the
// waiting thread's stack, so the signal is the last use made of it here.
void OnKitDone(void* context, platform::BYTE failed) {
  auto& outcome = *static_cast<KitOutcome*>(context);
  {
    const std::lock_guard lock(outcome.mutex);
    outcome.failed = failed != 0;
  }
  outcome.done.Set();
}

// An index from 0 up reports one file and the verify goes on; a negative index is the end of the
// whole verify and wakes the waiting thread.
void OnKitVerified(void* context, int fileIndex, platform::BYTE failed) {
  auto& outcome = *static_cast<KitOutcome*>(context);
  if (fileIndex >= 0) {
    const std::lock_guard lock(outcome.mutex);
    outcome.checkedFiles.emplace_back(fileIndex, failed != 0);
    return;
  }
  OnKitDone(context, failed);
}

bool WaitForDisc(CMCDBurner& kit) {
  for (int attempt = 0; attempt < kDiscReadyTries; ++attempt) {
    if (attempt > 0) platform::SleepServing(kDiscReadyPauseMilliseconds);
    if (kit.IsDiscReady()) return true;
  }
  return false;
}

}  // namespace

// The job and both lists are kept as pointers and must outlive the dialog, while the disc folder
// is copied. Whether a folder was given is remembered apart from its text, since an empty folder
// means the root but a null one rules out the source-list form in BuildList.
CMCDBDlg::CMCDBDlg(platform::HWND owner, KitBurnJob* job, const char* sourceList, const char* discFolder,
                   platform::HWND, const char* targetList, std::string volumeLabel, int keepStructure)
    : owner_(owner),
      job_(job),
      sourceList_(sourceList),
      discFolder_(discFolder != nullptr ? discFolder : ""),
      hasDiscFolder_(discFolder != nullptr),
      targetList_(targetList),
      volumeLabel_(std::move(volumeLabel)),
      keepStructure_(keepStructure) {
  if (job_ == nullptr) return;
  writer_ = job_->recorderIndex;
  speed_ = job_->speed;
  finalize_ = job_->finalize;
  eject_ = job_->eject;
  includeSessions_ = job_->includeSessions;
}

CMCDBDlg::~CMCDBDlg() = default;

// Walks the path from the root and adds the folders not there yet, so files with a common folder
// share one node. "\A\\B\" gives B inside A, as empty parts are skipped, and "\" gives the root
// itself. A path without a leading backslash gives null, which the callers test for.
CFoldersAndFiles* CMCDBDlg::EnsureTreeFolder(CFoldersAndFiles& root, const std::string& discPath) {
  if (discPath.empty() || discPath[0] != '\\') return nullptr;
  CFoldersAndFiles* folder = &root;
  std::size_t start = 1;
  while (start < discPath.size()) {
    std::size_t end = discPath.find('\\', start);
    if (end == std::string::npos) end = discPath.size();
    const std::string name = discPath.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    CFoldersAndFiles* sub = folder->FindSubFolder(name);
    if (sub == nullptr) sub = folder->AddSubFolder(name, "");
    if (sub == nullptr) return nullptr;
    folder = sub;
  }
  return folder;
}

// A fastest speed of 7200 gives 3600 for index 1, 1800 for index 2 and 7200 for any other index.
std::uint16_t CMCDBDlg::WriteSpeedFor(std::uint16_t fastestKb, int speedIndex) {
  switch (speedIndex) {
    case 1: return static_cast<std::uint16_t>(fastestKb / 2);
    case 2: return static_cast<std::uint16_t>(fastestKb / 4);
    default: return fastestKb;
  }
}

// The text is remembered even without a window or a log, because DoModal hands it on as the reason
// of a failure. A step that fails must therefore give its reason as its last status.
void CMCDBDlg::Status(const std::string& text, bool log) {
  lastStatus_ = text;
  if (window_) window_->ShowStatus(text);
  if (log && job_ != nullptr && job_->log) job_->log(text);
}

// Folders on the disc start with "\"; an empty one is the root.
static std::string DiscBase(const std::string& folder) {
  if (folder.empty()) return "\\";
  // "Docs" becomes "\Docs".
  return folder[0] == '\\' ? folder : "\\" + folder;
}

// Fills the tree from the first form that applies: a source list with a disc folder, the job's
// list file, or a single archive. Along the way it sums the sizes for the space check and notes a
// lone ISO image, which is burnt as an image and not as a file.
void CMCDBDlg::BuildList() {
  auto addFile = [&](CFoldersAndFiles* folder, const std::string& source) {
    platform::ULONGLONG size = 0;
    if (folder == nullptr || GetPathKindAndSize64(source, &size) != PATH_FILE) return;
    // Size and count grow only when the folder took the file, so the space check counts what is in
    // the tree.
    if (folder->AddFile(GetFileNamePart(source), source, static_cast<std::int64_t>(size))) {
      selected_ += static_cast<std::int64_t>(size);
      ++addedFiles_;
    }
  };
  auto isImage = [](const std::string& path) {
    std::string extension = GetExtensionPart(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "iso";
  };
  if (sourceList_ != nullptr && hasDiscFolder_) {
    const std::string base = DiscBase(discFolder_);
    discPathText_ = base;
    const char* target = targetList_;
    // The list is a run of zero-terminated texts ended by an empty one, so each step skips the
    // text and its zero.
    for (const char* source = sourceList_; *source != '\0'; source += std::string_view(source).size() + 1) {
      const std::string path = source;
      const bool isFile = GetPathKind(path) == PATH_FILE;
      if (target != nullptr) {
        const std::string discPath = JoinPath(base, target);
        // Moves on with every source, file or folder, so the target list needs one entry for each
        // source, in the same order.
        target += std::string_view(target).size() + 1;
        if (isFile) {
          addFile(EnsureTreeFolder(root_, GetFolderPart(discPath)), path);
        } else if (CFoldersAndFiles* folder = EnsureTreeFolder(root_, discPath)) {
          // A folder is entered as a node with its source path; what it holds is not read here and
          // adds nothing to the size.
          folder->SetSourcePath(path);
        }
      } else if (!keepStructure_) {
        // Without the structure there is no place for a folder, so files alone are taken, side by
        // side in the base folder.
        if (isFile) addFile(EnsureTreeFolder(root_, base), path);
      } else {
        // The source path without its drive becomes the disc path: "C:\Data\a.txt" gives
        // "\Data\a.txt", and "\\server\share\x" gives "\server\share\x". A path that still has no
        // leading backslash, such as "a.txt", is passed over.
        std::string onDisc = path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
        if (onDisc.rfind("\\\\", 0) == 0) onDisc.erase(0, 1);
        if (onDisc.empty() || onDisc[0] != '\\') continue;
        if (isFile) {
          addFile(EnsureTreeFolder(root_, GetFolderPart(onDisc)), path);
        } else if (CFoldersAndFiles* folder = EnsureTreeFolder(root_, onDisc)) {
          folder->SetSourcePath(path);
        }
      }
    }
    if (addedFiles_ == 1 && isImage(sourceList_)) imagePath_ = sourceList_;
  } else if (job_ != nullptr && job_->list != nullptr) {
    const BurnRequest& list = *job_->list;
    // Stays open for the whole burn: Catalog adds keys to it, and DoModal decides at the end
    // whether they are kept.
    listFile_ = std::make_unique<CIniFile>(list.listFilePath, platform::TRUE);
    nextEntry_ = list.firstEntry;
    discPathText_ = list.basePath;
    addTotal_ = list.entryCount;
    const auto& paths = list.useShadowPaths ? list.shadowPaths : list.sourcePaths;
    // The job names a stretch of the lists: first entry 10 with a count of 5 covers 10 to 14.
    // Positions outside either list are passed over.
    for (int i = list.firstEntry; i < list.firstEntry + list.entryCount; ++i) {
      const auto at = static_cast<std::size_t>(i);
      if (i < 0 || at >= paths.size() || at >= list.discFolders.size()) continue;
      const std::string folder = DiscBase(list.discFolders[at]);
      if (GetPathKind(paths[at]) == PATH_FILE) {
        addFile(EnsureTreeFolder(root_, folder), paths[at]);
      } else if (CFoldersAndFiles* node = EnsureTreeFolder(root_, JoinPath(folder, GetFileNamePart(paths[at])))) {
        node->SetSourcePath(paths[at]);
      }
    }
    const auto first = static_cast<std::size_t>(list.firstEntry);
    if (list.entryCount == 1 && list.firstEntry >= 0 && first < paths.size() && isImage(paths[first]) &&
        GetPathKind(paths[first]) == PATH_FILE) {
      imagePath_ = paths[first];
    }
  } else if (job_ != nullptr && !job_->archivePath.empty()) {
    discPathText_ = DiscBase(job_->discFolder);
    addFile(EnsureTreeFolder(root_, discPathText_), job_->archivePath);
  }
}

// Shows the sizes from the last BuildList and CheckSpace and measures nothing itself, so a change
// of disc needs CheckSpace first.
void CMCDBDlg::ShowDisc() {
  if (!window_) return;
  CMCDBurner& kit = Kit();
  window_->ShowDisc({.deviceName = deviceName_,
                     .mediaCode = kit.GetMediaCode(),
                     .supportedTypes = KitSupportedTypesText(),
                     .selectedBytes = selected_,
                     .freeBytes = free_,
                     .capacityBytes = capacity_});
}

// Waits for the disc and works out the sizes that Burn compares with the selection. An automatic
// burn gives up after one round of waiting; otherwise the user may ask for another as often as
// wanted. The disc information is not refreshed here, so callers do that before.
bool CMCDBDlg::CheckSpace() {
  CMCDBurner& kit = Kit();
  while (!WaitForDisc(kit)) {
    if (Automatic() ||
        Ask(LoadResString(kRetryNotReady), platform::MB_YESNO | platform::MB_ICONWARNING, platform::IDNO) !=
            platform::IDYES) {
      return false;
    }
  }
  // Widened before multiplying, as a disc's bytes do not fit in 32 bits.
  capacity_ = static_cast<std::int64_t>(kit.GetTotalBlocks()) * kBlockBytes;
  free_ = static_cast<std::int64_t>(kit.GetFreeBlocks()) * kBlockBytes;
  closedSessions_ = kit.GetClosedSessions();
  if (closedSessions_ > 0) {
    free_ = std::max<std::int64_t>(0, free_ - kReserveAfterClosedSession);
  } else {
    // Compared before the reserve comes off, since afterwards free space and capacity would differ
    // on a blank disc too. With 2000000 blocks free, 4096000000 bytes, 4043571200 remain as free.
    looksBlank_ = free_ == capacity_;
    free_ = std::max<std::int64_t>(0, free_ - kReserveOnFreshDisc);
  }
  return true;
}

// In the list-file form, before the first burn only: a retry must not catalog the items twice.
void CMCDBDlg::Catalog(const std::string& discPath, const std::string& sourcePath, bool folder) {
  if (!listFile_ || started_) return;
  const BurnRequest& list = *job_->list;
  std::string key = BurnCatalogKey(job_->driveText + discPath, list.basePath);
  // Folder keys end in a backslash, which tells them from file keys.
  if (folder && (key.empty() || key.back() != '\\')) key.push_back('\\');
  listFile_->AddValue("Files", key, sourcePath);
  if (list.listing != nullptr &&
      AppendBurnCatalogEntry(*list.listing, nextEntry_, key, sourcePath, folder,
                             static_cast<std::uint16_t>(list.entryTag), list.markEntries != 0)) {
    // The entry number moves on only when an entry was written, so the numbers stay without gaps.
    ++nextEntry_;
  }
}

// Works depth first and adds a folder to the image before its contents. The disc path has to end
// in a backslash, because names are joined straight onto it: "\" and "Docs" give "\Docs\" for the
// next level. The first refusal by the kit ends the whole walk with its reason in the status.
bool CMCDBDlg::AddFolderToImage(const CFoldersAndFiles& folder, const std::string& discPath) {
  CMCDBurner& kit = Kit();
  if (!folder.GetSourcePath().empty()) Catalog(discPath, folder.GetSourcePath(), true);
  for (const CFileEntry& file : folder.Files()) {
    if (!kit.AddFile(discPath, file.sourcePath)) {
      Status(KitErrorText(kit, kBurnFailed), true);
      return false;
    }
    // Cataloged after the kit has accepted the file, so a refused one gets no key.
    Catalog(discPath + file.name, file.sourcePath, false);
    ++addCount_;
    ShowAddProgress();
  }
  for (const auto& sub : folder.SubFolders()) {
    if (!kit.AddFolder(discPath, sub->GetName())) {
      Status(KitErrorText(kit, kBurnFailed), true);
      return false;
    }
    if (!AddFolderToImage(*sub, discPath + sub->GetName() + "\\")) return false;
  }
  return true;
}

// Only the list-file form knows how many items it adds.
void CMCDBDlg::ShowAddProgress() {
  // The count is held at the total, so a sixth item of five still shows as five.
  if (addTotal_ > 0) Status(FormatResourceString(kAddProgress, std::min(addCount_, addTotal_), addTotal_), false);
}

// Starts one kit operation, a verify, an image burn or a burn of the built image, and waits until
// the kit reports its end. The kit is given the address of a local outcome, so once the operation
// has started this must not return before the end is signalled.
bool CMCDBDlg::WaitForKit(bool verify) {
  CMCDBurner& kit = Kit();
  KitOutcome outcome;
  bool started = false;
  // A stop asked while the burn closes its tracks still cancels the verify after it.
  if (!verify) stopAsked_->store(false);
  if (verify) {
    started = kit.Verify(OnKitVerified, &outcome);
  } else if (!imagePath_.empty()) {
    started = kit.BurnImageFile(imagePath_, OnKitDone, &outcome);
  } else {
    started = kit.BurnOnTheFly(OnKitDone, &outcome);
  }
  if (!started) {
    Status(KitErrorText(kit, verify ? kVerifyFailed : kBurnFailed), true);
    return false;
  }
  if (window_) window_->SetBusy(true);
  // No time limit: leaving early would let the kit's callback write to an outcome that is gone.
  platform::WaitServing(outcome.done, platform::INFINITE);
  if (window_) window_->SetBusy(false);
  const std::lock_guard lock(outcome.mutex);
  // The files are reported here in one go after the verify has ended, which keeps the status and
  // log calls on the waiting thread and off the kit's.
  for (const auto& [fileIndex, failed] : outcome.checkedFiles) {
    if (failed) {
      Status(LoadResString(kFileNotVerified), true);
    } else {
      Status(FormatResourceString(kFileVerified, platform::ToDisplayPath(kit.GetFileName(fileIndex)).c_str()), false);
    }
  }
  // A verify the user stopped is neither good nor a failure to try again.
  if (verify && stopAsked_->load()) {
    Status(LoadResString(kVerifyCanceled), true);
    verifyCanceled_ = true;
    return false;
  }
  if (outcome.failed) Status(KitErrorText(kit, verify ? kVerifyFailed : kBurnFailed), true);
  return !outcome.failed;
}

// The kit forgets the disc as it erases it: it is read again, or the burn after the erase would
// find no disc speed to slow down from.
bool CMCDBDlg::QuickErase() {
  KitOutcome outcome;
  // An erase that did not start has no end to wait for.
  if (!Kit().Erase(1, OnKitDone, &outcome)) return false;
  platform::WaitServing(outcome.done, platform::INFINITE);
  Kit().RefreshDiscInformation();
  const std::lock_guard lock(outcome.mutex);
  return !outcome.failed;
}

// Unattended the answer is no, which is what ends the retry loops there. Without a job there is no
// retry at all.
bool CMCDBDlg::AskRetry(platform::UINT question) {
  if (job_ == nullptr) return false;
  if (Ask(LoadResString(question), platform::MB_YESNO | platform::MB_ICONWARNING, platform::IDNO) !=
      platform::IDYES) {
    return false;
  }
  Status(LoadResString(kRetryLine), true);
  return true;
}

// Makes one try, from reading the disc to the end of writing. The checks come first, ordered so
// that the most telling reason is reported; then speeds and settings, a new image, earlier
// sessions, and the files. Each failure leaves its reason in the status before returning false. It
// may be called again after a failure, as the disc is read and the image begun anew each time.
bool CMCDBDlg::Burn() {
  CMCDBurner& kit = Kit();
  kit.RefreshDiscInformation();
  // Asks by media code alone, so a disc of a known kind passes even if the device does not list
  // the capability to write it.
  if (KitMediaClassOfCode() == 0) {
    Status(LoadResString(kUnsupportedDisc), true);
    Ask(LoadResString(kUnsupportedDisc), platform::MB_OK | platform::MB_ICONSTOP, platform::IDOK);
    return false;
  }
  // A disc nothing can be read from has no free space either: the recorder's reason says more.
  if (!kit.CheckDiscReadable()) {
    Status(KitErrorText(kit, kBurnFailed), true);
    return false;
  }
  kit.SetJolietNames(true);
  if (kit.IsFinalized()) {
    Status(LoadResString(kFinalizedDisc), true);
    return false;
  }
  if (!CheckSpace()) {
    Status(LoadResString(kNotReady), true);
    return false;
  }
  ShowDisc();
  if (!Automatic()) Status(LoadResString(kPreparingFiles), false);
  // A rewritable disc whose free space equals its capacity is quickly erased before writing. The
  // sizes found by CheckSpace are used on as they are.
  if (kit.IsErasable() && looksBlank_) {
    QuickErase();
    looksBlank_ = false;
  }
  // Comes before the question below, so a list-file burn that does not fit ends without asking.
  // The flag set here ends the retry loops of both DoModal and WaitForTheUser.
  if (selected_ > free_ && listFile_) {
    Status(LoadResString(kNotEnoughSpace), true);
    // The run's lists were cut for this disc: trying again cannot help.
    discTooSmall_ = true;
    return false;
  }
  // Otherwise the user may go on in spite of the sizes; unattended the answer is cancel and the
  // burn fails.
  if (selected_ > free_ &&
      Ask(LoadResString(kCheckSpace), platform::MB_OKCANCEL | platform::MB_ICONWARNING, platform::IDCANCEL) !=
          platform::IDOK) {
    Status(LoadResString(kNotEnoughSpace), true);
    return false;
  }
  if (!volumeLabel_.empty()) kit.SetVolumeLabel(volumeLabel_);
  // The write speed is worked out from the fastest one for this disc, so the disc must have been
  // read before.
  kit.SetSpeeds(kit.GetCurrentReadSpeed(), WriteSpeedFor(kit.GetMaxDiscWriteSpeed(), speed_));
  kit.SetFinalize(finalize_ != 0);
  kit.NewImage();
  // Done after the image is begun and before files are added to it; a disc without closed sessions
  // has nothing to import.
  if (includeSessions_ && closedSessions_ > 0) kit.ImportPreviousSessions("\\");
  if (!Automatic()) Status(LoadResString(kPreparingImage), false);
  // An image file is written as it stands: the tree is not added, and WaitForKit picks the image
  // burn by the same path.
  if (!imagePath_.empty()) {
    if (!kit.PrepareWriting()) {
      Status(KitErrorText(kit, kBurnFailed), true);
      return false;
    }
    // Set once the kit is prepared and before the wait, so that a retry after a failed write does
    // not catalog again.
    started_ = true;
    return WaitForKit(false);
  }
  // Each try adds the whole tree again, so its progress starts at zero.
  addCount_ = 0;
  if (!AddFolderToImage(root_, "\\")) return false;
  if (!kit.ImageHasFiles()) {
    Status(LoadResString(kNoIsoFile), true);
    return false;
  }
  if (!kit.PrepareWriting()) {
    Status(KitErrorText(kit, kBurnFailed), true);
    return false;
  }
  started_ = true;
  return WaitForKit(false);
}

namespace {

// Copies names and paths level by level, so the window's view holds no pointers into the tree
// being burnt.
KitBurnTreeFolder TreeViewOf(const CFoldersAndFiles& folder) {
  KitBurnTreeFolder view{.name = folder.GetName()};
  for (const CFileEntry& file : folder.Files()) view.files.emplace_back(file.name, file.sourcePath);
  for (const auto& sub : folder.SubFolders()) view.folders.push_back(TreeViewOf(*sub));
  return view;
}

}  // namespace

// The writer goes out as a number among the kit's writers, the same numbering SelectKitWriter
// uses.
KitBurnChoices CMCDBDlg::Choices() const {
  return {.writers = KitWriterNames(),
          .writer = writer_,
          .volumeLabel = volumeLabel_,
          .discPath = discPathText_,
          .speed = speed_,
          .finalize = finalize_,
          .eject = eject_,
          .includeSessions = includeSessions_};
}

// Disabling overrules the disc and the device: erase and burn are offered only while the rest is
// enabled as well.
void CMCDBDlg::ShowControls(bool enabled) {
  if (!window_) return;
  CMCDBurner& kit = Kit();
  window_->EnableControls(
      {.enabled = enabled, .erasable = enabled && kit.IsErasable(), .canBurn = enabled && kit.CanWrite()});
}

// A number without a writer leaves the stored writer and name alone. The drive text must follow
// the writer, because Catalog puts it at the front of its keys.
void CMCDBDlg::SelectWriter(int writer) {
  const int device = SelectKitWriter(writer);
  if (device < 0) return;
  writer_ = writer;
  deviceName_ = Kit().GetDeviceName(device);
  if (job_ != nullptr) job_->driveText = KitDriveText(deviceName_);
}

// The controls are off during the wait for the disc and stay off on return; WaitForTheUser turns
// them on again. An empty status clears the line when the disc is ready.
void CMCDBDlg::Reload() {
  ShowControls(false);
  CMCDBurner& kit = Kit();
  kit.RefreshDiscInformation();
  Status(CheckSpace() ? std::string() : LoadResString(kDeviceNotReady), false);
  ShowDisc();
}

void CMCDBDlg::EraseOnRequest() {
  Status(LoadResString(kStartingErase), false);
  if (!Kit().IsErasable()) {
    Status(LoadResString(kNotErasable), false);
    return;
  }
  ShowControls(false);
  Status(LoadResString(kErasing), false);
  const bool erased = QuickErase();
  // The free space changes with the erase, so it is measured again before it is shown. The erase's
  // own result is put in the status last, where it stays readable.
  CheckSpace();
  ShowDisc();
  Status(erased ? LoadResString(kEraseDone) : KitErrorText(Kit(), kBurnFailed), false);
}

// One full try. The two flags are cleared first, as the callers use them to tell how this try
// ended and which question to ask. A burn that succeeds marks the job as burned even when the
// verify then fails, so the list file's keys are kept and the tray may still be ejected. A retry
// after a failed verify burns again too.
bool CMCDBDlg::BurnAndVerify() {
  CMCDBurner& kit = Kit();
  verifyFailed_ = false;
  verifyCanceled_ = false;
  if (!Burn()) return false;
  Status(LoadResString(kBurnDone), true);
  if (job_ != nullptr) job_->burned = 1;
  if (job_ == nullptr || !job_->verify) return true;
  Status(LoadResString(kVerifyStartStatus), false);
  if (job_->log) job_->log(LoadResString(kVerifyStartLine));
  kit.SetSpeeds(0, 0);
  if (!WaitForKit(true)) {
    // Also set when the user stopped the verify, so callers look at verifyCanceled_ before they
    // ask about a retry.
    verifyFailed_ = true;
    return false;
  }
  Status(LoadResString(kVerifyDone), true);
  job_->verified = 1;
  return true;
}

// The window's buttons drive the burn until it succeeds or the user closes the window; a failure
// leaves the window open for another try.
void CMCDBDlg::WaitForTheUser() {
  // Reached only when Automatic is false, which means that both the window and the job exist;
  // neither is tested below.
  Reload();
  for (;;) {
    ShowControls(true);
    const KitBurnAction action = window_->NextAction();
    switch (action.command) {
      case KitBurnCommand::kClose:
        return;
      case KitBurnCommand::kSelectWriter:
        SelectWriter(action.choices.writer);
        Reload();
        ShowDisc();
        break;
      case KitBurnCommand::kReload:
        Reload();
        break;
      case KitBurnCommand::kErase:
        EraseOnRequest();
        break;
      case KitBurnCommand::kBurn:
        // The choices count from the moment Burn is pressed. The writer is not taken here, as its
        // change came as a command of its own.
        volumeLabel_ = action.choices.volumeLabel;
        speed_ = action.choices.speed;
        finalize_ = action.choices.finalize;
        eject_ = action.choices.eject;
        includeSessions_ = action.choices.includeSessions;
        ShowControls(false);
        // Tries again without going back to the buttons as long as the job comes from a run and
        // the user agrees. Leaving this loop by a break returns to the buttons; success or a disc
        // too small for its list ends the window's work.
        for (;;) {
          if (BurnAndVerify() || discTooSmall_) return;
          if (verifyCanceled_) break;
          if (!job_->fromRun || !AskRetry(verifyFailed_ ? kRetryVerifyQuestion : kRetryBurnQuestion)) break;
        }
        break;
    }
  }
}

// Holds the kit's lock from start to end, so queries from other threads wait until the burn is
// over, while the helpers called here can take it again. Returns 1 for a burn that succeeded,
// verified where the job asks for it, and 0 otherwise.
int CMCDBDlg::DoModal() {
  const std::lock_guard lock(KitLock());
  CMCDBurner& kit = Kit();
  const int device = SelectKitWriter(writer_);
  if (device < 0) {
    Status(LoadResString(kUnsupportedDisc), true);
    if (job_ != nullptr) job_->errorText = LoadResString(kUnsupportedDisc);
    return 0;
  }
  deviceName_ = kit.GetDeviceName(device);
  if (job_ != nullptr) job_->driveText = KitDriveText(deviceName_);
  // Only a burn someone watches has a window.
  if (!Unattended()) window_ = OpenKitBurnWindow(owner_);
  if (window_) {
    window_->ShowChoices(Choices());
    // The flag is captured apart from the dialog, and is set even in a state where the kit is not
    // aborted, for the verify that may follow. The action takes no kit lock: this function keeps
    // it throughout, so a stop from another thread would wait for the very burn it should end.
    window_->SetStopAction([stopAsked = stopAsked_] {
      stopAsked->store(true);
      // Nothing is lost by stopping before the tracks are closed.
      const int state = Kit().GetState();
      if (state == kKitPreparing || state == kKitWriting || state == kKitVerifying) Kit().Abort();
    });
    // Choices has just listed the writers; selecting again makes sure the steps below ask this
    // one, whatever device the listing left current.
    SelectKitWriter(writer_);
  }
  kit.RefreshDiscInformation();
  ShowDisc();
  if (!Automatic()) Status(LoadResString(kPreparingFiles), false);
  if (job_ != nullptr && job_->autoErase && kit.IsErasable()) {
    Status(LoadResString(kErasing), false);
    QuickErase();
    Status(LoadResString(kEraseDone), false);
  }
  BuildList();
  if (window_) {
    // Shown a second time because BuildList has now set the disc path.
    window_->ShowChoices(Choices());
    SelectKitWriter(writer_);
    window_->ShowTree(TreeViewOf(root_));
  }
  ShowDisc();
  bool success = false;
  if (!Automatic()) {
    WaitForTheUser();
    // The button loop returns nothing, so success is read from the marks BurnAndVerify left in the
    // job.
    success = job_ != nullptr && job_->burned && (!job_->verify || job_->verified);
  } else {
    // The order of the tests matters: a disc too small or a verify the user stopped ends the loop
    // before any question is asked.
    for (;;) {
      if (BurnAndVerify()) {
        success = true;
        break;
      }
      if (discTooSmall_ || verifyCanceled_ || !AskRetry(verifyFailed_ ? kRetryVerifyQuestion : kRetryBurnQuestion)) break;
    }
  }
  if (job_ != nullptr && !success) {
    // The last status is the reason the failing step gave, or the latest text if the user closed
    // the window without burning.
    job_->errorText = lastStatus_;
    job_->discResult = kit.GetLastDiscResult();
  }
  // The list file keeps its keys (written as it closes) only for a disc that was burnt.
  if (listFile_ && (job_ == nullptr || !job_->burned)) listFile_->DiscardChanges();
  // Closing is what writes the keys, so the discard has to come before it.
  listFile_.reset();
  if (eject_ && job_ != nullptr && job_->burned) {
    kit.EjectTray(true);
    kit.EjectTray(true);
  }
  window_.reset();
  return success ? 1 : 0;
}

}  // namespace harrowg9
