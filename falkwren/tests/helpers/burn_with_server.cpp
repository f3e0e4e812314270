// Burns files onto a new emulated disc through the registered disc writer, as the main program
// asks it: one unattended burn request by class id. Declares recorder E: with a blank medium of
// the given type under the state root, burns, and prints the POSIX folder the drive letter shows.
// Usage: burn_with_server <media type> <file>...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/path_map.h"
#include "platform/com/component_creation.h"
#include "platform/disc/emulated_recorders.h"
#include "records/burn_request.h"
#include "records/embedded_write_cd.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: burn_with_server <media type> <file>...\n");
    return 2;
  }
  platform::EmulatedRecorder declared;
  declared.letter = 'E';
  std::string uniqueId;
  const char* root = std::getenv("HARROWGLEAM_ROOT");
  if (!root) {
    std::fprintf(stderr, "burn_with_server: runs under a state root only\n");
    return 2;
  }
  const std::string medium = std::string(root) + "/disc.iso";
  if (platform::DeclareEmulatedRecorder(declared, &uniqueId) != platform::kDiscOk ||
      platform::DeclareEmulatedMedium(medium, {.type = static_cast<platform::UINT>(std::atoi(argv[1]))}) != platform::kDiscOk ||
      platform::InsertEmulatedMedium(uniqueId, medium) != platform::kDiscOk) {
    std::fprintf(stderr, "burn_with_server: no emulated recorder\n");
    return 1;
  }
  std::string sources;
  for (int i = 2; i < argc; ++i) sources += platform::ToWindowsPath(argv[i]) + '\0';
  sources += '\0';
  BurnRequest request;
  request.operation = kBurnDialog;
  request.unattended = 1;
  request.discFolder = "";
  request.sourceList = sources.c_str();
  request.eject = 0;

  platform::CoInitialize(nullptr);
  IEmbeddedWriteCD* writer = nullptr;
  const platform::HRESULT created = platform::CoCreateInstance(
      CLSID_EmbeddedWriteCD, nullptr, platform::CLSCTX_INPROC_SERVER, IID_IEmbeddedWriteCD, reinterpret_cast<void**>(&writer));
  if (created != platform::S_OK) {
    std::fprintf(stderr, "burn_with_server: the disc writer cannot be created (0x%08x)\n", static_cast<unsigned>(created));
    return 1;
  }
  writer->Execute(&request);
  writer->Release();
  platform::CoUninitialize();
  if (request.result != 1 || request.burned != 1) {
    std::fprintf(stderr, "burn_with_server: the burn failed\n");
    return 1;
  }
  std::printf("%s\n", platform::ToPosixPath(std::string(request.driveText) + "\\").c_str());
  return 0;
}
