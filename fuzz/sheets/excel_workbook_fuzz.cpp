// Feeds arbitrary bytes as an Excel workbook, flat or in a compound file: the loader, the
// globals and every worksheet read, and the text walker over all of them, in text, selection
// and find modes; the text boxes and pictures of each worksheet. Seeds: an office suite's BIFF8
// workbook and a flat BIFF5 one with a text box and a picture.
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/sheets/excel_objects.h"
#include "lanvik32/sheets/excel_reader.h"
#include "lanvik32/sheets/excel_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".xls");
  if (!input) return 0;
  std::string image;
  const int kind = lanvik32::LoadWorkbookStream(input.Path(), image);
  if (kind == lanvik32::kNotAWorkbook) return 0;
  lanvik32::WalkExcelText(image, kind, lanvik32::ExcelWalkRequest{});
  lanvik32::ExcelWalkRequest one;
  one.scope = lanvik32::ExcelWalkRequest::kOneSheet;
  one.selectionKind = 1;
  one.column = 2;
  one.row = 1;
  lanvik32::WalkExcelText(image, kind, one);
  one.selectionKind = 0;
  one.matcher = [](const std::string& text, int, int) { return text == "\x01"; };
  lanvik32::WalkExcelText(image, kind, one);
  if (const auto globals = lanvik32::ReadWorkbookGlobals(image, kind)) {
    std::uint32_t count = 0;
    for (int number = 0;; ++number) {
      const auto location = lanvik32::LocateWorksheet(image, number, count);
      if (!location) break;
      if (const auto sheet = lanvik32::ReadWorksheet(image, *globals, location->bofPosition)) {
        lanvik32::ReadDrawingObjects(*sheet, *globals);
      }
    }
  }
  return 0;
}

// The compound-file library leaks the directory entries it had made when a damaged directory
// stops it halfway (its own assertion fails); every glib allocation here is that library's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libglib-2.0\nleak:libgsf\n"; }
