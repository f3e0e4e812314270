// "Backup::Compression".
#include "harrowg9/dialogs/config_compress_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

// Builds the compression page: three ways of writing the file, a level from 0 to 9 with arrows,
// and a hidden box. Controls hold references into the holder, which must really be a
// CConfigCompressPage and outlive the window.
std::unique_ptr<PageWindow> MakeCompressPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigCompressPage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Radios(
      page.m_nTempFileMode,
      {{1015, "&No temporary folder - Create file in destination folder and rename after completion.", {7, 9, 330, 10}},
       {1016, "&Use temporary folder - Create file in temporary folder and rename after completion.", {7, 25, 330, 10}},
       {8814, "Direct compress into the file - Use this option with caution when updating file.", {7, 41, 330, 10}}});
  window->Label(1045, "Compression &level:", {7, 63, 70, 8});
  // The edit must exist before its arrows, since Spin reads its position and text.
  wxTextCtrl* level = window->Number(1025, {80, 61, 30, 13}, page.m_nCompressionLevel);
  window->Spin(1033, {110, 61, 10, 13}, *level, 0, 9);
  window->HiddenCheck(8796, "&Create \"unlimited size\" file (PKZip 4.5)", {7, 82, 200, 10});
  // A disc or removable target cannot be written directly.
  DesignedPageWindow& view = *window;
  // Captures the window object, not the local unique_ptr, which is gone once the function returns.
  window->AfterLoad([&view, &page] { view.ShowControl(8814, page.OffersDirectWrite()); });
  return window;
}

}  // namespace harrowg9
