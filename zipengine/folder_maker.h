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
  // True when Make made `folder` itself: it was empty then, and only what was put in since
  // stands there.
  bool MadeHere(const std::string& folder) const { return made_.count(folder) != 0; }
  // After a refused Make: the path below the root that is a link or no folder.
  const std::string& Refused() const { return refused_; }

 private:
  std::string root_;
  std::set<std::string> checked_;  // folders below the root known to be real folders
  std::set<std::string> made_;     // of those, the ones Make made
  std::string refused_;
};

}  // namespace zipengine
