#pragma once
// Rich text and documents on the printer: the formatted text of a rich text child, and the
// text extracted from a word-processor document, printed through a temporary text file that is
// removed afterwards on every path.
#include <string_view>

#include "platform/base/win_types.h"

namespace lanvik32 {

// The child's formatted text on 7 x 9-inch pages, PrintCopies documents: 0 printed; 1 when no
// printer, a document or page failed, or the user cancelled (the document is aborted).
int PrintRichEdit(platform::HWND edit, std::string_view path);

// A rich text file through a hidden child of `owner`: as PrintRichEdit; 1 after 485 "Error
// opening file!" for a file that cannot be read, after 496 "Can not print binary file!" for
// binary bytes without the rich text header.
int PrintRichTextFile(platform::HWND owner, std::string_view path);

// A document (codes 301-557) printed as its extracted text: 0 printed, 1 failed or cancelled;
// nothing when the document gives no text (the caller prints the file itself).
bool PrintDocumentText(std::string_view path, int& result);

}  // namespace lanvik32
