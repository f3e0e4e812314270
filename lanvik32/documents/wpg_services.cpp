#include "lanvik32/documents/wpg_services.h"

#include "lanvik32/documents/wpg_output.h"
#include "lanvik32/image/drawing_services.h"

namespace lanvik32 {

void RegisterWpgDrawingServices() {
  // The entries are also exported by C name, so the namespace's overloads are named through lambdas.
  DrawingServices services;
  services.bitmap = [](std::string_view path) { return RenderWPGToBitmap(path); };
  services.metafile = [](std::string_view path) { return RenderWPGToMetafile(path); };
  services.writeMetafile = [](std::string_view path, std::string_view target) { return WriteWPGMetafile(path, target); };
  services.copyToClipboard = [](platform::HWND owner, std::string_view path) { return CopyWPGToClipboard(owner, path); };
  RegisterDrawingServices(kWpgType, services);
}

}  // namespace lanvik32
