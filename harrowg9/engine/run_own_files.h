#pragma once
// The files a backup run writes for itself: its target archive (the versions and volumes of it
// too), the temporaries beside them, the task's catalogs and its job file. A source that holds
// them must not take them in, or each run would store the one before it again.
#include <string>
#include <string_view>
#include <vector>

namespace harrowg9 {

class CTaskJob;

class RunOwnFiles {
 public:
  explicit RunOwnFiles(const CTaskJob& job);

  // True for a Windows-form file path that is one of them (names compare without regard to case).
  bool Holds(std::string_view path) const;

 private:
  struct Family {
    std::string folder;  // with its trailing '\'
    std::string name;    // the file's name; empty for every file of the folder
    std::string versionStem;  // "Docs (" of versioned archive names "Docs (...).zip"; empty for none
    std::string extension;    // ".zip" of the versioned names
  };
  void Add(std::string_view path, bool versions);

  std::vector<Family> families_;
};

}  // namespace harrowg9
