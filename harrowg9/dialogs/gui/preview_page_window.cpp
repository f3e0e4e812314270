// "Preview".
#include <wx/choice.h>

#include "common/resource_strings.h"
#include "harrowg9/dialogs/config_preview_page.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/dialogs/gui/page_window_factories.h"
#include "platform/gui/command_ids.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {
namespace {

// The position in this array is the value kept in m_nSizeUnit, so another order would change what
// a stored unit means.
constexpr platform::UINT kUnitTexts[] = {65491, 65492, 65493};

}  // namespace

std::unique_ptr<PageWindow> MakePreviewPageWindow(wxWindow& parent, TreeSheetPage& holder) {
  auto& page = static_cast<CConfigPreviewPage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent);
  // The lambdas outlive the local unique_ptr, which is moved out on return, so they capture the
  // window object itself. They also hold the page by reference, so the page must live as long as
  // they can run.
  DesignedPageWindow& view = *window;
  window->Group(-1, "Image", {7, 4, 160, 28});
  window->Check(3760, "Fit &image in window", {14, 16, 148, 10}, page.m_bFitImage);
  window->Group(-1, "Multimedia", {173, 4, 160, 28})->Hide();
  window->Check(1265, "Sound &off", {180, 16, 148, 10}, page.m_bSoundOff)->Hide();
  window->Group(-1, "Video", {173, 4, 160, 28})->Hide();
  // The last argument, true, keeps both buttons off the page like their hidden group, so they can
  // share one rectangle.
  window->Radios(page.m_nVideoFit, {{1036, "&Keep video size", {180, 16, 148, 10}, true},
                                    {1037, "Fit &video in window", {180, 16, 148, 10}, true}});
  window->Group(-1, "Document", {7, 36, 326, 46});
  window->Check(3761, "&Word wrap", {14, 48, 148, 10}, page.m_bWordWrap);
  window->Label(-1, "&Font:", {14, 64, 24, 8});
  window->Text(3764, {40, 62, 140, 13}, page.m_strFontName, wxTE_READONLY);
  window->Button(3765, "Font...", {184, 61, 60, 14}, [&view, &page] {
    view.Save();
    platform::FontPickRequest request;
    request.font = page.m_textFont;
    platform::LOGFONT chosen{};
    // A cancelled picker returns false, and then neither the page nor the font name changes.
    if (platform::CurrentPrompter()->ChooseFont(request, chosen)) view.Change([&] { page.OnFontChosen(chosen); });
  });
  window->Button(3814, "D&efault Font", {248, 61, 70, 14}, [&view, &page] { view.Change([&page] { page.OnDefaultFont(); }); });
  window->Check(3204, "&Do not preview files whose sizes are over", {7, 90, 180, 10}, page.m_bSizeLimit);
  window->Number(3304, {190, 88, 40, 13}, page.m_nSizeLimit);
  auto* unit = window->Place(new wxChoice(&window->Panel(), platform::WxIdFromDesigned(1035)), {234, 88, 50, 14});
  for (const platform::UINT text : kUnitTexts) unit->Append(wxString::FromUTF8(LoadResString(text)));
  // A unit outside 0 to 2 shows as the first entry: 7 selects 0. On the way back, a choice without
  // a selection gives -1, which becomes 0.
  window->Bind([unit, &page] { unit->SetSelection(page.m_nSizeUnit >= 0 && page.m_nSizeUnit < 3 ? page.m_nSizeUnit : 0); },
               [unit, &page] { page.m_nSizeUnit = std::max(unit->GetSelection(), 0); });
  wxCheckBox* skip = window->Check(1227, "Do not preview files of &type(s):", {7, 108, 180, 10}, page.m_bSkipTypes);
  window->Text(1069, {7, 122, 326, 13}, page.m_strSkipTypes);
  window->Label(-1, "Enter each file name or type, each separated by a \";\".  ", {7, 138, 326, 8});
  window->Check(1366, "&Single click and view", {7, 156, 200, 10}, page.m_bSingleClickView);
  // The click needs no work of its own; the text field follows the box through the AfterLoad step.
  window->OnClick(*skip, [] {});
  // Reads the page's member and not the box, so the field is also right when the page first opens.
  window->AfterLoad([&view, &page] { view.EnableControl(1069, page.m_bSkipTypes != 0); });
  return window;
}

}  // namespace harrowg9
