/*
 * Turns a filter string into labelled pattern lists and completes a path with a default extension,
 * by string work alone.
 */
#include "platform/ui/file_dialog.h"

namespace platform {

namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  const std::vector<std::string> fields = Split(filter, '|');
  std::vector<FileFilter> filters;
  // Fields pair up as label and patterns: "Text|*.txt;*.log|" gives one entry with two patterns. A
  // label without a partner is dropped, and an empty label ends the list.
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
    if (fields[i].empty()) break;
    FileFilter entry{fields[i], {}};
    for (std::string& pattern : Split(fields[i + 1], ';'))
      if (!pattern.empty()) entry.patterns.push_back(std::move(pattern));
    if (!entry.patterns.empty()) filters.push_back(std::move(entry));
  }
  return filters;
}

std::string WithDefaultExtension(std::string_view path, std::string_view defaultExtension) {
  const std::size_t nameStart = path.find_last_of("\\/");
  const std::string_view name = path.substr(nameStart == std::string_view::npos ? 0 : nameStart + 1);
  // Only the last component is searched for a dot: with "txt", "C:\a.b\file" becomes
  // "C:\a.b\file.txt", while "file." stays unchanged.
  if (defaultExtension.empty() || name.empty() || name.find('.') != std::string_view::npos)
    return std::string(path);
  return std::string(path) + "." + std::string(defaultExtension);
}

}  // namespace platform
