#include "zipengine/test_zip_file.h"

#include <string>

#include "zipengine/zip_command.h"

namespace zipengine {

int TestZipFile(std::string_view archivePath) {
  const std::string path(archivePath);
  UnzipCommand command;
  InitUnzipCommand(command);
  command.action = kUnzipTest;
  command.archivePath = path.c_str();
  return dunzip(&command) == 0 ? 1 : 0;
}

}  // namespace zipengine
