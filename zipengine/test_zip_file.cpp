/*
 * Checks an archive by path, through dunzip's test action, or from bytes in memory, by reading its
 * central directory alone. Both give a plain yes or no and drop the engine's code.
 */
#include "zipengine/test_zip_file.h"

#include <string>
#include <vector>

#include "platform/kernel/window_requests.h"
#include "zipengine/byte_source.h"
#include "zipengine/central_directory.h"
#include "zipengine/extract_members.h"
#include "zipengine/result_codes.h"
#include "zipengine/zip_command.h"

namespace zipengine {

int TestZipFile(std::string_view archivePath, platform::HWND window) {
  if (window != 0) platform::UpdateWindow(window);
  // A string_view need not end in a NUL, and the command keeps only a pointer, so this copy must
  // outlive the dunzip call.
  const std::string path(archivePath);
  UnzipCommand command;
  InitUnzipCommand(command);
  command.action = kUnzipTest;
  command.archivePath = path.c_str();
  return dunzip(&command) == 0 ? 1 : 0;
}

bool TestZipBytes(std::span<const std::uint8_t> bytes) {
  const MemorySource source(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  CentralDirectory directory;
  return ReadCentralDirectory(source, directory) == kUnzipOk && ArchiveDamage(directory) == 0;
}

}  // namespace zipengine
