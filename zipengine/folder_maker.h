#pragma once
// Folders the engine makes: build folders the caller names, and the folders of an extraction,
// which are made below the destination without following links, so that a link already there
// (or made by an earlier member) cannot carry a member out of the destination.
#include <set>
#include <string>

namespace zipengine {

// Creates a folder and its missing parents; false with errno set.
bool MakeFolders(const std::string& path);

class FoldersBeneath {
 public:
  explicit FoldersBeneath(std::string root) : root_(std::move(root)) {}

  // True when `path` lies below the root.
  bool Holds(const std::string& path) const;
  // Makes `folder` and its missing parents. Below the root each component must be a folder, not
  // a link to one: false (errno ELOOP or ENOTDIR) otherwise. Folders elsewhere are made as
  // MakeFolders makes them.
  bool Make(const std::string& folder);

 private:
  std::string root_;
  std::set<std::string> checked_;  // folders below the root known to be real folders
};

}  // namespace zipengine
