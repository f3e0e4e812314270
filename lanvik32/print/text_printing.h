#pragma once
// Printing a file by its type: pictures fitted to the page, plain text line by line in the
// printer's own font (draft, with DraftOutput) or laid out in pages of a fixed-pitch face.
#include <string_view>

namespace lanvik32 {

// The file as draft text: lines of the rectangle's width (longer ones continue on the next
// line), one page after another, PrintCopies documents. 0 printed; 1 for a failure or Cancel,
// which aborts the document.
int PrintTextDraft(std::string_view path);

// Mode 1 the file as text (draft with DraftOutput, else in the block's page layout), any other
// mode the work picture.
int PrintImageOrText(int mode, std::string_view path);

// The file by CurrentTypeCode through the general path: a picture the library loads prints as
// a picture (0 or an error id), anything else as text (0, or 1 after 496 for a binary file or
// a failed print); clipboard files and Windows metafiles (20, 21) and add-on drawings (80-99)
// through the metafile printer; enhanced metafiles (22) as the picture they render to; CGM
// drawings (23) through their printer; rich text (306) in its formats (PrintRichTextFile).
// WPG drawings (24) print nothing yet: 1.
int MyPrintFile(std::string_view path);

}  // namespace lanvik32
