#include "lanvik32/sheets/qpro_services.h"

#include "lanvik32/documents/sheet_services.h"
#include "lanvik32/sheets/qpro_exports.h"

namespace lanvik32 {

namespace {

constexpr std::uint16_t kQuattroProTypeCode = 402;

}  // namespace

void RegisterQpSheetServices() {
  SheetServices services;
  services.print = PrintQPFile;
  services.fileText = GetQPFileText;
  services.selectionText = GetQPSelectionText;
  services.searchText = FindQPText;
  services.writeText = WriteQPTextFile;
  RegisterSheetServices(kQuattroProTypeCode, services);
}

}  // namespace lanvik32
