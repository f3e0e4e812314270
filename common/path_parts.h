#pragma once
// A path in its four parts: root (drive or server and share), folder, name and extension. The
// run engine rebuilds destinations from them without the root.
#include <string>
#include <string_view>

struct PathParts {
  std::string root;       // "C:" or "\\server\share"
  std::string folder;     // between the root's "\" and the last "\", without either
  std::string name;       // after the last "\", up to the last dot
  std::string extension;  // after that dot, without it
};

// The root is the first two characters unless the path starts with "\\"; then it runs up to the
// "\" after the share name, and a path without that "\" is all root. With folderOnly everything
// after the root and its "\" is the folder. A dot that is not in the last component starts no
// extension.
PathParts SplitPathParts(bool folderOnly, std::string_view path);
