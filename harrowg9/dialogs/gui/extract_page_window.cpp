// "Extract": shown by no sheet of the program, built as its template gives it.
#include "harrowg9/dialogs/config_extract_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"

namespace harrowg9 {

// Builds the extract page: what to do with existing files, a rename mask, and boxes for names and
// errors. Several boxes are hidden yet stay bound, so their members still pass through Load and
// Save. The two long-name boxes add click handlers and an adjustment that follows the members.
std::unique_ptr<PageWindow> MakeExtractPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigExtractPage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Group(-1, "Overwrite options", {7, 4, 326, 92});
  // The saved value is the place in this list, not the order of the ids: 1057 is 1, 1056 is 2, and
  // the rename choice is 4.
  window->Radios(page.m_nOverwrite, {{1055, "&Overwrite all", {14, 16, 200, 10}},
                                     {1057, "&Do not overwrite", {14, 30, 200, 10}},
                                     {1056, "O&verwrite older files", {14, 44, 200, 10}},
                                     {1058, "&Prompt", {14, 58, 200, 10}},
                                     {1023, "&Automatically rename:", {14, 72, 100, 10}}});
  window->Text(1066, {116, 70, 100, 13}, page.m_strRenameMask);
  window->Label(1045, "(%f for file name, %n for copy number)", {116, 85, 200, 8});
  window->Check(1053, "&Restore path names", {7, 102, 300, 10}, page.m_bRestorePaths);
  wxCheckBox* mangle = window->Check(1059, "&Truncate long file names", {7, 116, 300, 10}, page.m_bMangleLfn);
  wxCheckBox* ignore = window->Check(1060, "&Skip files with long file names", {7, 130, 300, 10}, page.m_bIgnoreLfn);
  window->Check(1062, "Automatically skip files when &errors occur", {7, 144, 300, 10}, page.m_bIgnoreError);
  // This box and the next three hidden ones share one rectangle, so showing more than one would
  // need new places.
  window->Check(1071, "Use ANSI names", {7, 158, 300, 10}, page.m_bAnsiNames)->Hide();
  window->Check(1072, "Keep damaged file", {7, 158, 300, 10}, page.m_bKeepDamaged)->Hide();
  window->Check(8831, "Do not check &volume name for disc-spanning backup ", {7, 158, 300, 10}, page.m_bIgnoreVolume)
      ->Hide();
  window->Check(1063, "&Multiple-volume backup set on the hard drive (such as .z01, .z02...)", {7, 158, 326, 10},
                page.m_bHardDiskVolumes)
      ->Hide();
  mangle->Hide();
  ignore->Hide();
  // The two long-name boxes exclude each other.
  window->OnClick(*mangle, [&page] { page.SetMangleLfn(page.m_bMangleLfn); });
  // The Save before the handler has already stored the new state of the box, so the member is
  // passed to its own setter.
  window->OnClick(*ignore, [&page] { page.SetIgnoreLfn(page.m_bIgnoreLfn); });
  DesignedPageWindow& view = *window;
  window->AfterLoad([&view, &page] {
    // Works crosswise: each box is disabled while the other one's member is set.
    view.EnableControl(1060, !page.m_bMangleLfn);
    view.EnableControl(1059, !page.m_bIgnoreLfn);
  });
  return window;
}

}  // namespace harrowg9
