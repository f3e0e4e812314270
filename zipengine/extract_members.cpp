#include "zipengine/extract_members.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "zipengine/directory_cache.h"
#include "zipengine/engine_messages.h"
#include "zipengine/folder_maker.h"
#include "zipengine/item_list.h"
#include "zipengine/member_data.h"
#include "zipengine/member_path.h"
#include "zipengine/result_codes.h"

namespace zipengine {
namespace {

// Link texts longer than a path can be are no links of a sound archive.
constexpr std::size_t kMaxLinkText = 4096;
// Every file this engine extracts into a folder is written under this prefix until it is whole,
// where the file system cannot keep it unnamed: one look through the folder finds all of them.
constexpr char kTemporaryPrefix[] = ".~hgrestore-";

// The decryption code of the call: the command's, or one the message callback gave.
struct CodeState {
  std::optional<std::string> forAll;
  bool canAsk = false;
};

// A folder member's time, set once everything inside it is written.
struct FolderTime {
  std::string path;
  timespec modified;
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

void CopyText(char (&field)[kItemPathSize], const std::string& text) {
  std::snprintf(field, sizeof field, "%s", text.c_str());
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

// The permission bits an extracted file gets: its own from a Unix host, otherwise read-only or
// not as its attributes say; never writable by all.
mode_t FileMode(const ZipMember& member) {
  mode_t mode = member.UnixMode() & 0777;
  if (mode == 0) mode = (member.DosAttributes() & 0x01) ? 0444 : 0644;
  return mode & ~static_cast<mode_t>(S_IWOTH);
}

timespec ModifiedTimespec(const ZipMember& member) {
  return timespec{static_cast<time_t>(member.ModifiedTime()), static_cast<long>(member.modifiedNanoseconds)};
}

// A write that found no room, or passed the process's file-size limit, stops the call as a full
// disk does; any other failure is this member's alone.
int OutputFailure() {
  const platform::DWORD error = platform::GetLastError();
  return error == platform::ERROR_DISK_FULL || error == platform::ERROR_HANDLE_DISK_FULL ||
                 error == platform::ERROR_FILE_TOO_LARGE
             ? kUnzipDestinationFull
             : kUnzipCannotCreate;
}

int OutputFailure(int errnoValue) {
  platform::SetLastErrorFromErrno(errnoValue);
  return OutputFailure();
}

class Extraction {
 public:
  explicit Extraction(UnzipCommand& command) : command_(command), folders_("") {}

  int Run() {
    const std::string archivePath = paths_.ToPosixPath(command_.archivePath ? command_.archivePath : "");
    if (int result = OpenArchiveFile(archivePath, archive_, MissingVolumePromptFor(command_)); result != kUnzipOk) {
      return result;
    }
    const CentralDirectory& dir = *archive_.directory;
    const std::vector<std::size_t> selected = SelectMembers(command_, dir);
    if (selected.empty()) return kUnzipNothingToExtract;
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
    int stopped = kUnzipOk;
    for (std::size_t n = 0; n < selected.size() && stopped == kUnzipOk; ++n) {
      const int result = ExtractOne(selected[n], n + 1, selected.size());
      if (result == kUnzipCancelled || result == kUnzipDestinationFull) stopped = result;
      if (IsMemberFailure(result) && !TellFailure(selected[n], result)) stopped = kUnzipCancelled;
      Note(result);
    }
    RestoreFolderTimes();
    if (stopped != kUnzipOk) return stopped;
    if (firstError_ != kUnzipOk) return firstError_;
    // Every member the directory holds was handled, but the archive is damaged.
    if (dir.endRecordDisagrees) return kUnzipBadStructure;
    if (encryptedSkipped_) return kUnzipEncryptedSkipped;
    if (skipped_) return kUnzipSkipped;
    return kUnzipOk;
  }

 private:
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

  // Every failed member is named to the caller with its own code, not only the first; false
  // when the caller wants the call to stop.
  bool TellFailure(std::size_t index, int result) {
    if (!command_.messageCallback) return true;
    const std::string name = BackslashName(archive_.directory->members[index].Name());
    return Ask(kMessageMemberFailed, static_cast<std::int32_t>(index), result, name, nullptr) != kAnswerCancel;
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

  int Ask(std::uint32_t type, std::int32_t a, std::int32_t b, const std::string& name, std::string* answerText) {
    std::vector<char> nameBuffer(kMessageTextSize, 0);
    std::vector<char> caption(kMessageTextSize, 0);
    std::snprintf(nameBuffer.data(), nameBuffer.size(), "%s", name.c_str());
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
    const int answer = Ask(kMessageFileExists, static_cast<std::int32_t>(item.index), 0,
                           std::string(item.targetPath) + " exists", nullptr);
    if (answer == kAnswerCancel) return kUnzipCancelled;
    return answer == kAnswerYes ? kUnzipOk : kUnzipSkipped;
  }

  int MakeFolderMember(const ZipMember& member, const std::string& relative) {
    if (command_.testOnly || command_.flatten) return kUnzipOk;
    const std::string folder = posixDestination_ + "/" + platform::ToPosixName(relative);
    if (!folders_.Make(folder)) return kUnzipCannotCreate;
    folderTimes_.push_back({folder, ModifiedTimespec(member)});
    return kUnzipOk;
  }

  // Folder times are set last: writing into a folder changes its time.
  void RestoreFolderTimes() {
    for (const FolderTime& folder : folderTimes_) {
      const timespec times[2] = {{0, UTIME_OMIT}, folder.modified};
      ::utimensat(AT_FDCWD, folder.path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
  }

  int ExtractOne(std::size_t index, std::size_t number, std::size_t count) {
    const ZipMember& member = archive_.directory->members[index];
    const std::string shownName = BackslashName(member.Name());
    if (!Status(number, count, shownName)) return kUnzipCancelled;
    std::string relative;
    if (!MemberRelativePath(member.Name(), relative)) return kUnzipCannotCreate;
    if (member.IsFolder()) return MakeFolderMember(member, relative);
    if (command_.flatten) relative = relative.substr(relative.rfind('/') + 1);

    UnzipItem item{};
    item.memberName = shownName.c_str();
    item.index = static_cast<std::uint32_t>(index);
    item.size = member.uncompressedSize;
    const std::size_t lastSlash = shownName.rfind('\\');
    CopyText(item.storedFolder, lastSlash == std::string::npos ? "" : shownName.substr(0, lastSlash));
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
    if (command_.perItemCallback && command_.perItemCallback(&item, command_.perItemContext) != 0) {
      return kUnzipSkipped;
    }
    item.targetPath[kItemPathSize - 1] = '\0';
    // A target the callback left alone lies below the destination and needs no drive mapping,
    // only its names' private-use characters turned back (path_map.h).
    const std::string posixTarget = proposed == item.targetPath
                                        ? posixDestination_ + "/" + platform::ToPosixName(relative)
                                        : paths_.ToPosixPath(item.targetPath);
    if (posixTarget.empty()) return kUnzipCannotCreate;
    const std::size_t slash = posixTarget.rfind('/');
    if (slash != std::string::npos && slash > 0 && !folders_.Make(posixTarget.substr(0, slash))) {
      return kUnzipCannotCreate;
    }
    if (member.IsSymlink()) return WriteLink(member, item, posixTarget, password);
    return WriteFile(member, item, posixTarget, password);
  }

  // The member's bytes go into a file without a name (or under a temporary one) that takes the
  // target's name only once it is whole: a restore killed mid-file leaves nothing half-written
  // under the name, and a file it replaces stays as it was until then.
  int WriteFile(const ZipMember& member, const UnzipItem& item, const std::string& posixTarget,
                const std::string* password) {
    const mode_t mode = FileMode(member);
    struct stat found {};
    // In a folder this call made nothing stands at the name but what was made there since, which
    // the commit finds (then the overwrite rules apply as below): no look first.
    const std::size_t slash = posixTarget.rfind('/');
    const bool freshFolder = slash != std::string::npos && folders_.MadeHere(posixTarget.substr(0, slash));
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
    platform::AtomicFile out(posixTarget, options);
    SweepFolderOf(out);
    if (!out.Open()) return OutputFailure();
    if (exists) ::fchmod(out.fd(), mode & ~umask_);
    std::uint64_t written = 0;
    std::uint32_t lastPercent = 0;
    const int result = ReadMemberData(
        *archive_.file, member, password, [&](const std::uint8_t* data, std::size_t size) -> int {
          if (!out.Write(data, size)) return OutputFailure();
          written += size;
          const auto percent = static_cast<std::uint32_t>(
              member.uncompressedSize ? written * 100 / member.uncompressedSize : 100);
          if (percent != lastPercent && percent < 100) {
            lastPercent = percent;
            if (!Progress(item, percent)) return static_cast<int>(kUnzipCancelled);
          }
          return static_cast<int>(kUnzipOk);
        },
        &buffers_);
    if (result != kUnzipOk) return result;
    const timespec times[2] = {{0, UTIME_OMIT}, ModifiedTimespec(member)};
    ::futimens(out.fd(), times);
    if (int committed = Commit(out, exists, item, member); committed != kUnzipOk) return committed;
    return Progress(item, 100) ? kUnzipOk : kUnzipCancelled;
  }

  // Links the whole file in. A new file that finds something at its name by now (made meanwhile
  // by someone else) meets the overwrite rules then.
  int Commit(platform::AtomicFile& out, bool replaces, const UnzipItem& item, const ZipMember& member) {
    if (replaces) return out.Commit() ? kUnzipOk : OutputFailure();
    if (out.CommitIfNew()) return kUnzipOk;
    if (platform::GetLastError() != platform::ERROR_FILE_EXISTS || !out.IsUnnamed()) return OutputFailure();
    if (int decision = OverwriteDecision(out.targetPath(), item, member); decision != kUnzipOk) return decision;
    if (!out.ReplacesFoundTarget()) return OutputFailure();
    return out.Commit() ? kUnzipOk : OutputFailure();
  }

  // What extractions killed in a folder left there (temporaries of files not yet whole, where the
  // file system has no unnamed files) goes the first time this run writes into the folder.
  void SweepFolderOf(const platform::AtomicFile& out) {
    const std::string folder = out.targetPath().substr(0, out.targetPath().rfind('/'));
    std::unordered_set<std::string>& swept = command_.memo ? command_.memo->sweptFolders : sweptFolders_;
    if (swept.insert(folder).second) out.RemoveStaleTemporaries();
  }

  // A link member becomes a link with its stored text, wherever the text points: a restore never
  // writes through a link (folders below the destination are made without following links, files
  // take their names by rename or exclusive creation), so a link cannot carry a member out.
  int WriteLink(const ZipMember& member, const UnzipItem& item, const std::string& posixTarget,
                const std::string* password) {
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
    return Progress(item, 100) ? kUnzipOk : kUnzipCancelled;
  }

  UnzipCommand& command_;
  const platform::PathMapper paths_;  // the drive table is read once per call
  OpenArchive archive_;
  std::string destination_;
  std::string posixDestination_;
  FoldersBeneath folders_;
  std::vector<FolderTime> folderTimes_;
  mode_t umask_ = 022;
  ReadBuffers buffers_;
  std::unordered_set<std::string> sweptFolders_;  // without the caller's memo: this call's
  CodeState codes_;
  int firstError_ = kUnzipOk;
  bool encryptedSkipped_ = false;
  bool skipped_ = false;
};

}  // namespace

int ExtractMembers(UnzipCommand& command) { return Extraction(command).Run(); }

}  // namespace zipengine
