/*
 * Finds a free name by trying numbered candidates until a predicate reports one that is not taken.
 * The three public functions share that search and differ in the predicate, which asks the task
 * tree or the disk, and in where the number goes. A free name comes back unchanged. Nothing is
 * reserved, so the answer holds only until something else takes the name.
 */
#include "harrowg9/taskimport/unique_names.h"

#include <functional>

#include "common/path_queries.h"
#include "harrowg9/views/task_tree_view.h"

namespace harrowg9 {
namespace {

std::string Numbered(const std::string& head, unsigned number, const std::string& tail) {
  return head + " (" + std::to_string(number) + ")" + tail;
}

std::string FirstFree(const std::string& head, const std::string& tail, const std::function<bool(const std::string&)>& taken) {
  // Counting starts at 2 because the existing item is the first: with Docs and Docs (2) taken, the
  // result is Docs (3).
  unsigned number = 2;
  while (taken(Numbered(head, number, tail))) ++number;
  return Numbered(head, number, tail);
}

}  // namespace

std::string MakeUniqueTaskName(const std::string& name, const CharrowgleamTreeView& tree) {
  const auto taken = [&](const std::string& candidate) { return tree.FindTaskItem(candidate) != 0; };
  return taken(name) ? FirstFree(name, "", taken) : name;
}

std::string MakeUniqueFolderPath(const std::string& path) {
  const auto taken = [](const std::string& candidate) { return GetPathKind(candidate) == PATH_FOLDER; };
  return taken(path) ? FirstFree(path, "", taken) : path;
}

std::string MakeUniqueFileName(const std::string& path) {
  const auto taken = [](const std::string& candidate) { return GetPathKind(candidate) == PATH_FILE; };
  if (!taken(path)) return path;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return FirstFree(path, "", taken);
  // The tail keeps its dot, so Docs.zip becomes Docs (2).zip and the extension survives.
  return FirstFree(path.substr(0, dot), path.substr(dot), taken);
}

}  // namespace harrowg9
