/*
 * Collects the CGM renderers into one set of function pointers and registers that set under
 * kCgmType, where it can be found by type.
 */
#include "lanvik32/documents/cgm_services.h"

#include "lanvik32/documents/cgm_player.h"
#include "lanvik32/image/drawing_services.h"

namespace lanvik32 {

void RegisterCgmDrawingServices() {
  DrawingServices services;
  services.bitmap = RenderCGMToBitmap;
  services.metafile = RenderCGMToMetafile;
  services.writeMetafile = WriteCGMMetafile;
  services.copyToClipboard = CopyCGMToClipboard;
  RegisterDrawingServices(kCgmType, services);
}

}  // namespace lanvik32
