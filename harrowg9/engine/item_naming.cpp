/*
 * Turns each source path into the name stored in the archive and writes the pair to the run's list
 * file. Every callback starts with Begin, which casts the context and reports progress, works out
 * its names, and finishes with End, which keeps the own path when archive bits are to be cleared.
 * The texts in the context are reused buffers, overwritten from item to item, so one context must
 * not serve two callbacks at once.
 */
#include "harrowg9/engine/item_naming.h"

#include <string_view>

#include "common/path_helpers.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/text_field.h"

namespace harrowg9 {

namespace {

void SetStoredName(zipengine::ZipItem& item, std::string_view name) { platform::CopyToTextField(item.storedName, name); }

// The source path with '\' separators, also in the engine's record; made in the context's text.
const std::string& SourcePath(zipengine::ZipItem& item, ItemNamingContext& naming) {
  // The returned reference points into the context and lasts until the next item.
  std::string& path = naming.ownPathText;
  path.assign(item.sourcePath);
  SlashesToBackslashes(path);
  platform::CopyToTextField(item.sourcePath, path.c_str());
  return path;
}

ItemNamingContext& Begin(zipengine::ZipItem& item, void* context) {
  auto& naming = *static_cast<ItemNamingContext*>(context);
  if (naming.progress != nullptr) {
    // Taken before the callback renames the item, so the progress shows the engine's own name.
    naming.stepText.assign(item.storedName);
    naming.progress->StepFileCount(10, naming.stepText);
  }
  return naming;
}

void Record(ItemNamingContext& naming, std::string_view key, std::string_view value) {
  if (naming.listFile) naming.listFile->AddValue(kListFilesSection, key, value);
}

void End(ItemNamingContext& naming, const std::string& ownPath) {
  if (naming.clearArchiveBitsAfterwards) naming.archiveBitPaths.push_back(ownPath);
}

std::string WithBackslashes(std::string text) {
  SlashesToBackslashes(text);
  return text;
}

// The shadow copy's C_\Data\a.txt as the file's own C:\Data\a.txt.
std::string OwnPathOfShadowName(std::string stored) {
  if (stored.size() >= 2) stored[1] = ':';
  return stored;
}

void NameByMap(zipengine::ZipItem& item, ItemNamingContext& naming, const std::string& key, const std::string& ownPath) {
  // Without a map the engine's name stands and is only recorded.
  if (naming.nameMap == nullptr) {
    Record(naming, WithBackslashes(item.storedName), ownPath);
    return;
  }
  const auto found = naming.nameMap->find(key);
  if (found == naming.nameMap->end() || found->second.empty()) {
    SetStoredName(item, "/");  // the engine leaves the file out
    return;
  }
  std::string& stored = naming.storedText;
  stored.assign(found->second);
  ConvertBackslashesToSlashes(stored);
  SetStoredName(item, stored);
  Record(naming, found->second, ownPath);
}

}  // namespace

int NameItemByPath(zipengine::ZipItem* item, void* context) {
  ItemNamingContext& naming = Begin(*item, context);
  std::string& stored = naming.storedText;
  // C:/Data/a.txt becomes C_/Data/a.txt, and a network path //server/share becomes __server/share.
  // The copy must be taken before SourcePath, which turns the slashes in item->sourcePath around.
  stored.assign(item->sourcePath);
  const std::size_t colon = stored.rfind(':');
  if (colon != std::string::npos) {
    stored[colon] = '_';
  } else if (stored.starts_with("//")) {
    stored.replace(0, 2, "__");
  }
  SetStoredName(*item, stored);
  const std::string& ownPath = SourcePath(*item, naming);
  SlashesToBackslashes(stored);
  Record(naming, stored, ownPath);
  End(naming, ownPath);
  return 0;
}

int NameItemByMap(zipengine::ZipItem* item, void* context) {
  ItemNamingContext& naming = Begin(*item, context);
  // NameByMap's working text is storedText, so this reference to ownPathText keeps its value.
  const std::string& ownPath = SourcePath(*item, naming);
  NameByMap(*item, naming, ownPath, ownPath);
  End(naming, ownPath);
  return 0;
}

int NameShadowItemByPath(zipengine::ZipItem* item, void* context) {
  ItemNamingContext& naming = Begin(*item, context);
  const std::string shadowPath = SourcePath(*item, naming);
  // With a root of 8 characters, X:\work\C_\Data\a.txt gives C_\Data\a.txt, and
  // OwnPathOfShadowName then gives C:\Data\a.txt. A path no longer than the root gives an empty
  // name.
  const std::string stored = shadowPath.size() > naming.shadowRootLength ? shadowPath.substr(naming.shadowRootLength) : "";
  SetStoredName(*item, stored);
  const std::string ownPath = OwnPathOfShadowName(stored);
  Record(naming, stored, ownPath);
  End(naming, ownPath);
  return 0;
}

int NameShadowItemByMap(zipengine::ZipItem* item, void* context) {
  ItemNamingContext& naming = Begin(*item, context);
  const std::string shadowPath = SourcePath(*item, naming);
  const std::string ownPath =
      OwnPathOfShadowName(shadowPath.size() > naming.shadowRootLength ? shadowPath.substr(naming.shadowRootLength) : "");
  // The engine named the copy by its whole path, working folder included; the archive keeps the
  // name the file itself gets, so a restore puts it back where it came from.
  if (naming.nameMap == nullptr && shadowPath.size() > 3 && ownPath.size() > 3 &&
      WithBackslashes(item->storedName) == shadowPath.substr(3)) {
    std::string stored = ownPath.substr(3);
    ConvertBackslashesToSlashes(stored);
    SetStoredName(*item, stored);
  }
  NameByMap(*item, naming, ownPath, ownPath);
  End(naming, ownPath);
  return 0;
}

}  // namespace harrowg9
