// dunzip: test, entry information, extraction and memory unpacking.
#include <exception>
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

int TestArchive(UnzipCommand& command) {
  OpenArchive archive;
  const int result = OpenArchiveFile(platform::ToPosixPath(command.archivePath ? command.archivePath : ""), archive,
                                     MissingVolumePromptFor(command));
  if (result != kUnzipOk) return result;
  command.memberCount = static_cast<std::uint32_t>(archive.directory->members.size());
  return archive.directory->endRecordDisagrees ? kUnzipBadStructure : kUnzipOk;
}

int ReadEntryInfo(UnzipCommand& command) {
  if (command.entry == nullptr) return kUnzipFailed;
  // Listings ask one entry per call: the kept directory answers without opening the archive.
  const std::string path = platform::ToPosixPath(command.archivePath ? command.archivePath : "");
  std::shared_ptr<const CentralDirectory> directory = KeptDirectory(path);
  if (!directory) {
    OpenArchive archive;
    if (const int result = OpenArchiveFile(path, archive); result != kUnzipOk) return result;
    directory = archive.directory;
  }
  const std::vector<ZipMember>& members = directory->members;
  std::size_t index = static_cast<std::size_t>(command.entryIndex);
  if (command.entryIndex < 0) {
    // No index: the encryption probe. Folder members are never encrypted, so the first file
    // answers (the first member when there is none).
    index = 0;
    while (index < members.size() && members[index].IsFolder()) ++index;
    if (index == members.size()) index = 0;
  }
  if (index >= members.size()) return kUnzipNothingToExtract;
  FillArchiveEntry(members[index], index, *command.entry);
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
