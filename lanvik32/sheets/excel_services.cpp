/*
 * Fills one SheetServices record with the print, file text, selection text, find text and
 * text-file functions and registers it under a type code, once RegisterExcelSheetServices is
 * called.
 */
#include "lanvik32/sheets/excel_services.h"

#include "lanvik32/documents/sheet_services.h"
#include "lanvik32/sheets/excel_exports.h"

namespace lanvik32 {

namespace {

constexpr std::uint16_t kExcelTypeCode = 401;

}  // namespace

void RegisterExcelSheetServices() {
  SheetServices services;
  services.print = PrintXLSFile;
  services.fileText = GetXLSFileText;
  services.selectionText = GetXLSSelectionText;
  services.searchText = FindXLSText;
  services.writeText = WriteXLSTextFile;
  RegisterSheetServices(kExcelTypeCode, services);
}

}  // namespace lanvik32
