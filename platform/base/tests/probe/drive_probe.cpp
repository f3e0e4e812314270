// A second process for the drive table's tests: it sees the table of the state root it inherits.
//   hg_drive_probe map <windows path>        prints the POSIX path (empty when unknown)
//   hg_drive_probe declare <folder> <letter> declares a removable drive, prints its letter
#include "platform/base/drive_table.h"
#include "platform/base/path_map.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "map") == 0) {
    std::printf("%s\n", platform::ToPosixPath(argv[2]).c_str());
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "declare") == 0) {
    const char letter =
        platform::DeclareVirtualDrive({.folder = argv[2], .type = platform::DRIVE_REMOVABLE, .label = "CHILD"}, argv[3][0]);
    std::printf("%c\n", letter ? letter : '-');
    return letter ? 0 : 1;
  }
  std::fprintf(stderr, "usage: hg_drive_probe map <path> | declare <folder> <letter>\n");
  return 2;
}
