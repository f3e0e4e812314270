#pragma once
// The options sheet on a display over real holders with the program's page windows, and the
// helpers that find, press and read the shown page's controls.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/gui/control_windows.h"
#include "controls/gui/tests/tree_item_named.h"
#include "controls/gui/tree_sheet_dialog.h"
#include "controls/tree_prop_sheet.h"
#include "harrowg9/dialogs/gui/option_page_windows.h"
#include "harrowg9/dialogs/tests/settings_fixture.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"

namespace harrowg9 {

class OptionSheetTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    InstallControlWindows();
    InstallOptionPageWindows();
  }

  // Runs a sheet over the pages with the steps inside it; the sheet's result.
  static int RunSheet(const std::vector<COptionPage*>& pages, std::function<void(wxDialog&)> steps) {
    CTreePropSheet sheet(48435);
    for (COptionPage* page : pages) sheet.AddPage(page);
    hgtest::ModalScript script(std::move(steps));
    const int result = sheet.DoModal();
    EXPECT_FALSE(script.LeftOpen());
    return result;
  }

  static wxTreeCtrl& Tree(wxDialog& dialog) {
    return *static_cast<wxTreeCtrl*>(platform::FindDesignedControl(dialog, kPageTreeId));
  }
  // Shows the page whose tree node has that text.
  static void Select(wxDialog& dialog, const wxString& node) {
    wxTreeCtrl& tree = Tree(dialog);
    const wxTreeItemId item = ItemNamed(tree, node);
    ASSERT_TRUE(item.IsOk()) << node;
    tree.SelectItem(item);
  }
  // The panel of the page shown now.
  static wxWindow* ShownPage(wxDialog& dialog) {
    wxWindow* frame = platform::FindDesignedControl(dialog, kPageFrameId);
    for (wxWindow* child : frame->GetChildren())
      if (child->IsShown() && dynamic_cast<wxPanel*>(child)) return child;
    return nullptr;
  }
  // A control of the shown page.
  static wxWindow* Control(wxDialog& dialog, int id) {
    wxWindow* page = ShownPage(dialog);
    return page ? platform::FindDesignedControl(*page, id) : nullptr;
  }
  static bool Press(wxDialog& dialog, int id) {
    wxWindow* page = ShownPage(dialog);
    return page && hgtest::PressControl(*page, id);
  }
  static bool Checked(wxDialog& dialog, int id) {
    auto* control = Control(dialog, id);
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) return check->GetValue();
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) return radio->GetValue();
    ADD_FAILURE() << "no box " << id;
    return false;
  }
  static long Rows(wxDialog& dialog, int list) {
    auto* rows = dynamic_cast<wxListCtrl*>(Control(dialog, list));
    return rows ? rows->GetItemCount() : -1;
  }
  // Clicks a page's menu button and gives the menu the keys once it is open: the menu runs
  // its own loop, so the keys go to it through the X server.
  static void ChooseFromButtonMenu(wxDialog& dialog, int button, const std::string& keys) {
    wxWindow* page = ShownPage(dialog);
    ASSERT_NE(page, nullptr);
    // Shared with the handler, which stays bound after this returns.
    auto opened = std::make_shared<bool>(false);
    page->Bind(wxEVT_MENU_OPEN, [opened, keys](wxMenuEvent& event) {
      event.Skip();
      if (*opened) return;
      *opened = true;
      wxTheApp->CallAfter([keys] { EXPECT_TRUE(hgtest::Xdotool("key " + keys)); });
    });
    wxWindow* control = Control(dialog, button);
    ASSERT_NE(control, nullptr) << button;
    ASSERT_TRUE(hgtest::MouseAt(control->GetScreenRect().GetLeftTop() + control->GetSize() / 2));
    EXPECT_TRUE(hgtest::RunEventsUntil([opened] { return *opened; })) << "menu of " << button;
  }
  static void Type(wxDialog& dialog, int id, const std::string& text) {
    auto* edit = dynamic_cast<wxTextCtrl*>(Control(dialog, id));
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(wxString::FromUTF8(text));
  }
};

}  // namespace harrowg9
