// Feeds arbitrary bytes to the two repair passes as a damaged archive file, then checks what a
// repair wrote back: its test and the CRC check of every member.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/archivers/fuzz_scratch.h"
#include "platform/base/path_map.h"
#include "zipengine/zip_command.h"

namespace {

int Repair(const std::string& archive, bool secondPass) {
  zipengine::ZipCommand command;
  zipengine::InitZipCommand(command);
  command.action = zipengine::kZipItemList;
  command.archivePath = archive.c_str();
  command.repairFirstPass = secondPass ? 0 : 1;
  command.repairSecondPass = secondPass ? 1 : 0;
  return zipengine::dzip(&command);
}

void CheckRepaired(const std::string& archive) {
  zipengine::UnzipCommand command;
  zipengine::InitUnzipCommand(command);
  command.action = zipengine::kUnzipTest;
  command.archivePath = archive.c_str();
  if (zipengine::dunzip(&command) != 0) return;
  command.action = zipengine::kUnzipExtract;
  command.items = "*.*";
  command.testOnly = 1;
  zipengine::dunzip(&command);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const bool secondPass : {false, true}) {
    const std::string archive =
        platform::ToWindowsPath(harrowg9::fuzz::WriteArchive("damaged.zip", data, size));
    if (Repair(archive, secondPass) == 0) CheckRepaired(archive);
  }
  return 0;
}
