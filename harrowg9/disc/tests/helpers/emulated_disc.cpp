// Emulated recorder E: under the state root, for end-to-end runs that burn.
//   emulated_disc insert <media type> [own]: declares the recorder with a blank disc of that type;
//     with "own" the program burns through its own disc-mastering kit rather than the disc
//     writer server.
//   emulated_disc folder: prints the POSIX folder the drive letter shows now (empty while the
//     disc holds no session).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harrowg9/dialogs/settings_store.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/registry/app_profile.h"

namespace {

int Insert(const std::string& root, int mediaType, bool ownKit) {
  std::string uniqueId;
  const std::string medium = root + "/disc.iso";
  if (platform::DeclareEmulatedRecorder({.letter = 'E'}, &uniqueId) != platform::kDiscOk ||
      platform::DeclareEmulatedMedium(medium, {.type = static_cast<platform::UINT>(mediaType)}) != platform::kDiscOk ||
      platform::InsertEmulatedMedium(uniqueId, medium) != platform::kDiscOk) {
    std::fprintf(stderr, "emulated_disc: no emulated recorder\n");
    return 1;
  }
  if (ownKit) {
    platform::SetRegistryKey(harrowg9::kSettingsCompany);
    platform::SetProfileName(harrowg9::kSettingsProfileName);
    if (!platform::WriteProfileInt("CD", "MAPI", 1)) {
      std::fprintf(stderr, "emulated_disc: the settings cannot be written\n");
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string root = platform::StateRoot();
  if (root.empty()) {
    std::fprintf(stderr, "emulated_disc: runs under a state root only\n");
    return 2;
  }
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "insert" && (argc == 3 || argc == 4)) {
    return Insert(root, std::atoi(argv[2]), argc == 4 && std::string(argv[3]) == "own");
  }
  if (command == "folder" && argc == 2) {
    std::printf("%s\n", platform::ToPosixPath("E:\\").c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: emulated_disc insert <media type> [own] | emulated_disc folder\n");
  return 2;
}
