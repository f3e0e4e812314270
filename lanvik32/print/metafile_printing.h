#pragma once
// Printing metafiles, clipboard files and add-on drawings over the page (or within the block's
// margins when PrintImageOption asks for them), one document a copy, under "PRINTING".
#include <string_view>

namespace lanvik32 {

// The file by CurrentTypeCode (20-22). A clipboard file that holds a picture prints it as a
// picture, one that holds text prints that text. 0 printed; 1 for a failure, nothing to print,
// or Cancel (which aborts the document).
int PrintMetafile(std::string_view path);

// The add-on filter's metafile of the file, played over the page. 0 printed; 1 when the filter
// gives none, for a failure or Cancel.
int PrintFilterMetafile(std::string_view path);

}  // namespace lanvik32
