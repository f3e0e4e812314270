#pragma once
// Marks the listing builders put on each entry: whether its name has a folder part, where that
// part ends, and whether its file name is an 8.3 name.
#include <cstdint>

#include "records/archive_entry.h"

namespace harrowg9 {

// Separator word 1 when the name holds a '\', else 0.
void FlagEntryFolderSeparator(ArchiveEntry& entry);

// Sets kEntryNameNot83 when the text after the last '\' is not an 8.3 name: more than 11
// characters without a '.', more than one '.', more than 8 before it or more than 3 after it.
void FlagEntryNot83(ArchiveEntry& entry);

// How a folder entry's separator word reads: the ZIP builder gives the position of the name's
// last character, the foreign builders 0xFFFF.
enum class FolderWord { kLastCharacter, kAllOnes };

// Every '/' of the name made '\', then the separator word: the folder word for a folder
// (attribute 0x10 or a name ending in '\'), else the position of the last '\' (0 without one).
// Folders are told by the entry alone, never by looking at a file system. True for a folder.
bool SetEntryFolderPart(ArchiveEntry& entry, FolderWord folderWord);
// The same for a name whose separators are '\\' already and whose separator word gives its last
// '\\' (0 without one), as the ZIP engine fills them: only a folder's word is set.
bool SetSeparatedEntryFolderPart(ArchiveEntry& entry, FolderWord folderWord);

}  // namespace harrowg9
