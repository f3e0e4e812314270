/*
 * Pairs the recorded name of a source folder with its present name wherever the macro now expands
 * to another path. A single pass takes each quoted token, expands the part before the bar,
 * compares it with the part after it, and reduces both to their last component.
 */
#include "harrowg9/wizards/restore_folder_map.h"

#include "common/path_helpers.h"
#include "common/text_compare.h"
#include "harrowg9/tasks/path_macro_expansion.h"

namespace harrowg9 {
namespace {

bool IsOneComponent(const std::string& name) {
  return !name.empty() && name.find('\\') == std::string::npos && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos;
}

std::string LastComponent(std::string path) {
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return GetFileNamePart(path);
}

}  // namespace

std::unique_ptr<FolderMap> ParseFolderMap(const std::string& sources) {
  std::unique_ptr<FolderMap> map;
  if (sources.find('|') == std::string::npos) return map;
  std::string::size_type open = sources.find('"');
  while (open != std::string::npos) {
    const std::string::size_type close = sources.find('"', open + 1);
    if (close == std::string::npos) break;
    const std::string token = sources.substr(open + 1, close - open - 1);
    // The next opening quote is found before any continue below; otherwise a skipped token would
    // be read again without end.
    open = sources.find('"', close + 1);
    const std::string::size_type bar = token.find('|');
    if (bar == std::string::npos) continue;
    const std::string withMacro = token.substr(0, bar);
    const std::string expanded = ExpandPathMacros(withMacro);
    const std::string recorded = token.substr(bar + 1);
    // A path whose macro gives no folder here stays as it was recorded.
    if (expanded.empty() || expanded == withMacro || EqualsIgnoringCase(expanded, recorded)) continue;
    // For example, C:\Old\Docs recorded and D:\New\Papers expanded give Docs -> Papers.
    const std::string key = LastComponent(recorded);
    const std::string value = LastComponent(expanded);
    if (!IsOneComponent(key) || !IsOneComponent(value)) continue;
    // Created with the first usable pair, so a null result means there was none. A later pair with
    // the same recorded name replaces the earlier one.
    if (!map) map = std::make_unique<FolderMap>();
    (*map)[key] = value;
  }
  return map;
}

}  // namespace harrowg9
