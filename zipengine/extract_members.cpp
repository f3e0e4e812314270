#include "zipengine/extract_members.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/path_map.h"
#include "zipengine/directory_cache.h"
#include "zipengine/engine_messages.h"
#include "zipengine/item_list.h"
#include "zipengine/member_data.h"
#include "zipengine/member_path.h"
#include "zipengine/output_file.h"
#include "zipengine/result_codes.h"

namespace zipengine {
namespace {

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
      if (SameMemberName(name, dir.members[i].name)) {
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

class Extraction {
 public:
  explicit Extraction(UnzipCommand& command) : command_(command) {}

  int Run() {
    const std::string archivePath = platform::ToPosixPath(command_.archivePath ? command_.archivePath : "");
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
      posixDestination_ = platform::ToPosixPath(destination_);
      if (posixDestination_.empty() || !MakeFolders(posixDestination_)) return kUnzipCannotCreate;
    }
    if (command_.decrypt && command_.decryptionCode) codes_.forAll = command_.decryptionCode;
    codes_.canAsk = !command_.noPrompts && command_.messageCallback != nullptr;
    for (std::size_t n = 0; n < selected.size(); ++n) {
      const int result = ExtractOne(selected[n], n + 1, selected.size());
      if (result == kUnzipCancelled || result == kUnzipDestinationFull) return result;
      Note(result);
    }
    if (firstError_ != kUnzipOk) return firstError_;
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

  int Ask(std::uint32_t type, std::int32_t a, const std::string& name, std::string* answerText) {
    std::vector<char> nameBuffer(kMessageTextSize, 0);
    std::vector<char> caption(kMessageTextSize, 0);
    std::snprintf(nameBuffer.data(), nameBuffer.size(), "%s", name.c_str());
    const int answer = command_.messageCallback(type, 0, a, 0, nameBuffer.data(), caption.data(),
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
    const int answer = Ask(kMessageDecryptionCode, static_cast<std::int32_t>(index), shownName, &typed);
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
    const int answer = Ask(kMessageFileExists, static_cast<std::int32_t>(item.index),
                           std::string(item.targetPath) + " exists", nullptr);
    if (answer == kAnswerCancel) return kUnzipCancelled;
    return answer == kAnswerYes ? kUnzipOk : kUnzipSkipped;
  }

  int MakeFolder(const std::string& relative) {
    if (command_.testOnly || command_.flatten) return kUnzipOk;
    return MakeFoldersOnce(posixDestination_ + "/" + relative) ? kUnzipOk : kUnzipCannotCreate;
  }

  bool MakeFoldersOnce(const std::string& folder) {
    if (madeFolders_.count(folder)) return true;
    if (!MakeFolders(folder)) return false;
    madeFolders_.insert(folder);
    return true;
  }

  int ExtractOne(std::size_t index, std::size_t number, std::size_t count) {
    const ZipMember& member = archive_.directory->members[index];
    const std::string shownName = BackslashName(member.name);
    if (!Status(number, count, shownName)) return kUnzipCancelled;
    std::string relative;
    if (!MemberRelativePath(member.name, relative)) return kUnzipCannotCreate;
    if (member.IsFolder()) return MakeFolder(relative);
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
    CopyText(item.targetPath, destination_ + "\\" + windowsRelative);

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
    const std::string posixTarget = platform::ToPosixPath(item.targetPath);
    if (posixTarget.empty()) return kUnzipCannotCreate;
    if (int decision = OverwriteDecision(posixTarget, item, member); decision != kUnzipOk) {
      return decision;
    }
    const std::size_t slash = posixTarget.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFoldersOnce(posixTarget.substr(0, slash))) {
      return kUnzipCannotCreate;
    }
    return WriteMember(member, item, posixTarget, password);
  }

  int WriteMember(const ZipMember& member, const UnzipItem& item, const std::string& posixTarget,
                  const std::string* password) {
    OutputFile out;
    if (!out.Open(posixTarget)) return errno == ENOSPC ? kUnzipDestinationFull : kUnzipCannotCreate;
    std::uint64_t written = 0;
    std::uint32_t lastPercent = 0;
    const int result = ReadMemberData(
        *archive_.file, member, password, [&](const std::uint8_t* data, std::size_t size) -> int {
          if (!out.Write(data, size)) {
            return errno == ENOSPC ? kUnzipDestinationFull : kUnzipCannotCreate;
          }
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
    std::uint32_t mode = member.UnixMode() & 0777;
    if (mode == 0) mode = (member.DosAttributes() & 0x01) ? 0444 : 0644;
    if (!out.Commit(mode, member.ModifiedTime())) {
      return errno == ENOSPC ? kUnzipDestinationFull : kUnzipCannotCreate;
    }
    return Progress(item, 100) ? kUnzipOk : kUnzipCancelled;
  }

  UnzipCommand& command_;
  OpenArchive archive_;
  std::string destination_;
  std::string posixDestination_;
  std::set<std::string> madeFolders_;
  ReadBuffers buffers_;
  CodeState codes_;
  int firstError_ = kUnzipOk;
  bool encryptedSkipped_ = false;
  bool skipped_ = false;
};

}  // namespace

int ExtractMembers(UnzipCommand& command) { return Extraction(command).Run(); }

}  // namespace zipengine
