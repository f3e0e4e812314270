#include "harrowg9/tasks/task_container.h"

#include <optional>

#include "harrowg9/tasks/engine_message_callback.h"
#include "platform/base/atomic_file.h"
#include "platform/base/files.h"
#include "platform/base/recent_values.h"
#include "platform/base/path_map.h"
#include "zipengine/test_zip_file.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {

namespace {

bool ReadWholeFileBytes(const std::string& path, std::vector<std::uint8_t>& member) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  member.assign(bytes.begin(), bytes.end());
  return true;
}

// A run reads its task script and job file several times, and unpacking each time costs a
// cipher set up and an inflate. The members last unpacked are kept under their file's path and the
// container's exact bytes: a file read again unchanged gives the same member, and any change, by
// whatever process and however it keeps the file's times, misses. The container's password is
// fixed and public, so keeping a member exposes nothing the container did not.
struct ReadContainer {
  std::string path;
  std::vector<std::uint8_t> bytes;
  bool operator==(const ReadContainer&) const = default;
};

platform::RecentValues<ReadContainer, std::vector<std::uint8_t>>& Unpacked() {
  static platform::RecentValues<ReadContainer, std::vector<std::uint8_t>> members;
  return members;
}

}  // namespace

bool ReadTaskContainer(const std::string& path, std::vector<std::uint8_t>& member, ZipCallbackContext* context) {
  std::vector<std::uint8_t> container;
  if (!ReadWholeFileBytes(path, container)) return false;
  if (!zipengine::TestZipBytes(container)) {
    member = std::move(container);
    return true;
  }
  ReadContainer read{path, std::move(container)};
  if (std::optional<std::vector<std::uint8_t>> kept = Unpacked().Find(read)) {
    member = std::move(*kept);
    return true;
  }
  // Unpacked in memory: the member holds codes and passwords and never stands on disk in the clear.
  member.clear();
  zipengine::GrowingStreamContext streams{read.bytes.data(), read.bytes.size(), &member};
  zipengine::MemoryStream stream;
  stream.callback = zipengine::GrowingMemoryStream;
  stream.context = &streams;
  zipengine::UnzipCommand command;
  zipengine::InitUnzipCommand(command);
  command.action = zipengine::kUnzipMemory;
  command.memoryStream = &stream;
  command.decrypt = 1;
  command.decryptionCode = kTaskContainerPassword;
  command.taskScriptReader = 1;
  if (context != nullptr) {
    command.messageCallback = OnEngineMessage;
    command.messageContext = context;
  }
  if (zipengine::dunzip(&command) != 0) {
    member.clear();
    return false;
  }
  Unpacked().Keep(std::move(read), member);
  return true;
}

bool WriteTaskContainer(const std::string& path, std::span<const std::uint8_t> member) {
  std::vector<std::uint8_t> container;
  zipengine::GrowingStreamContext streams{member.data(), member.size(), &container};
  zipengine::MemoryStream stream;
  stream.callback = zipengine::GrowingMemoryStream;
  stream.context = &streams;
  zipengine::ZipCommand command;
  zipengine::InitZipCommand(command);
  command.action = zipengine::kZipPackMemory;
  command.memoryStream = &stream;
  command.items = kTaskMemberName;
  command.encrypt = 1;
  command.password = kTaskContainerPassword;
  command.encryptionMethod = zipengine::EncryptionMethod::kAes256;
  if (zipengine::dzip(&command) != 0) return false;
  // Task scripts and job files hold the encryption code and site passwords.
  return platform::WriteSecretFileAtomically(
      platform::ToPosixPath(path), std::string_view(reinterpret_cast<const char*>(container.data()), container.size()));
}

}  // namespace harrowg9
