#include "harrowg9/tasks/task_container.h"

#include "harrowg9/tasks/engine_message_callback.h"
#include "platform/base/atomic_file.h"
#include "platform/base/file_operations.h"
#include "platform/base/files.h"
#include "platform/base/path_map.h"
#include "platform/base/temp_names.h"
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

// A folder of its own below the temporary folder, so that readers and writers on several
// threads never meet; removed with what it holds when the object goes. The member is unpacked
// there in the clear, codes and passwords with it: only the user may enter.
class PrivateTempFolder {
 public:
  PrivateTempFolder() {
    std::string name;
    if (platform::GetTempFileName(platform::GetTempPath(), "hgm", 0, name) == 0) return;
    platform::DeleteFile(name);
    if (platform::CreatePrivateDirectory(name)) path_ = name;
  }
  ~PrivateTempFolder() {
    if (path_.empty()) return;
    platform::DeleteFile(Member());
    platform::RemoveDirectory(path_);
  }
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  std::string Member() const { return path_ + "\\" + kTaskMemberName; }

 private:
  std::string path_;
};

}  // namespace

bool ReadTaskContainer(const std::string& path, std::vector<std::uint8_t>& member, ZipCallbackContext* context) {
  if (!zipengine::TestZipFile(path)) return ReadWholeFileBytes(path, member);
  PrivateTempFolder folder;
  if (!folder.Made()) return false;
  zipengine::UnzipCommand command;
  zipengine::InitUnzipCommand(command);
  command.action = zipengine::kUnzipExtract;
  command.archivePath = path.c_str();
  command.entryIndex = 0;
  command.destination = folder.Path().c_str();
  command.decrypt = 1;
  command.decryptionCode = kTaskContainerPassword;
  command.taskScriptReader = 1;
  command.optionBits |= zipengine::kUnzipOptionExtraction;
  command.overwrite = 1;
  if (context != nullptr) {
    command.messageCallback = OnEngineMessage;
    command.messageContext = context;
  }
  if (zipengine::dunzip(&command) != 0) return false;
  return ReadWholeFileBytes(folder.Member(), member);
}

bool WriteTaskContainer(const std::string& path, std::span<const std::uint8_t> member) {
  PrivateTempFolder folder;
  if (!folder.Made()) return false;
  const std::string built = folder.Path() + "\\container.zip";
  zipengine::ZipCommand command;
  zipengine::InitZipCommand(command);
  command.action = zipengine::kZipAddFromMemory;
  command.archivePath = built.c_str();
  command.items = kTaskMemberName;
  command.memberData = member.data();
  command.memberLength = member.size();
  command.encrypt = 1;
  command.password = kTaskContainerPassword;
  command.encryptionMethod = zipengine::EncryptionMethod::kAes256;
  const bool made = zipengine::dzip(&command) == 0;
  std::string bytes;
  const bool read = made && platform::ReadWholeFile(built, bytes);
  platform::DeleteFile(built);
  if (!read) return false;
  // Task scripts and job files hold the encryption code and site passwords.
  return platform::WriteSecretFileAtomically(platform::ToPosixPath(path), bytes);
}

}  // namespace harrowg9
