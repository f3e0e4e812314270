/*
 * Binds the print, text, find and write functions of the 1-2-3 family into one service table and
 * registers it under both type codes, so Works files take the same path.
 */
#include "lanvik32/sheets/lotus_services.h"

#include "lanvik32/documents/sheet_services.h"
#include "lanvik32/sheets/lotus_exports.h"

namespace lanvik32 {

namespace {

constexpr std::uint16_t kLotusTypeCode = 400;
constexpr std::uint16_t kWorksTypeCode = 403;

}  // namespace

void RegisterLotusSheetServices() {
  SheetServices services;
  services.print = Print123File;
  services.fileText = Get123FileText;
  services.selectionText = Get123SelectionText;
  services.searchText = Find123Text;
  services.writeText = Write123TextFile;
  RegisterSheetServices(kLotusTypeCode, services);
  RegisterSheetServices(kWorksTypeCode, services);
}

}  // namespace lanvik32
