// Printing by C name.
#include "lanvik32/lanvik32.h"
#include "lanvik32/print/layout_text_printing.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/preview_printing.h"
#include "lanvik32/print/text_file_checks.h"
#include "lanvik32/print/text_printing.h"

namespace {
// A string_view must not be built from a null pointer, so null becomes an empty path. The view
// borrows the caller's bytes, which must stay unchanged until the call returns.
std::string_view PathOf(const char* path) { return path != nullptr ? path : ""; }
}  // namespace

extern "C" {

// The lanvik32:: prefix matters in each of these wrappers: without it the name would find the C
// function itself and the call would not reach the library.
int PrintDib(const char* path, platform::HGLOBAL dib, int mode, int scaleX, int scaleY) {
  return lanvik32::PrintDib(PathOf(path), dib, mode, scaleX, scaleY);
}
int PrintWorkImage(const char* path) { return lanvik32::PrintWorkImage(PathOf(path)); }
// The caller owns the context and has to end it with DeleteDC, as PrintRichEdit does; null means
// there is no printer.
platform::HDC CreateSelectedPrinterDC() { return lanvik32::CreateSelectedPrinterDC(); }
void ShowPrintError(platform::UINT id) { lanvik32::ShowPrintError(id); }
platform::BOOL PrintAbortProc(platform::HDC printer, int error) { return lanvik32::PrintAbortProc(printer, error); }
int LooksBinary(const char* path) { return lanvik32::LooksBinary(PathOf(path)); }
int DetectLineEnd(const char* path) { return lanvik32::DetectLineEnd(PathOf(path)); }

int PrintTextDraft(const char* path) { return lanvik32::PrintTextDraft(PathOf(path)); }
int PrintImageOrText(int mode, const char* path) { return lanvik32::PrintImageOrText(mode, PathOf(path)); }
int MyPrintFile(const char* path) { return lanvik32::MyPrintFile(PathOf(path)); }
int PrintTextFile(const char* path) { return lanvik32::PrintTextFile(PathOf(path)); }
int MyPreviewPrint(platform::HWND window) { return lanvik32::MyPreviewPrint(window); }

}  // extern "C"
