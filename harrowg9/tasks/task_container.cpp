#include "harrowg9/tasks/task_container.h"

#include <algorithm>
#include <cstring>

#include "harrowg9/tasks/engine_message_callback.h"
#include "platform/base/atomic_file.h"
#include "platform/base/files.h"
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

// The container's bytes and its member as the engine's memory streams read and write them: the
// member, which holds codes and passwords, never stands on disk in the clear.
struct ContainerStreams {
  std::span<const std::uint8_t> source;
  std::vector<std::uint8_t>* target = nullptr;
};

void ContainerStreamCallback(std::uint32_t operation, void* buffer, std::uint32_t* count, std::uint32_t offsetLow,
                             std::uint32_t offsetHigh, std::uint32_t, std::uint32_t, void* context,
                             std::uint32_t* status) {
  ContainerStreams& streams = *static_cast<ContainerStreams*>(context);
  if (operation == zipengine::kStreamRead) {
    const std::uint64_t at = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
    const std::uint64_t left = at < streams.source.size() ? streams.source.size() - at : 0;
    *count = static_cast<std::uint32_t>(std::min<std::uint64_t>(*count, left));
    if (*count > 0) std::memcpy(buffer, streams.source.data() + at, *count);
    *status = at + *count < streams.source.size() ? zipengine::kStreamStatusMore : zipengine::kStreamStatusLast;
    return;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  streams.target->insert(streams.target->end(), bytes, bytes + *count);
  *status = zipengine::kStreamStatusMore;
}

}  // namespace

bool ReadTaskContainer(const std::string& path, std::vector<std::uint8_t>& member, ZipCallbackContext* context) {
  if (!zipengine::TestZipFile(path)) return ReadWholeFileBytes(path, member);
  std::vector<std::uint8_t> container;
  if (!ReadWholeFileBytes(path, container)) return false;
  member.clear();
  ContainerStreams streams{container, &member};
  zipengine::MemoryStream stream;
  stream.callback = ContainerStreamCallback;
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
  if (zipengine::dunzip(&command) == 0) return true;
  member.clear();
  return false;
}

bool WriteTaskContainer(const std::string& path, std::span<const std::uint8_t> member) {
  std::vector<std::uint8_t> container;
  ContainerStreams streams{member, &container};
  zipengine::MemoryStream stream;
  stream.callback = ContainerStreamCallback;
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
