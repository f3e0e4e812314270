/*
 * Serves filter requests through outside modules: the settings block's add-on table is copied, its
 * first entry with the file's type code is looked up, and the module that entry names is loaded
 * for one call. The table is read anew for each request, so nothing is cached here between calls.
 * The AddOn functions copy their path into a std::string first, since a string_view need not end
 * in a zero and the entry points take C strings.
 */
#include "common/add_on_modules.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/preview_host.h"
#include "platform/process/module_loader.h"

namespace {

// Loads the code's module, calls `call` with the entry point of that name and frees the module;
// `failed` when anything is missing.
template <typename Proc, typename Result, typename Call>
Result CallOnce(platform::WORD typeCode, const char* name, Result failed, Call call) {
  const platform::HMODULE module = LoadAddOnModule(typeCode);
  if (module == nullptr) return failed;
  const auto entry = reinterpret_cast<Proc>(platform::GetProcAddress(module, name));
  // The call must be over before FreeLibrary, which may unload the code it runs in; a result must
  // therefore not point into the module.
  const Result result = entry != nullptr ? call(entry) : failed;
  platform::FreeLibrary(module);
  return result;
}

}  // namespace

std::vector<AddOnViewerEntry> AddOnViewerEntries() {
  std::vector<AddOnViewerEntry> entries;
  const ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings == nullptr || settings->AddOnFilterTable == nullptr) return entries;
  const std::size_t size = platform::GlobalSize(settings->AddOnFilterTable);
  const auto* memory = static_cast<const AddOnViewerEntry*>(platform::GlobalLock(settings->AddOnFilterTable));
  if (memory == nullptr) return entries;
  // The stored count is capped by what the memory block can hold: a count of 5 over a block with
  // room for 3 entries gives 3, so the copy never reads past its end.
  const std::size_t count = std::min<std::size_t>(settings->AddOnFilterCount, size / sizeof(AddOnViewerEntry));
  entries.assign(memory, memory + count);
  platform::GlobalUnlock(settings->AddOnFilterTable);
  return entries;
}

std::optional<AddOnViewerEntry> FindAddOnViewerEntry(platform::WORD typeCode) {
  for (const AddOnViewerEntry& entry : AddOnViewerEntries())
    if (entry.TypeCode == typeCode) return entry;
  return std::nullopt;
}

// The caller owns the returned module and has to free it, as CallOnce does.
platform::HMODULE LoadAddOnModule(platform::WORD typeCode) {
  const std::optional<AddOnViewerEntry> entry = FindAddOnViewerEntry(typeCode);
  if (!entry) return nullptr;
  // The length is bounded by the array, so a path that fills ModulePath without a terminator is
  // still read correctly.
  return platform::LoadLibrary(std::string_view(entry->ModulePath, strnlen(entry->ModulePath, sizeof entry->ModulePath)));
}

platform::HGLOBAL AddOnGetImageDIB(platform::WORD typeCode, std::string_view path) {
  const std::string file(path);
  return CallOnce<GetImageDIBProc>(typeCode, "GetImageDIB", platform::HGLOBAL{nullptr},
                                   [&](GetImageDIBProc get) { return get(file.c_str()); });
}

int AddOnGetTextFile(platform::WORD typeCode, std::string_view source, char* target) {
  const std::string file(source);
  return CallOnce<GetTextFileProc>(typeCode, "GetTextFile", 0, [&](GetTextFileProc get) {
    // A module that reports success but leaves an empty file name counts as failed.
    return get(file.c_str(), target) != 0 && target[0] != '\0' ? 1 : 0;
  });
}

platform::HMETAFILE AddOnGetWMF(platform::WORD typeCode, std::string_view path) {
  const std::string file(path);
  return CallOnce<GetWMFProc>(typeCode, "GetWMF", platform::HMETAFILE{nullptr},
                              [&](GetWMFProc get) { return get(file.c_str()); });
}

int AddOnGetImageInfo(platform::WORD typeCode, std::string_view path, ViewerImageInfo* info) {
  const std::string file(path);
  return CallOnce<GetImageInfoProc>(typeCode, "GetImageInfo", 0,
                                    [&](GetImageInfoProc get) { return get(file.c_str(), info) != 0 ? 1 : 0; });
}

int AddOnSaveImageDIB(platform::WORD typeCode, std::string_view path, platform::HGLOBAL dib) {
  const std::string file(path);
  return CallOnce<SaveImageDIBProc>(typeCode, "SaveImageDIB", 0,
                                    [&](SaveImageDIBProc save) { return save(file.c_str(), dib) != 0 ? 1 : 0; });
}
