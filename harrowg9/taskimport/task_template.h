#pragma once
// Task templates (".hgt"): a profile file whose section "HGM" lists a task's sources, include
// patterns and excluded folders. A task made from one stores its sources expanded for the user
// who makes it.
#include <optional>
#include <string>

namespace harrowg9 {

struct TaskTemplate {
  std::string name;      // the file's name without folder and extension
  std::string sources;   // each quoted, separated by blanks
  std::string include;
  std::string exclude;
  int includeSubfolders = 0;
};

// Nothing when the template is invalid: no name, no sources, or a value longer than a template
// value may be (such a value is refused, never cut).
std::optional<TaskTemplate> ReadTaskTemplate(const std::string& path);

}  // namespace harrowg9
