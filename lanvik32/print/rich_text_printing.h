#pragma once
// Rich text and documents on the printer: the text of a rich text child, and the text
// extracted from a word-processor document, printed through a temporary text file that is
// removed afterwards on every path.
#include <string_view>

#include "platform/base/win_types.h"

namespace lanvik32 {

// The child's text on 7 x 9-inch pages; the user-abort flag (1 also when nothing could print).
int PrintRichEdit(platform::HWND edit, std::string_view path);

// A document (codes 301-557) printed as its extracted text: 0 printed, 1 failed or cancelled;
// nothing when the document gives no text (the caller prints the file itself).
bool PrintDocumentText(std::string_view path, int& result);

}  // namespace lanvik32
