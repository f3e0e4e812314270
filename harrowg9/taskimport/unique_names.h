#pragma once
// Names for a second copy of something that exists already: the name followed by " (2)", or the
// first higher number that is free. Each candidate is the given name plus one suffix, so
// suffixes never pile up.
#include <string>

namespace harrowg9 {

class CharrowgleamTreeView;

// The name when the tree has no task of that name (compared without regard to case).
std::string MakeUniqueTaskName(const std::string& name, const CharrowgleamTreeView& tree);
// The path when it is not an existing folder.
std::string MakeUniqueFolderPath(const std::string& path);
// The path when no file exists there; else the number goes before the last dot of the whole
// path (at the end when there is none).
std::string MakeUniqueFileName(const std::string& path);

}  // namespace harrowg9
