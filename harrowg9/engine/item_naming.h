#pragma once
// The names a backup's files get in the archive: the ZIP engine asks once per item, and the
// callback answers with the stored name and records it in the run's list file (section
// "Files", key the stored name, value the file's own path), which becomes the catalog's
// attached file. One callback per kind of task: by path or by the job's name map, each also for
// files read from a shadow copy.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/ini_file.h"
#include "zipengine/zip_command.h"

namespace harrowg9 {

class CDoubleProgress;

// The list file's section of stored names.
inline constexpr char kListFilesSection[] = "Files";

// The context of the naming callbacks, made by SetUpZipCommand and freed by the worker.
struct ItemNamingContext {
  std::size_t shadowRootLength = 0;  // dropped from the front of a shadow-copy path
  const std::unordered_map<std::string, std::string>* nameMap = nullptr;
  // The archive bits are cleared after the run: the own path of every stored file is kept.
  int clearArchiveBitsAfterwards = 0;
  std::vector<std::string> archiveBitPaths;
  CDoubleProgress* progress = nullptr;
  std::unique_ptr<CIniFile> listFile;
  // Texts the callbacks make for every item, kept with their room from item to item.
  std::string stepText;
  std::string ownPathText;
  std::string storedText;
};

// Each answers 0. C:\Data\a.txt is stored as C_\Data\a.txt; a name the map lacks keeps the file
// out of the archive.
int NameItemByPath(zipengine::ZipItem* item, void* context);
int NameItemByMap(zipengine::ZipItem* item, void* context);
int NameShadowItemByPath(zipengine::ZipItem* item, void* context);
int NameShadowItemByMap(zipengine::ZipItem* item, void* context);

}  // namespace harrowg9
