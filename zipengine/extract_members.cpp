#include "zipengine/extract_members.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "zipengine/archive_repair.h"
#include "zipengine/directory_cache.h"
#include "zipengine/engine_messages.h"
#include "zipengine/folder_maker.h"
#include "zipengine/item_list.h"
#include "zipengine/member_data.h"
#include "zipengine/member_path.h"
#include "zipengine/parallel_file_writer.h"
#include "zipengine/result_codes.h"
#include "zipengine/zip_format.h"

namespace zipengine {
namespace {

// Link texts longer than a path can be are no links of a sound archive.
constexpr std::size_t kMaxLinkText = 4096;
// Every file this engine extracts into a folder is written under this prefix until it is whole,
// where the file system cannot keep it unnamed: one look through the folder finds all of them.
constexpr char kTemporaryPrefix[] = ".~hgrestore-";
// Files up to this size are written whole on the parallel writer's threads; larger ones are read
// and written there piece by piece, with progress, side by side with the others.
constexpr std::uint64_t kParallelFileLimit = 1 << 20;
// How far the members handed to the parallel writer may run ahead of those whose outcome was
// taken: in files and in bytes held.
constexpr std::size_t kMostFilesAhead = 4096;
constexpr std::uint64_t kMostBytesAhead = 64ull << 20;

std::atomic<PieceWrittenHook> pieceWrittenHook{nullptr};

void TellPieceWritten(std::uint64_t written, std::uint64_t size) {
  if (const PieceWrittenHook hook = pieceWrittenHook.load(std::memory_order_relaxed)) hook(written, size);
}

// The decryption code of the call: the command's, or one the message callback gave.
struct CodeState {
  std::optional<std::string> forAll;
  bool canAsk = false;
};

// The members the command selects: an index, quoted names, or everything.
std::vector<std::size_t> SelectMembers(const UnzipCommand& command, const CentralDirectory& dir) {
  std::vector<std::size_t> selected;
  if (command.entryIndex >= 0) {
    if (static_cast<std::size_t>(command.entryIndex) < dir.members.size()) {
      selected.push_back(static_cast<std::size_t>(command.entryIndex));
    }
    return selected;
  }
  const std::vector<std::string> names = SplitItemList(command.items ? command.items : "");
  const bool all = names.empty() || (names.size() == 1 && (names[0] == "*.*" || names[0] == "*"));
  for (std::size_t i = 0; i < dir.members.size(); ++i) {
    if (all) {
      selected.push_back(i);
      continue;
    }
    for (const std::string& name : names) {
      if (SameMemberName(name, dir.members[i].Name())) {
        selected.push_back(i);
        break;
      }
    }
  }
  return selected;
}

void CopyText(char (&field)[kItemPathSize], std::string_view text) {
  const std::size_t length = std::min(text.size(), sizeof field - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// The folder part of a member's shown name (empty for a name without one).
std::string_view StoredFolder(std::string_view shownName) {
  const std::size_t lastSlash = shownName.rfind('\\');
  return shownName.substr(0, lastSlash == std::string_view::npos ? 0 : lastSlash);
}

// The process's file-creation mask, which files replaced through a temporary get as new
// files get it from open.
mode_t ProcessUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

// The member came from a Unix host that recorded its mode (none at all included).
bool HasStoredMode(const ZipMember& member) {
  return member.Host() == format::kHostUnix && (member.externalAttributes >> 16) != 0;
}

// The permission bits a folder member gets: its own from a Unix host, even none at all;
// otherwise the folder keeps the mode it was made with.
std::optional<mode_t> FolderMode(const ZipMember& member) {
  if (!HasStoredMode(member)) return std::nullopt;
  return RestoredPermissions(member.UnixMode(), true);
}

// The permission bits an extracted file gets: its own from a Unix host, even none at all;
// otherwise read-only or not as its attributes say.
mode_t FileMode(const ZipMember& member) {
  if (HasStoredMode(member)) return RestoredPermissions(member.UnixMode(), false);
  return (member.DosAttributes() & 0x01) ? 0444 : 0644;
}

// Each worker keeps its buffers for the members it reads, until the call ends with it.
ReadBuffers& WorkerBuffers() {
  thread_local ReadBuffers buffers;
  return buffers;
}

// The reader hands a member whose content fits its buffer over in one piece, where it stays
// until the thread reads again: kept there, not copied; a member that comes in pieces is joined.
DataSink ContentOf(const ZipMember& member, UnpackedContent& content) {
  return [&content, whole = member.uncompressedSize](const std::uint8_t* data, std::size_t size) {
    if (size == 0) return static_cast<int>(kUnzipOk);
    if (size == whole && content.joined.empty()) {
      content.bytes = {data, size};
      return static_cast<int>(kUnzipOk);
    }
    content.joined.insert(content.joined.end(), data, data + size);
    content.bytes = content.joined;
    return static_cast<int>(kUnzipOk);
  };
}

timespec ModifiedTimespec(const ZipMember& member) {
  return timespec{static_cast<time_t>(member.ModifiedTime()), static_cast<long>(member.modifiedNanoseconds)};
}

// Gives the open folder its mode, where it has another: a folder already as it should be needs
// no change its owner may not be allowed to make (one shared by all, owned by another).
bool SetFolderMode(int fd, mode_t mode) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && (info.st_mode & 07777) == mode) return true;
  return ::fchmod(fd, mode) == 0;
}

std::string ModeFailureReason(mode_t mode) {
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
  return std::string("the folder is there, but its mode ") + octal + " could not be set";
}

using zipengine::OutputFailure;

int OutputFailure(int errnoValue) {
  platform::SetLastErrorFromErrno(errnoValue);
  return OutputFailure();
}

class Extraction {
 public:
  explicit Extraction(UnzipCommand& command)
      : command_(command),
        folders_(""),
        // A run that extracts entry by entry sets its folders when its last file is written.
        folderAttributes_(command.memo != nullptr && command.entryIndex >= 0 ? command.memo->folders
                                                                             : ownFolderAttributes_),
        writtenTargets_(command.memo != nullptr ? command.memo->writtenTargets : ownWrittenTargets_) {}

  int Run() {
    if (int result = OpenArchiveToRead(command_, archive_); result != kUnzipOk) {
      command_.missingVolume = archive_.missingVolume;
      return result;
    }
    const CentralDirectory& dir = *archive_.directory;
    const int damage = ArchiveDamage(dir);
    command_.archiveDamage = damage;
    command_.modesLost = dir.rebuiltAfter != kUnzipOk ? 1 : 0;
    const std::vector<std::size_t> selected = SelectMembers(command_, dir);
    // An entry past what a damaged archive still holds is lost with its local header.
    if (selected.empty()) return command_.entryIndex >= 0 && damage != kUnzipOk ? damage : kUnzipNothingToExtract;
    if (!command_.testOnly) {
      destination_ = command_.destination ? command_.destination : "";
      while (!destination_.empty() && (destination_.back() == '\\' || destination_.back() == '/')) {
        destination_.pop_back();
      }
      posixDestination_ = paths_.ToPosixPath(destination_);
      if (posixDestination_.empty() || !MakeFolders(posixDestination_)) return kUnzipCannotCreate;
      folders_ = FoldersBeneath(posixDestination_);
      umask_ = ProcessUmask();
    }
    if (command_.decrypt && command_.decryptionCode) codes_.forAll = command_.decryptionCode;
    codes_.canAsk = !command_.noPrompts && command_.messageCallback != nullptr;
    // One member alone gains nothing from other threads.
    if (!command_.testOnly && selected.size() > 1) writer_ = std::make_unique<ParallelFileWriter>();
    // A split set's volumes may sit on media best read in one pass.
    largeFilesOnWriter_ = archive_.volumes == 1;
    std::size_t n = 0;
    for (; n < selected.size() && stopped_ == kUnzipOk; ++n) {
      PendingMember pending;
      pending.index = selected[n];
      pending.result = ExtractOne(selected[n], n + 1, selected.size(), pending);
      pending.reason = std::exchange(reason_, {});
      // A cancel stops the files not yet started at once: the first of them ends the call then.
      if (pending.result == kUnzipCancelled && writer_) writer_->Stop();
      pending_.push_back(std::move(pending));
      TakeOutcomes(false);
    }
    TakeOutcomes(true);
    if (StoppedByFullDisk()) {
      for (; n < selected.size(); ++n) TellFailure(selected[n], kUnzipDestinationFull, NotTriedReason());
    }
    if (&folderAttributes_ == &ownFolderAttributes_) {
      for (const FolderModeFailure& failure : SetFolderAttributes(ownFolderAttributes_)) {
        TellFailure(failure.member, kUnzipCannotCreate, failure.reason);
        Note(kUnzipCannotCreate);
      }
    }
    if (stopped_ != kUnzipOk) return stopped_ == kFileTooLarge ? kUnzipDestinationFull : stopped_;
    if (firstError_ != kUnzipOk) return firstError_;
    // Every member selected was handled, but the archive is damaged: a call for all of them
    // says so; a call for one member leaves it to the caller (archiveDamage).
    if (command_.entryIndex < 0 && damage != kUnzipOk) return damage;
    if (encryptedSkipped_) return kUnzipEncryptedSkipped;
    if (skipped_) return kUnzipSkipped;
    return kUnzipOk;
  }

 private:
  // A member whose outcome is still to be taken: known already, or that of its file, which the
  // parallel writer has.
  struct PendingMember {
    std::size_t index = 0;
    int result = kUnzipOk;
    bool written = false;  // the outcome is the parallel writer's
    bool linked = false;   // a link made: its 100 percent is told with its outcome
    std::string shownName;
    std::string targetPath;  // the item's, as the per-item callback left it
    std::string reason;      // why it failed, where its code alone does not say
    std::string claimed;     // the file it writes, claimed for it (ClaimTarget) until it fails
  };

  // Takes the members' outcomes in member order: those known, and those of files written by now;
  // with `all`, or while the writer is too far ahead, it waits for files still being written.
  // False once the call stops. A question asked while an outcome is taken (a file whose name was
  // taken meanwhile) leaves the later members pending: their outcomes come after this one's.
  bool TakeOutcomes(bool all) {
    if (takingOutcomes_) return stopped_ == kUnzipOk;
    takingOutcomes_ = true;
    while (!pending_.empty()) {
      if (pending_.front().written && !all && writer_->MayGoOn(kMostFilesAhead, kMostBytesAhead)) {
        break;
      }
      PendingMember member = std::move(pending_.front());
      pending_.pop_front();
      TakeOutcome(member);
    }
    takingOutcomes_ = false;
    return stopped_ == kUnzipOk;
  }

  // A file handed over is taken back even after the call stopped, so that the writer's files
  // stay in step with the members. After a cancel no outcome counts; after a full disk every
  // member is still accounted for: a file written whole by then is kept, and a member that
  // failed, or was not tried, is named.
  void TakeOutcome(PendingMember& member) {
    const int result = OutcomeOf(member);
    // A file the run did not write stays free for a later member of its name.
    if (result != kUnzipOk && !member.claimed.empty()) writtenTargets_.erase(member.claimed);
  }

  // The member's outcome, told to the caller where it failed.
  int OutcomeOf(PendingMember& member) {
    int result = member.result;
    if (member.written) {
      const ZipMember& stored = archive_.directory->members[member.index];
      const UnzipItem& item = ItemAgain(member, stored);
      WholeFile file = writer_->TakeOldest([&](std::uint32_t percent) {
        if (stopped_ == kUnzipOk && !Progress(item, percent)) Stop(kUnzipCancelled);
      });
      pendingTargets_.erase(file.out->targetPath());
      if (stopped_ != kUnzipOk && !StoppedByFullDisk()) return kUnzipCancelled;
      result = FinishWritten(file, item, stored);
    } else if (member.linked && (stopped_ == kUnzipOk || StoppedByFullDisk()) &&
               !Progress(ItemAgain(member, archive_.directory->members[member.index]), 100)) {
      result = kUnzipCancelled;
    }
    if (StoppedByFullDisk()) {
      if (result == kUnzipCancelled) {
        TellFailure(member.index, kUnzipDestinationFull, NotTriedReason());
      } else if (IsMemberFailure(result)) {
        TellFailure(member.index, result, member.reason);
      }
      return result;
    }
    if (stopped_ != kUnzipOk) return result;
    if (result == kUnzipCancelled || StopsAsFullDisk(result)) Stop(result);
    if (IsMemberFailure(result) && !TellFailure(member.index, result, member.reason)) Stop(kUnzipCancelled);
    Note(result);
    return result;
  }

  bool StoppedByFullDisk() const { return StopsAsFullDisk(stopped_); }

  std::string NotTriedReason() const {
    return stopped_ == kFileTooLarge ? "not tried after a file passed the file-size limit"
                                     : "not tried after the disk filled";
  }

  // A folder in the way of a member: named, and that it is a link where it is one.
  int RefusedFolder() {
    const int error = errno;
    if (error == ELOOP) reason_ = folders_.Refused() + " is a link, and a restore writes through no link";
    return kUnzipCannotCreate;
  }

  void Stop(int result) {
    stopped_ = result;
    if (writer_) writer_->Stop();
  }

  // The members before this one are done with, their outcomes taken: for what must not run ahead
  // of them (a question, a large file written here). False once the call stops.
  bool FinishPending() { return TakeOutcomes(true); }

  // True when a file handed to the writer and not yet taken goes to `path` or to a folder above
  // it: what is at `path` then depends on that file.
  bool PendingAt(const std::string& path) const {
    if (pendingTargets_.empty()) return false;
    std::string_view at = path;
    if (pendingTargets_.count(at) != 0) return true;
    // No folder above the last file placed was a pending file then, and every file handed over
    // since went into that folder.
    if (!lastFolder_.path.empty() && at.substr(0, at.rfind('/')) == lastFolder_.path) return false;
    for (;;) {
      const std::size_t slash = at.rfind('/');
      if (slash == std::string_view::npos || slash == 0) return false;
      at = at.substr(0, slash);
      if (pendingTargets_.count(at) != 0) return true;
    }
  }

  void Note(int result) {
    if (result == kUnzipEncryptedSkipped) {
      encryptedSkipped_ = true;
    } else if (result == kUnzipSkipped) {
      skipped_ = true;
    } else if (result != kUnzipOk && firstError_ == kUnzipOk) {
      firstError_ = result;
    }
  }

  // A member the extraction could not write; skips, a cancel and mere checks are no failures.
  bool IsMemberFailure(int result) const {
    return !command_.testOnly && result != kUnzipOk && result != kUnzipSkipped && result != kUnzipEncryptedSkipped &&
           result != kUnzipCancelled;
  }

  // Every failed member is named to the caller with its own code, not only the first, and with
  // the reason where the code does not say it all; false when the caller wants the call to stop.
  bool TellFailure(std::size_t index, int result, std::string reason = {}) {
    if (!command_.messageCallback) return true;
    if (result == kFileTooLarge) {
      result = kUnzipDestinationFull;
      if (reason.empty()) reason = "it is larger than the file-size limit allows";
    }
    const ZipMember& member = archive_.directory->members[index];
    if (result == kUnzipBadStructure && reason.empty()) reason = LocalNameReason(member);
    const std::string name = BackslashName(member.Name());
    return Ask(kMessageMemberFailed, static_cast<std::int32_t>(index), result, name, nullptr, reason) !=
           kAnswerCancel;
  }

  // Why a member whose local header names another member is damaged; empty when the names agree.
  std::string LocalNameReason(const ZipMember& member) const {
    const std::optional<std::string> local = DifferingLocalName(*archive_.file, member);
    if (!local) return {};
    return "the archive is damaged: its directory names the member '" + std::string(member.Name()) +
           "', its local header '" + *local + "'";
  }

  // Claims the file a member is about to write: 0, or the code it fails with. A file the run
  // wrote already is not replaced by a later member of the same name (a name stored twice, or two
  // members that one target takes): that member is named, and the first one kept. One whose
  // name the damage of the directory gave it is named as damaged.
  int ClaimTarget(const std::string& posixTarget, const ZipMember& member, PendingMember& pending) {
    if (writtenTargets_.count(posixTarget) != 0) {
      // A claim of a file still being written holds only once that file is whole.
      if (!FinishPending()) return kUnzipCancelled;
      if (writtenTargets_.count(posixTarget) != 0) {
        reason_ = LocalNameReason(member);
        if (!reason_.empty()) return kUnzipBadStructure;
        reason_ = "another member of this name was restored to the same place before it";
        return kUnzipCannotCreate;
      }
    }
    writtenTargets_.insert(posixTarget);
    pending.claimed = posixTarget;
    return kUnzipOk;
  }

  bool Status(std::size_t number, std::size_t count, const std::string& name) {
    if (!command_.statusCallback) return true;
    char text[kItemPathSize + 64];
    std::snprintf(text, sizeof text, "%s %zu of %zu - %s",
                  command_.testOnly ? "Testing" : "Extracting", number, count, name.c_str());
    return command_.statusCallback(text, 0, command_.statusContext) == 0;
  }

  bool Progress(const UnzipItem& item, std::uint32_t percent) {
    return !command_.progressCallback ||
           command_.progressCallback(&item, percent, command_.progressContext) == 0;
  }

  int Ask(std::uint32_t type, std::int32_t a, std::int32_t b, const std::string& name, std::string* answerText,
          const std::string& captionText = {}) {
    std::vector<char> nameBuffer(kMessageTextSize, 0);
    std::vector<char> caption(kMessageTextSize, 0);
    std::snprintf(nameBuffer.data(), nameBuffer.size(), "%s", name.c_str());
    std::snprintf(caption.data(), caption.size(), "%s", captionText.c_str());
    const int answer = command_.messageCallback(type, 0, a, b, nameBuffer.data(), caption.data(),
                                                command_.messageContext);
    caption.back() = '\0';
    if (answerText) *answerText = caption.data();
    return answer;
  }

  // Finds a code that opens the member: the call's code, or one asked for once per member.
  int ResolveCode(const ZipMember& member, std::size_t index, const std::string& shownName,
                  std::string& code) {
    if (codes_.forAll) {
      code = *codes_.forAll;
      const int check = CheckMemberPassword(*archive_.file, member, &code);
      if (check != kUnzipWrongCode || !codes_.canAsk) return check;
    }
    if (!codes_.canAsk) return kUnzipEncryptedSkipped;
    if (!FinishPending()) return kUnzipCancelled;
    std::string typed;
    const int answer = Ask(kMessageDecryptionCode, static_cast<std::int32_t>(index), 0, shownName, &typed);
    if (answer == kAnswerCancel) return kUnzipCancelled;
    if (answer != kAnswerYes && answer != kAnswerNo) {
      return codes_.forAll ? kUnzipWrongCode : kUnzipEncryptedSkipped;
    }
    if (answer == kAnswerNo) codes_.forAll = typed;
    code = typed;
    return CheckMemberPassword(*archive_.file, member, &code);
  }

  // Decides about an existing target: 0 to write, or the skip/cancel code.
  int OverwriteDecision(const std::string& posixTarget, const UnzipItem& item, const ZipMember& member) {
    struct stat info {};
    if (::lstat(posixTarget.c_str(), &info) != 0) return kUnzipOk;
    if (S_ISDIR(info.st_mode)) return kUnzipCannotCreate;
    // Restores set the overwrite flag as well under the older-files rule: the rule decides.
    if (command_.overwriteOlder) {
      return info.st_mtime < member.ModifiedTime() ? kUnzipOk : kUnzipSkipped;
    }
    if (command_.overwrite) return kUnzipOk;
    if (!codes_.canAsk) return kUnzipSkipped;
    if (!FinishPending()) return kUnzipCancelled;
    const int answer = Ask(kMessageFileExists, static_cast<std::int32_t>(item.index), 0,
                           std::string(item.targetPath) + " exists", nullptr);
    if (answer == kAnswerCancel) return kUnzipCancelled;
    return answer == kAnswerYes ? kUnzipOk : kUnzipSkipped;
  }

  int MakeFolderMember(std::size_t index, const ZipMember& member, const std::string& relative) {
    if (command_.testOnly || command_.flatten) return kUnzipOk;
    const std::string folder = posixDestination_ + "/" + platform::ToPosixName(relative);
    if (PendingAt(folder) && !FinishPending()) return kUnzipCancelled;
    if (!folders_.Make(folder)) return RefusedFolder();
    folderAttributes_.push_back({folder, FolderMode(member), ModifiedTimespec(member), index});
    return kUnzipOk;
  }

  // Handles one member, up to handing its file to the parallel writer (then `pending` says so).
  int ExtractOne(std::size_t index, std::size_t number, std::size_t count, PendingMember& pending) {
    const ZipMember& member = archive_.directory->members[index];
    const std::string shownName = BackslashName(member.Name());
    if (!Status(number, count, shownName)) return kUnzipCancelled;
    const std::vector<std::size_t>& lost = archive_.directory->lostMembers;
    if (std::binary_search(lost.begin(), lost.end(), index)) return archive_.directory->rebuiltAfter;
    std::string relative;
    if (!MemberRelativePath(member.Name(), relative)) return kUnzipCannotCreate;
    if (member.IsFolder()) return MakeFolderMember(index, member, relative);
    if (command_.flatten) relative = relative.substr(relative.rfind('/') + 1);

    // All its fields are set for each member: an item holds two paths' room, which one kept for
    // the call is not cleared for each.
    if (!item_) item_ = std::make_unique_for_overwrite<UnzipItem>();
    UnzipItem& item = *item_;
    item.memberName = shownName.c_str();
    item.index = static_cast<std::uint32_t>(index);
    item.size = member.uncompressedSize;
    CopyText(item.storedFolder, StoredFolder(shownName));
    std::string windowsRelative = relative;
    for (char& c : windowsRelative) {
      if (c == '/') c = '\\';
    }
    const std::string proposed = destination_ + "\\" + windowsRelative;
    CopyText(item.targetPath, proposed);

    std::string code;
    const std::string* password = nullptr;
    if (member.IsEncrypted()) {
      const int resolved = ResolveCode(member, index, shownName, code);
      if (resolved != kUnzipOk) return resolved;
      password = &code;
    }
    if (!Progress(item, 0)) return kUnzipCancelled;
    if (command_.testOnly) {
      return ReadMemberData(*archive_.file, member, password,
                            [](const std::uint8_t*, std::size_t) -> int { return kUnzipOk; }, &buffers_);
    }
    std::string posixTarget;
    if (int placed = PlaceTarget(item, proposed, relative, posixTarget); placed != kUnzipOk) return placed;
    if (int claimed = ClaimTarget(posixTarget, member, pending); claimed != kUnzipOk) return claimed;
    // A link is made at once: the files before it that are still being written go to other
    // names (PlaceTarget), and its outcome is taken in member order as theirs are. Waiting for them
    // left the workers idle at every link.
    if (member.IsSymlink()) return WriteLink(member, item, posixTarget, password, pending);
    return WriteFile(member, item, posixTarget, password, pending);
  }

  // Where the member goes, as the per-item callback chooses, with its folders made. A target that
  // depends on a file still being written (its name, or a folder above it) is chosen again once
  // the files before it are in place, as the callback would have chosen with them there.
  int PlaceTarget(UnzipItem& item, const std::string& proposed, const std::string& relative, std::string& posixTarget) {
    for (;;) {
      CopyText(item.targetPath, proposed);
      if (command_.perItemCallback && command_.perItemCallback(&item, command_.perItemContext) != 0) {
        return kUnzipSkipped;
      }
      item.targetPath[kItemPathSize - 1] = '\0';
      // A target the callback left alone lies below the destination and needs no drive mapping,
      // only its names' private-use characters turned back (path_map.h).
      posixTarget = proposed == item.targetPath ? posixDestination_ + "/" + platform::ToPosixName(relative)
                                                : paths_.ToPosixPath(item.targetPath);
      if (posixTarget.empty()) return kUnzipCannotCreate;
      if (!PendingAt(posixTarget)) break;
      if (!FinishPending()) return kUnzipCancelled;
    }
    const std::size_t slash = posixTarget.rfind('/');
    if (slash == std::string::npos || slash == 0) {
      lastFolder_ = {};
      return kUnzipOk;
    }
    const std::string_view folder(posixTarget.data(), slash);
    if (folder == lastFolder_.path) return kUnzipOk;
    lastFolder_ = {};
    std::string path(folder);
    if (!folders_.Make(path)) return RefusedFolder();
    lastFolder_.fresh = folders_.MadeHere(path);
    lastFolder_.path = std::move(path);
    return kUnzipOk;
  }

  // The member's bytes go into a file without a name (or under a temporary one) that takes the
  // target's name only once it is whole: a restore killed mid-file leaves nothing half-written
  // under the name, and a file it replaces stays as it was until then.
  int WriteFile(const ZipMember& member, const UnzipItem& item, const std::string& posixTarget,
                const std::string* password, PendingMember& pending) {
    const mode_t mode = FileMode(member);
    struct stat found {};
    // In a folder this call made nothing stands at the name but what was made there since, which
    // the commit finds (then the overwrite rules apply as below): no look first.
    const std::size_t slash = posixTarget.rfind('/');
    const bool placed = slash != std::string::npos && std::string_view(posixTarget.data(), slash) == lastFolder_.path;
    const bool freshFolder =
        placed ? lastFolder_.fresh : slash != std::string::npos && folders_.MadeHere(posixTarget.substr(0, slash));
    const bool exists = !freshFolder && ::lstat(posixTarget.c_str(), &found) == 0;
    if (exists) {
      if (int decision = OverwriteDecision(posixTarget, item, member); decision != kUnzipOk) return decision;
    }
    platform::AtomicFile::Options options;
    options.temporaryPrefix = kTemporaryPrefix;
    options.unnamedUntilCommit = true;
    options.newFileMode = mode;
    // Only a file that replaces another is flushed before it takes the name: a new one whose
    // bytes a crash loses loses nothing that was there before.
    options.durable = exists;
    // Only a plain file's owner is kept; a link there is replaced, never followed.
    options.targetMissing = !exists || !S_ISREG(found.st_mode);
    auto out = std::make_unique<platform::AtomicFile>(posixTarget, options);
    // A folder this call made holds no leftovers of writers that died: nothing to look through.
    if (!freshFolder) SweepFolderOf(*out);
    if (writer_ && member.uncompressedSize <= kParallelFileLimit) {
      return HandOver(std::move(out), exists, mode, member, item, password, pending);
    }
    if (writer_ && largeFilesOnWriter_) {
      return HandOverInPieces(std::move(out), exists, mode, member, item, password, pending);
    }
    // A large file is streamed here, after the files before it.
    if (!FinishPending()) return kUnzipCancelled;
    if (!out->Open()) return OutputFailure();
    if (exists) ::fchmod(out->fd(), mode & ~umask_);
    const int result = ReadWithProgress(member, password, item, [&](const std::uint8_t* data, std::size_t size) {
      return out->Write(data, size) != platform::FALSE;
    });
    if (result != kUnzipOk) return result;
    bool nameTaken = false;
    if (int committed = CommitWhole(*out, ModifiedTimespec(member), exists, nameTaken); committed != kUnzipOk) {
      return committed;
    }
    if (nameTaken) {
      if (int committed = CommitOverFound(*out, item, member); committed != kUnzipOk) return committed;
    }
    return Progress(item, 100) ? kUnzipOk : kUnzipCancelled;
  }

  // A small file is made by the parallel writer; its outcome is taken later (FinishWritten). The
  // worker reads, decrypts, inflates and checks it: that is most of what a member costs, and the
  // workers share it out. An unencrypted member small enough to be read with those around it is
  // read on the worker with the others it takes (ArchiveStretch) from an archive of one volume;
  // from a split set, here, in member order, and handed over in the block read ahead, without a
  // copy. Any other reads its own bytes on the worker.
  int HandOver(std::unique_ptr<platform::AtomicFile> out, bool exists, mode_t mode, const ZipMember& member,
               const UnzipItem& item, const std::string* password, PendingMember& pending) {
    WholeFile file;
    const ByteSource* source = archive_.file.get();
    if (password == nullptr && archive_.volumes == 1 && StoredStretch(member, file.toRead.offset, file.toRead.size)) {
      file.toRead.source = source;
    }
    if (password == nullptr &&
        (file.toRead.source != nullptr || ReadStoredMember(*source, member, buffers_, file.stored))) {
      file.unpack = [source, &member](std::span<const std::uint8_t> stored, UnpackedContent& content) {
        return UnpackStoredMember(*source, member, stored, ContentOf(member, content), WorkerBuffers());
      };
    } else {
      std::optional<std::string> code;
      if (password) code = *password;
      file.unpack = [source, &member, code = std::move(code)](std::span<const std::uint8_t>,
                                                              UnpackedContent& content) {
        return ReadMemberData(*source, member, code ? &*code : nullptr, ContentOf(member, content),
                              &WorkerBuffers());
      };
    }
    AddToWriter(std::move(file), std::move(out), exists, mode, member, item, pending);
    return kUnzipOk;
  }

  // A large file is read, checked and written on a worker; the member's progress shows while the
  // extraction waits for its outcome.
  int HandOverInPieces(std::unique_ptr<platform::AtomicFile> out, bool exists, mode_t mode, const ZipMember& member,
                       const UnzipItem& item, const std::string* password, PendingMember& pending) {
    WholeFile file;
    std::optional<std::string> code;
    if (password) code = *password;
    file.pieces = [source = archive_.file.get(), &member, code = std::move(code)](
                      platform::AtomicFile& target, const std::function<bool(std::uint32_t)>& piece) {
      ReadBuffers& workerBuffers = WorkerBuffers();
      std::uint64_t written = 0;
      std::uint32_t shown = 0;
      return ReadMemberData(
          *source, member, code ? &*code : nullptr,
          [&](const std::uint8_t* data, std::size_t size) -> int {
            if (!target.Write(data, size)) return OutputFailure();
            written += size;
            TellPieceWritten(written, member.uncompressedSize);
            const std::uint64_t percent = written * 100 / member.uncompressedSize;
            if (percent < 100) shown = static_cast<std::uint32_t>(percent);
            return piece(shown) ? kUnzipOk : kUnzipCancelled;
          },
          &workerBuffers);
    };
    AddToWriter(std::move(file), std::move(out), exists, mode, member, item, pending);
    return kUnzipOk;
  }

  void AddToWriter(WholeFile file, std::unique_ptr<platform::AtomicFile> out, bool exists, mode_t mode,
                   const ZipMember& member, const UnzipItem& item, PendingMember& pending) {
    file.out = std::move(out);
    file.modified = ModifiedTimespec(member);
    file.replaces = exists;
    file.replacedMode = mode & ~umask_;
    pendingTargets_.insert(file.out->targetPath());
    pending.written = true;
    pending.shownName = item.memberName;
    pending.targetPath = item.targetPath;
    writer_->Add(std::move(file));
  }

  // The item of a member whose outcome is taken after the member was handed over, made again in
  // the one item kept for that: an item holds two paths' room, and fresh memory for each of the
  // members handed over cost more than reading a small member.
  const UnzipItem& ItemAgain(const PendingMember& member, const ZipMember& stored) {
    if (!takenItem_) takenItem_ = std::make_unique_for_overwrite<UnzipItem>();
    UnzipItem& item = *takenItem_;
    CopyText(item.targetPath, member.targetPath);
    CopyText(item.storedFolder, StoredFolder(member.shownName));
    item.memberName = member.shownName.c_str();
    item.index = static_cast<std::uint32_t>(member.index);
    item.size = stored.uncompressedSize;
    return item;
  }

  int FinishWritten(WholeFile& file, const UnzipItem& item, const ZipMember& member) {
    if (file.result != kUnzipOk) return file.result;
    if (file.pieces) {
      if (int committed = CommitWhole(*file.out, file.modified, file.replaces, file.nameTaken); committed != kUnzipOk) {
        return committed;
      }
    }
    if (file.nameTaken) {
      if (int committed = CommitOverFound(*file.out, item, member); committed != kUnzipOk) return committed;
    }
    return Progress(item, 100) ? kUnzipOk : kUnzipCancelled;
  }

  // Passes the member's checked bytes to `write`, reporting the member's progress in whole
  // percents below 100 as they come.
  int ReadWithProgress(const ZipMember& member, const std::string* password, const UnzipItem& item,
                       const std::function<bool(const std::uint8_t*, std::size_t)>& write) {
    std::uint64_t written = 0;
    std::uint32_t lastPercent = 0;
    return ReadMemberData(
        *archive_.file, member, password, [&](const std::uint8_t* data, std::size_t size) -> int {
          if (!write(data, size)) return OutputFailure();
          written += size;
          TellPieceWritten(written, member.uncompressedSize);
          const auto percent = static_cast<std::uint32_t>(
              member.uncompressedSize ? written * 100 / member.uncompressedSize : 100);
          if (percent != lastPercent && percent < 100) {
            lastPercent = percent;
            if (!Progress(item, percent)) return static_cast<int>(kUnzipCancelled);
          }
          return static_cast<int>(kUnzipOk);
        },
        &buffers_);
  }

  // A new file that found something at its name by then (made meanwhile by someone else) meets
  // the overwrite rules.
  int CommitOverFound(platform::AtomicFile& out, const UnzipItem& item, const ZipMember& member) {
    if (int decision = OverwriteDecision(out.targetPath(), item, member); decision != kUnzipOk) return decision;
    if (!out.ReplacesFoundTarget()) return OutputFailure();
    return out.Commit() ? kUnzipOk : OutputFailure();
  }

  // What extractions killed in a folder left there (temporaries of files not yet whole, where the
  // file system has no unnamed files) goes the first time this run writes into the folder.
  void SweepFolderOf(const platform::AtomicFile& out) {
    const std::string& target = out.targetPath();
    const std::string_view folder = std::string_view(target).substr(0, target.rfind('/'));
    if (lastFolder_.swept && folder == lastFolder_.path) return;
    std::unordered_set<std::string>& swept = command_.memo ? command_.memo->sweptFolders : sweptFolders_;
    if (swept.emplace(folder).second) out.RemoveStaleTemporaries();
    if (folder == lastFolder_.path) lastFolder_.swept = true;
  }

  // A link member becomes a link with its stored text, wherever the text points: a restore never
  // writes through a link (folders below the destination are made without following links, files
  // take their names by rename or exclusive creation), so a link cannot carry a member out.
  int WriteLink(const ZipMember& member, const UnzipItem& item, const std::string& posixTarget,
                const std::string* password, PendingMember& pending) {
    std::string text;
    const int read = ReadMemberData(
        *archive_.file, member, password,
        [&](const std::uint8_t* data, std::size_t size) -> int {
          if (text.size() + size > kMaxLinkText) return kUnzipCannotCreate;
          text.append(reinterpret_cast<const char*>(data), size);
          return kUnzipOk;
        },
        &buffers_);
    if (read != kUnzipOk) return read;
    if (text.empty() || text.find('\0') != std::string::npos) return kUnzipCannotCreate;
    if (::symlink(text.c_str(), posixTarget.c_str()) != 0) {
      // A file system without links gets nothing in the link's place: a copy of the target
      // would be another file than the one backed up.
      if (errno == EPERM || errno == EOPNOTSUPP) return kUnzipSkipped;
      if (errno != EEXIST) return OutputFailure(errno);
      if (int decision = OverwriteDecision(posixTarget, item, member); decision != kUnzipOk) return decision;
      // Made beside the target and renamed over it, so a failure leaves the old file.
      const std::string temporary = posixTarget + ".hglink-" + std::to_string(::getpid());
      ::unlink(temporary.c_str());
      if (::symlink(text.c_str(), temporary.c_str()) != 0) return OutputFailure(errno);
      if (::rename(temporary.c_str(), posixTarget.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return OutputFailure(error);
      }
    }
    const timespec times[2] = {{0, UTIME_OMIT}, ModifiedTimespec(member)};
    ::utimensat(AT_FDCWD, posixTarget.c_str(), times, AT_SYMLINK_NOFOLLOW);
    pending.linked = true;
    pending.shownName = item.memberName;
    pending.targetPath = item.targetPath;
    return kUnzipOk;
  }

  UnzipCommand& command_;
  const platform::PathMapper paths_;  // the drive table is read once per call
  OpenArchive archive_;
  std::string destination_;
  std::string posixDestination_;
  FoldersBeneath folders_;
  // The folder of the last file placed, made already: most members share it with the one before.
  struct {
    std::string path;
    bool fresh = false;  // made by this call
    bool swept = false;  // SweepFolderOf looked through it
  } lastFolder_;
  std::unique_ptr<UnzipItem> item_;  // of the member being handled
  std::vector<FolderAttributes> ownFolderAttributes_;  // without a memo, or for a call of all members
  std::vector<FolderAttributes>& folderAttributes_;
  mode_t umask_ = 022;
  ReadBuffers buffers_;
  std::unordered_set<std::string> sweptFolders_;  // without the caller's memo: this call's
  std::unordered_set<std::string> ownWrittenTargets_;  // likewise
  std::unordered_set<std::string>& writtenTargets_;
  CodeState codes_;
  std::unique_ptr<ParallelFileWriter> writer_;  // for calls of more than one member
  bool largeFilesOnWriter_ = false;
  std::deque<PendingMember> pending_;
  std::unique_ptr<UnzipItem> takenItem_;  // for the outcomes of members handed over
  // Of the files the writer has, naming their writers' paths; one at most for each target, since
  // PlaceTarget lets no file go where one is pending.
  std::unordered_set<std::string_view> pendingTargets_;
  std::string reason_;  // of the member being handled, for its PendingMember
  bool takingOutcomes_ = false;
  int stopped_ = kUnzipOk;  // a cancel, a full disk: no member after it is handled
  int firstError_ = kUnzipOk;
  bool encryptedSkipped_ = false;
  bool skipped_ = false;
};

}  // namespace

int ExtractMembers(UnzipCommand& command) { return Extraction(command).Run(); }

int OpenArchiveToRead(const UnzipCommand& command, OpenArchive& archive) {
  const std::string path = platform::ToPosixPath(command.archivePath ? command.archivePath : "");
  const int result = OpenArchiveFile(path, archive, MissingVolumePromptFor(command));
  if ((result != kUnzipUnexpectedEnd && result != kUnzipBadStructure) || archive.volumes != 1 || !archive.file) {
    return result;
  }
  ExtractionMemo* memo = command.memo;
  if (memo != nullptr && memo->rebuilt && memo->rebuiltPath == path) {
    archive.directory = memo->rebuilt;
    return kUnzipOk;
  }
  auto rebuilt = std::make_shared<CentralDirectory>();
  if (!RebuildDirectory(*archive.file, *rebuilt)) return result;
  rebuilt->rebuiltAfter = result;
  archive.directory = rebuilt;
  if (memo != nullptr) {
    memo->rebuiltPath = path;
    memo->rebuilt = std::move(rebuilt);
  }
  return kUnzipOk;
}

int ArchiveDamage(const CentralDirectory& directory) {
  if (directory.rebuiltAfter != kUnzipOk) return directory.rebuiltAfter;
  return directory.endRecordDisagrees ? kUnzipBadStructure : kUnzipOk;
}

void SetPieceWrittenHook(PieceWrittenHook hook) { pieceWrittenHook.store(hook); }

std::vector<FolderModeFailure> RestoreFolders(ExtractionMemo& memo) {
  std::vector<FolderModeFailure> failures = SetFolderAttributes(memo.folders);
  memo.folders.clear();
  return failures;
}

// Modes and times are set last: writing into a folder changes its time, and a folder without
// its owner's write bit takes no more files.
std::vector<FolderModeFailure> SetFolderAttributes(const std::vector<FolderAttributes>& folders) {
  std::vector<const FolderAttributes*> deepestFirst;
  for (const FolderAttributes& folder : folders) deepestFirst.push_back(&folder);
  const auto depth = [](const FolderAttributes* folder) { return std::ranges::count(folder->path, '/'); };
  std::ranges::stable_sort(deepestFirst, std::ranges::greater{}, depth);
  std::vector<FolderModeFailure> failures;
  for (const FolderAttributes* folder : deepestFirst) {
    const int fd = ::open(folder->path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const bool modeSet = fd >= 0 && (!folder->mode || SetFolderMode(fd, *folder->mode));
    if (!modeSet && folder->mode) failures.push_back({folder->member, ModeFailureReason(*folder->mode)});
    if (fd < 0) continue;
    const timespec times[2] = {{0, UTIME_OMIT}, folder->modified};
    ::futimens(fd, times);
    ::close(fd);
  }
  return failures;
}

mode_t RestoredPermissions(std::uint32_t stored, bool folder) {
  static const bool root = ::geteuid() == 0;
  mode_t mode = stored & 07777;
  if (!root) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
  if (!folder || (mode & S_ISVTX) == 0) mode &= ~static_cast<mode_t>(S_IWOTH);
  return mode;
}

}  // namespace zipengine
