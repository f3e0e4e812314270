// hgzip: runs the engine from a shell.
//   hgzip x <archive> <folder> [code]   extract every member
//   hgzip t <archive> [code]            check every member
//   hgzip l <archive>                   list the members
//   hgzip a <archive> <level> [-s volume-bytes] [-j threads] <file or folder>...
//                                       back up files and folder trees into a new archive
//   hgzip r <archive>                   repair (first pass, then second)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/base/path_map.h"
#include "zipengine/result_codes.h"
#include "zipengine/zip_command.h"

using namespace zipengine;

namespace {

int Report(int result, bool zipFlag = false) {
  if (result != 0) {
    const ResultText* text = FindResultText(result, zipFlag);
    std::fprintf(stderr, "hgzip: %d %s\n", result, text && text->text ? text->text : "");
  }
  return result == 0 ? 0 : 1;
}

// The quoted items and what a backup's scan would have learnt of each, so that the engine asks
// the file system nothing more of them than a backup run does. When an item cannot be looked at,
// the list goes without records: the engine looks at every item itself and reports that one.
struct ItemList {
  std::string quoted;
  std::vector<ScannedItem> scanned;
  bool everyItemScanned = true;

  void Add(const std::filesystem::path& path) {
    const std::string absolute = std::filesystem::absolute(path).string();
    quoted += "\"" + platform::ToWindowsPath(absolute) + "\" ";
    struct stat info {};
    if (::lstat(absolute.c_str(), &info) != 0) {
      everyItemScanned = false;
      return;
    }
    ScannedItem item;
    item.folder = S_ISDIR(info.st_mode);
    item.link = S_ISLNK(info.st_mode);
    item.size = static_cast<std::uint64_t>(info.st_size);
    item.modified = info.st_mtim;
    scanned.push_back(item);
  }
};

// Every file below the given paths, as a backup's scan hands them over.
int Backup(const std::string& archive, int argc, char** argv) {
  if (argc < 4) return 2;
  ZipCommand command;
  InitZipCommand(command);
  command.action = kZipItemList;
  command.archivePath = archive.c_str();
  command.level = std::atoi(argv[3]);
  command.optionWord = kZipOptionNewArchive;
  VolumeSettings volumes;
  ItemList items;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-s" && i + 1 < argc) {
      volumes.volumeSize = std::strtoull(argv[++i], nullptr, 10);
      command.volumeSettings = &volumes;
      command.secondOptionWord = kZipSecondSpanned;
    } else if (arg == "-j" && i + 1 < argc) {
      command.compressionThreads = static_cast<unsigned>(std::atoi(argv[++i]));
    } else if (std::filesystem::is_directory(arg)) {
      // Walked from its absolute path, so that the entries need no look-up of the working folder.
      for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::absolute(arg))) {
        if (entry.is_regular_file()) items.Add(entry.path());
      }
    } else {
      items.Add(arg);
    }
  }
  command.items = items.quoted.c_str();
  if (items.everyItemScanned) {
    command.scannedItems = items.scanned.data();
    command.scannedItemCount = items.scanned.size();
  }
  return Report(dzip(&command), true);
}

int Repair(const std::string& archive) {
  ZipCommand command;
  InitZipCommand(command);
  command.action = kZipItemList;
  command.archivePath = archive.c_str();
  command.repairFirstPass = 1;
  if (dzip(&command) == 0) return 0;
  command.repairFirstPass = 0;
  command.repairSecondPass = 1;
  return Report(dzip(&command), true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: hgzip x|t|l|a|r <archive> ...\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string archive = platform::ToWindowsPath(std::filesystem::absolute(argv[2]).string());
  if (mode == "a") return Backup(archive, argc, argv);
  if (mode == "r") return Repair(archive);
  UnzipCommand command;
  InitUnzipCommand(command);
  command.archivePath = archive.c_str();
  if (mode == "l") {
    command.action = kUnzipTest;
    // A damaged archive still lists the members its directory holds.
    const int tested = dunzip(&command);
    if (tested != 0 && command.memberCount == 0) return Report(tested);
    const std::uint32_t count = command.memberCount;
    ArchiveEntry entry;
    command.action = kUnzipEntryInfo;
    command.entry = &entry;
    for (std::uint32_t i = 0; i < count; ++i) {
      command.entryIndex = static_cast<std::int32_t>(i);
      if (int result = dunzip(&command); result != 0) return Report(result);
      std::printf("%12llu %s %s\n", static_cast<unsigned long long>(entry.uncompressedSize),
                  entry.timeText.data(), entry.name.data());
    }
    return Report(tested);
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
