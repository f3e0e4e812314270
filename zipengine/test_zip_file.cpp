#include "zipengine/test_zip_file.h"

#include <string>

#include "platform/kernel/window_requests.h"
#include "zipengine/zip_command.h"

namespace zipengine {

int TestZipFile(std::string_view archivePath, platform::HWND window) {
  if (window != 0) platform::UpdateWindow(window);
  const std::string path(archivePath);
  UnzipCommand command;
  InitUnzipCommand(command);
  command.action = kUnzipTest;
  command.archivePath = path.c_str();
  return dunzip(&command) == 0 ? 1 : 0;
}

}  // namespace zipengine
