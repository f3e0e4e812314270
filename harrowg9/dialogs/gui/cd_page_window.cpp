// "Backup::CD/DVD".
#include <wx/choice.h>

#include "common/resource_strings.h"
#include "harrowg9/dialogs/config_cd.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"
#include "platform/gui/command_ids.h"

namespace harrowg9 {
namespace {

// The order is the meaning of m_nSpeed: the text at index 0 stands for speed 0. Reordering the
// texts would change what stored values select.
constexpr platform::UINT kSpeedTexts[] = {48244, 48243, 48242};

}  // namespace

// The holder must really be a CConfigCD, because the cast is unchecked. The callbacks below keep
// references to it, so it has to live at least as long as the window.
std::unique_ptr<PageWindow> MakeCdPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigCD&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  window->Group(-1, "If the disc is not blank", {7, 4, 130, 58});
  window->Group(-1, "Verification", {143, 4, 190, 84});
  window->Group(-1, "Options", {7, 92, 326, 94});
  window->Radios(page.m_nBurnMethod, {{1015, "&Do nothing", {14, 17, 118, 10}},
                                      {1016, "&Auto erase", {14, 31, 118, 10}},
                                      {8814, "&Include all previous sessions", {14, 45, 118, 10}}});
  window->Label(-1, "Online verification:", {150, 16, 178, 8});
  window->Radios(page.m_nVerify, {{8815, "&No verification", {150, 28, 178, 10}},
                                  {8818, "&Media verification", {150, 41, 178, 10}},
                                  {8820, "&Full verification", {150, 54, 178, 10}}});
  window->Check(4016, "Generate MD5 digests for offline verification", {150, 70, 180, 10}, page.m_bDiscMd5);
  window->Check(8819, "Finalize &disc after burning", {14, 105, 150, 10}, page.m_bFinalize);
  window->Check(4, "&Eject after burning", {14, 120, 150, 10}, page.m_bEject);
  window->Check(1485, "Auto &burning", {14, 135, 150, 10}, page.m_bAutoBurn);
  window->Label(-1, "&Speed:", {180, 107, 30, 8});
  // The panel is the parent and deletes the choice; the raw pointer is only borrowed by the two
  // callbacks below.
  auto* speed = window->Place(new wxChoice(&window->Panel(), platform::WxIdFromDesigned(8828)), {212, 104, 110, 14});
  for (const platform::UINT text : kSpeedTexts) speed->Append(wxString::FromUTF8(LoadResString(text)));
  // The first function shows the page's value, the second takes the user's choice back. A value
  // outside 0..2 selects nothing, and no selection is read back as 1: a held 7 shows an empty box
  // and becomes 1 unless the user picks a speed.
  window->Bind([speed, &page] { speed->SetSelection(page.m_nSpeed >= 0 && page.m_nSpeed < 3 ? page.m_nSpeed : wxNOT_FOUND); },
               [speed, &page] { page.m_nSpeed = speed->GetSelection() == wxNOT_FOUND ? 1 : speed->GetSelection(); });
  // This control and the next are hidden but still tied to their members, so the page's values
  // have a control to pass through even though the user cannot change them.
  window->Check(8846, "&UDF format (Live File System)", {180, 122, 150, 10}, page.m_bUdf)->Hide();
  window->Check(8847, "&On-the-fly compression", {180, 137, 150, 10}, page.m_bMemoryZip)->Hide();
  window->Check(48499, "4GB file size limit (Global)", {14, 154, 200, 10}, page.m_b4GBLimit);
  window->Check(6009, "Use Windows burning engine (Global)", {14, 169, 200, 10}, page.m_bUseWindowsEngine);
  // The settings for all tasks belong to the program's options only.
  DesignedPageWindow& view = *window;
  // Decided after loading, when the page's state is known. Visibility depends on the page, but
  // whether 6009 can be changed comes from a static check that is the same for all pages. The
  // callback refers to the window object, not to the local pointer, so it outlives this function.
  window->AfterLoad([&view, &page] {
    view.ShowControl(48499, page.ShowsGlobalSettings());
    view.ShowControl(6009, page.ShowsGlobalSettings());
    view.EnableControl(6009, CConfigCD::CanChooseWindowsEngine());
  });
  return window;
}

}  // namespace harrowg9
