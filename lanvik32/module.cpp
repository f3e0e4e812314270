// The viewer library's entry and exit: it keeps its module instance when loaded, and frees a
// settings block of its own when unloaded (the main program frees its own).
#include "lanvik32/documents/cgm_services.h"
#include "lanvik32/documents/wpg_services.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/sheets/excel_services.h"
#include "lanvik32/sheets/lotus_services.h"
#include "lanvik32/sheets/qpro_services.h"

namespace {

struct LibraryAttachment {
  LibraryAttachment() {
    lanvik32::AttachLibrary(platform::ThisModuleInstance());
    lanvik32::RegisterLotusSheetServices();
    lanvik32::RegisterExcelSheetServices();
    lanvik32::RegisterQpSheetServices();
    lanvik32::RegisterCgmDrawingServices();
    lanvik32::RegisterWpgDrawingServices();
  }
  ~LibraryAttachment() { lanvik32::DetachLibrary(); }
};

const LibraryAttachment attachment;

}  // namespace
