// dunzip: test, entry information, extraction and memory unpacking.
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "platform/base/path_map.h"
#include "zipengine/central_directory.h"
#include "zipengine/directory_cache.h"
#include "zipengine/engine_messages.h"
#include "zipengine/entry_info.h"
#include "zipengine/extract_members.h"
#include "zipengine/member_data.h"
#include "zipengine/result_codes.h"
#include "zipengine/stream_transfer.h"
#include "zipengine/zip_command.h"

namespace zipengine {
namespace {

// A damaged archive whose members can still be read counts them, and fails with the damage.
int TestArchive(UnzipCommand& command) {
  std::shared_ptr<const CentralDirectory> directory;
  int result = OpenArchiveDirectory(platform::ToPosixPath(command.archivePath ? command.archivePath : ""),
                                    directory, MissingVolumePromptFor(command));
  if (result == kUnzipUnexpectedEnd || result == kUnzipBadStructure) {
    OpenArchive archive;
    result = OpenArchiveToRead(command, archive);
    directory = archive.directory;
  }
  if (result != kUnzipOk) return result;
  command.memberCount = static_cast<std::uint32_t>(directory->members.size());
  command.archiveDamage = ArchiveDamage(*directory);
  command.modesLost = directory->rebuiltAfter != kUnzipOk ? 1 : 0;
  return command.archiveDamage;
}

// The directory a listing on this thread is walking: the call for the next index of the same
// archive, within a second of the last look at the file, is answered without looking again, so a
// listing makes no file-system call per entry and reads one archive's state throughout.
struct WalkedDirectory {
  std::string archivePath;
  std::shared_ptr<const CentralDirectory> directory;
  std::int32_t nextIndex = -1;
  std::uint64_t forgotten = 0;
  std::int64_t checkedAtMs = 0;
  EntryTimeMemo timeMemo;
};

std::int64_t CoarseMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int ReadEntryInfo(UnzipCommand& command) {
  if (command.entry == nullptr) return kUnzipFailed;
  thread_local WalkedDirectory walked;
  const char* archivePath = command.archivePath ? command.archivePath : "";
  const std::int64_t now = CoarseMilliseconds();
  const bool walking = command.entryIndex >= 0 && command.entryIndex == walked.nextIndex &&
                       walked.archivePath == archivePath && walked.forgotten == ForgottenDirectories() &&
                       now - walked.checkedAtMs < 1000;
  if (!walking) {
    walked = {};
    const std::uint64_t forgotten = ForgottenDirectories();
    // Listings ask one entry per call: the kept directory answers without opening the archive.
    std::shared_ptr<const CentralDirectory> directory;
    if (const int result = OpenArchiveDirectory(platform::ToPosixPath(archivePath), directory); result != kUnzipOk)
      return result;
    walked = {archivePath, std::move(directory), -1, forgotten, now, {}};
  }
  walked.nextIndex = command.entryIndex >= 0 ? command.entryIndex + 1 : -1;
  const CentralDirectory* directory = walked.directory.get();
  const auto& members = directory->members;
  std::size_t index = static_cast<std::size_t>(command.entryIndex);
  if (command.entryIndex < 0) {
    // No index: the encryption probe. Folder members are never encrypted, so the first file
    // answers (the first member when there is none).
    index = 0;
    while (index < members.size() && members[index].IsFolder()) ++index;
    if (index == members.size()) index = 0;
  }
  if (index >= members.size()) return kUnzipNothingToExtract;
  FillArchiveEntry(members[index], index, *command.entry, walked.timeMemo,
                   command.entryNameToNul != 0 ? EntryNameTail::kUntouched : EntryNameTail::kZeros);
  return kUnzipOk;
}

int UnpackMemory(UnzipCommand& command) {
  if (command.memoryStream == nullptr || command.memoryStream->callback == nullptr) {
    return kUnzipFailed;
  }
  const MemoryStream& stream = *command.memoryStream;
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeStream(stream, bytes)) return kUnzipOutOfMemory;
  MemorySource source(std::move(bytes));
  CentralDirectory directory;
  if (int result = ReadCentralDirectory(source, directory); result != kUnzipOk) return result;
  if (directory.members.empty()) return kUnzipNothingToExtract;
  const std::string code = command.decrypt && command.decryptionCode ? command.decryptionCode : "";
  const bool haveCode = command.decrypt && command.decryptionCode;
  return ReadMemberData(source, directory.members.front(), haveCode ? &code : nullptr,
                        [&](const std::uint8_t* data, std::size_t size) -> int {
                          return WriteToStream(stream, data, size) ? kUnzipOk : kUnzipDestinationFull;
                        });
}

int RunUnzip(UnzipCommand& command) {
  switch (command.action) {
    case kUnzipTest:
      return TestArchive(command);
    case kUnzipEntryInfo:
      return ReadEntryInfo(command);
    case kUnzipExtract:
      return ExtractMembers(command);
    case kUnzipMemory:
      return UnpackMemory(command);
    default:
      return kUnzipFailed;
  }
}

}  // namespace

int dunzip(UnzipCommand* command) {
  if (command == nullptr) return kUnzipFailed;
  try {
    return RunUnzip(*command);
  } catch (const std::bad_alloc&) {
    return kUnzipOutOfMemory;
  } catch (const std::exception&) {
    return kUnzipFailed;
  }
}

}  // namespace zipengine
