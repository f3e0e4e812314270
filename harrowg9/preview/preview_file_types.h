#pragma once
// The preview pane's start-up: its state and its file-type table. The table is built once, from
// the table file beside the program or else from the program's texts with the "AddOns" modules
// added, and flattened into the host's pattern table (preview_host.h), which ClassifyPreviewFile
// matches names against.
#include <cstddef>
#include <string>

#include "harrowg9/preview/preview_type_groups.h"

namespace harrowg9 {

// Clears the preview's process-wide state: no type groups, patterns or add-on modules, no
// exclusions.
void InitPreviewState();

// Builds the six type groups, the add-on array and the pattern table; returns the number of
// patterns.
int LoadPreviewFileTypes();

// Reads the profile section "AddOns" into the settings block's add-on array; does nothing when
// the block already has one, or without a block. A value that is no whole entry is left out and
// noted in the program log.
void LoadAddOnViewers();

// Flattens the groups into the host's pattern table (replacing any earlier one) and sorts it;
// byteHint (262 a record, 0: count them) only sizes the first allocation. Returns the count.
int BuildPreviewPatterns(std::size_t byteHint);

// Orders the host's pattern table: alphabetically, a "?" as the letter Y and a "*" extension
// as the letter Z, every "*.*" last in the order it had. Returns the count.
int SortPreviewPatterns();

// The table file: the program folder, the base name of the profile file and ".fbn". 0 when no
// program folder is known.
int GetPreviewTableFilePath(std::string& path);

// The groups as the last load left them.
const PreviewTypeGroups& PreviewTypeGroupHandles();

// The type group an add-on's code joins (0-5), or 500, 600, 700 and above, 0: none.
unsigned AddOnViewerClass(unsigned typeCode);

}  // namespace harrowg9
