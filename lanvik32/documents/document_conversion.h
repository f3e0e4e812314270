#pragma once
// Documents converted to text files: rich text through the rich text child, word-processor
// documents through their extracted text. Results as the picture conversions: 1 done, 0 failed,
// -1 cancelled, 3 skipped; the replace mode is kept by the caller across a series.
#include "platform/base/win_types.h"

extern "C" {

// The child's plain text at `target` (".txt" appended as for pictures), after asking before an
// existing file is replaced.
int MyConvertRTFFile(platform::HWND edit, const char* source, const char* target, int* replaceMode);
// The text of the file of CurrentTypeCode: RTF (306) through a hidden child of OwnerWindow,
// other codes of 301-557 through their extracted text, sheets through the family registered for
// their code (sheet_services.h). Add-on formats (350-399, 450-499) and sheets without a family
// aren't converted here (0).
int MyConvertTextFile(const char* source, const char* target, int* replaceMode);

}
