// hgzip: runs the engine from a shell.
//   hgzip x <archive> <folder> [code]   extract every member
//   hgzip t <archive> [code]            check every member
//   hgzip l <archive>                   list the members
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/path_map.h"
#include "zipengine/result_codes.h"
#include "zipengine/zip_command.h"

using namespace zipengine;

namespace {

int Report(int result) {
  if (result != 0) {
    const ResultText* text = FindResultText(result, false);
    std::fprintf(stderr, "hgzip: %d %s\n", result, text && text->text ? text->text : "");
  }
  return result == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: hgzip x|t|l <archive> [folder] [code]\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string archive = platform::ToWindowsPath(argv[2]);
  UnzipCommand command;
  InitUnzipCommand(command);
  command.archivePath = archive.c_str();
  if (mode == "l") {
    command.action = kUnzipTest;
    if (int result = dunzip(&command); result != 0) return Report(result);
    const std::uint32_t count = command.memberCount;
    harrowg9::ArchiveEntry entry;
    command.action = kUnzipEntryInfo;
    command.entry = &entry;
    for (std::uint32_t i = 0; i < count; ++i) {
      command.entryIndex = static_cast<std::int32_t>(i);
      if (int result = dunzip(&command); result != 0) return Report(result);
      std::printf("%12llu %s %s\n", static_cast<unsigned long long>(entry.uncompressedSize),
                  entry.timeText.data(), entry.name.data());
    }
    return 0;
  }
  std::string destination;
  const char* code = nullptr;
  command.action = kUnzipExtract;
  command.items = "*.*";
  command.overwrite = 1;
  command.flatten = 0;
  if (mode == "x") {
    if (argc < 4) return 2;
    destination = platform::ToWindowsPath(argv[3]);
    command.destination = destination.c_str();
    if (argc > 4) code = argv[4];
  } else {
    command.testOnly = 1;
    if (argc > 3) code = argv[3];
  }
  if (code) {
    command.decrypt = 1;
    command.decryptionCode = code;
  }
  return Report(dunzip(&command));
}
