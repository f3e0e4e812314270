// Emulated recorder E: under the state root, for end-to-end runs that burn.
//   emulated_disc insert <media type> [own] [protected] [sectors=N]: declares the recorder with a
//     blank disc of that type; with "own" the program burns through its own disc-mastering kit
//     rather than the disc writer server; "protected" makes the disc write-protected, and N its
//     capacity in 2048-byte sectors (by default the type's). Each insert puts a new disc in.
//   emulated_disc eject: takes the disc out; the drive stays, empty.
//   emulated_disc folder: prints the POSIX folder the drive letter shows now (empty while the
//     disc holds no session).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harrowg9/dialogs/settings_store.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/disc/emulated_recorders.h"
#include "platform/disc/recorders.h"
#include "platform/registry/app_profile.h"

namespace {

// The recorder declared by an earlier insert, else a new one.
bool FindOrDeclareRecorder(std::string& uniqueId) {
  if (const std::optional<std::string> found = platform::FindRecorderByLetter('E')) {
    uniqueId = *found;
    return true;
  }
  return platform::DeclareEmulatedRecorder({.letter = 'E'}, &uniqueId) == platform::kDiscOk;
}

int Insert(const std::string& root, int mediaType, bool ownKit, const platform::EmulatedMedium& options) {
  std::string uniqueId;
  int number = 1;
  while (std::filesystem::exists(root + "/disc" + std::to_string(number) + ".iso")) ++number;
  const std::string medium = root + "/disc" + std::to_string(number) + ".iso";
  platform::EmulatedMedium kind = options;
  kind.type = static_cast<platform::UINT>(mediaType);
  if (!FindOrDeclareRecorder(uniqueId) || platform::DeclareEmulatedMedium(medium, kind) != platform::kDiscOk ||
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
  if (command == "insert" && argc >= 3) {
    bool ownKit = false;
    platform::EmulatedMedium options;
    for (int i = 3; i < argc; ++i) {
      const std::string word = argv[i];
      if (word == "own") {
        ownKit = true;
      } else if (word == "protected") {
        options.writeProtected = true;
      } else if (word.rfind("sectors=", 0) == 0) {
        options.capacitySectors = static_cast<platform::DWORD>(std::strtoul(word.c_str() + 8, nullptr, 10));
      } else {
        argc = 0;  // not understood: the usage below
      }
    }
    if (argc != 0) return Insert(root, std::atoi(argv[2]), ownKit, options);
  }
  if (command == "eject" && argc == 2) {
    const std::optional<std::string> recorder = platform::FindRecorderByLetter('E');
    return recorder && platform::RemoveEmulatedMedium(*recorder) == platform::kDiscOk ? 0 : 1;
  }
  if (command == "folder" && argc == 2) {
    std::printf("%s\n", platform::ToPosixPath("E:\\").c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: emulated_disc insert <media type> [own] [protected] [sectors=N] | eject | folder\n");
  return 2;
}
