#include "harrowg9/tasks/task_container.h"

#include <array>
#include <mutex>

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

// A run reads its task script and job file several times, and unpacking each time costs a
// cipher set up and an inflate. The member last unpacked from each of a few files is kept with
// the container's exact bytes: a file read again unchanged gives the same member, and any change,
// by whatever process and however it keeps the file's times, misses. The container's password is
// fixed and public, so keeping a member exposes nothing the container did not.
class UnpackedMembers {
 public:
  bool Find(const std::string& path, const std::vector<std::uint8_t>& container, std::vector<std::uint8_t>& member) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const Entry& entry : entries_) {
      if (entry.path == path && entry.container == container) {
        member = entry.member;
        return true;
      }
    }
    return false;
  }

  void Keep(const std::string& path, std::vector<std::uint8_t> container, const std::vector<std::uint8_t>& member) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Entry* slot = nullptr;
    for (Entry& entry : entries_) {
      if (entry.path == path) slot = &entry;
    }
    if (slot == nullptr) slot = &entries_[next_++ % entries_.size()];
    *slot = Entry{path, std::move(container), member};
  }

 private:
  struct Entry {
    std::string path;
    std::vector<std::uint8_t> container;
    std::vector<std::uint8_t> member;
  };
  std::mutex mutex_;
  std::array<Entry, 8> entries_;
  std::size_t next_ = 0;
};

UnpackedMembers& Unpacked() {
  static UnpackedMembers members;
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
  if (Unpacked().Find(path, container, member)) return true;
  // Unpacked in memory: the member holds codes and passwords and never stands on disk in the clear.
  member.clear();
  zipengine::GrowingStreamContext streams{container.data(), container.size(), &member};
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
  Unpacked().Keep(path, std::move(container), member);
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
