#pragma once
// What the desktop calls a file's type, and the icon it shows for it: from the shared MIME
// database through GIO. Icons are named as in the desktop's icon themes ("text-plain",
// "folder"); the GUI layer turns names into images.
#include <string>

namespace platform {

// The type's description by the name's extension ("Plain text document" for "x.txt"); for an
// extension the database does not know, "<EXT> File"; "" for a name without extension.
// Paths may be Windows-form or POSIX; only the name counts.
std::string GetFileTypeName(const std::string& path);

// The icon name by the name's extension alone.
std::string GetTypeIconNameByName(const std::string& path);

// The icon name of an existing item (Windows-form path): "folder" for folders, else by its
// name and first bytes; a missing item gets the icon of a folder.
std::string GetTypeIconName(const std::string& path);

}  // namespace platform
