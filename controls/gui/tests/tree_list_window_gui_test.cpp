// The tree list window as a user meets it on a display: made by CTreeListCtrl::Create, filled
// with 200 items in three columns, driven with the pointer and keyboard through xdotool, and read
// back from screenshots by pixel probes and tesseract.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/textctrl.h>

#include <cstring>
#include <string>

#include "controls/gui/control_windows.h"
#include "controls/tree_list_ctrl.h"
#include "controls/tree_list_messages.h"
#include "hgtest/test_root.h"
#include "platform/draw/system_colors.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/kernel/messages.h"

namespace harrowg9 {
namespace {

using namespace platform;

constexpr UINT kTreeId = 100;
constexpr char kLongName[] = "Quarterly report with a name far too long.txt";
constexpr DWORD kStyle =
    TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_SHOWSELALWAYS | TVS_EDITLABELS;
// The size column is edited in an edit box, also on a double click; the keep column is a column
// of check boxes.
constexpr WPARAM kSizeEdit = 0x02 | (1 << 7) | (1 << 10);
constexpr WPARAM kKeepChecks = (6 << 7) | (2 << 10);

class TreeListWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract"))
      GTEST_SKIP() << "xdotool and tesseract drive and read the window";
    InstallControlWindows();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    frame = new wxFrame(nullptr, wxID_ANY, "Tree list", wxPoint(20, 20), wxSize(560, 420));
    panel = new wxPanel(frame);
    ASSERT_TRUE(tree.Create(kStyle, RECT{10, 10, 530, 370}, WindowHandleOf(panel), kTreeId));
    window = WindowFromHandle(tree.GetSafeHwnd());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(tree.InsertColumn(0, "Name", 0, 220, 0x8000), 0);
    ASSERT_EQ(tree.InsertColumn(1, "Size", LVCFMT_RIGHT, 90, 0x8000), 1);
    ASSERT_EQ(tree.InsertColumn(2, "Keep", 0, -1, 0x8000), 2);
    ASSERT_EQ(tree.SendMessage(TLM_SETCOLUMNEDIT, kSizeEdit, 0), 1);
    ASSERT_EQ(tree.SendMessage(TLM_SETCOLUMNEDIT, kKeepChecks, 0), 1);
    tree.SendMessage(TVM_SETEXTENDEDSTYLE, TLS_EX_CELLSELECT, TLS_EX_CELLSELECT);
    Fill();
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return window->IsShownOnScreen(); }));
  }
  void TearDown() override {
    if (frame != nullptr) frame->Destroy();
  }

  // 200 items: a folder "Docs" whose children "About.txt" and "Help.txt" stay hidden, a file
  // whose name is too long for its column, and numbered folders with four files each. The
  // second row, "Ticked.txt", has its size and a ticked keep box, the third an empty one.
  void Fill() {
    docs = tree.InsertItem("Docs", 0, 0);
    tree.InsertItem("About.txt", 0, 0, docs);
    help = tree.InsertItem("Help.txt", 0, 0, docs);
    ticked = tree.InsertItem(TVIF_TEXT | TVIF_STATE, "Ticked.txt", 0, 0, 0x2000, TVIS_STATEIMAGEMASK, 0, TVI_ROOT,
                             TVI_LAST);
    tree.SetItem(ticked, 1, TVIF_TEXT, "12 KB", 0, 0, 0, 0, 0);
    tree.SetItem(ticked, 2, TVIF_STATE, nullptr, 0, 0, 0x2000, 0xF000, 0);
    const HTREEITEM longName = tree.InsertItem(kLongName, 0, 0);
    tree.SetItem(longName, 2, TVIF_STATE, nullptr, 0, 0, 0x1000, 0xF000, 0);
    int count = 5;
    for (int folder = 0; count < 200; ++folder) {
      const HTREEITEM parent = tree.InsertItem(("Folder " + std::to_string(folder)).c_str(), 0, 0);
      ++count;
      for (int file = 0; file < 4 && count < 200; ++file, ++count) {
        const HTREEITEM item = tree.InsertItem(("File " + std::to_string(file) + ".dat").c_str(), 0, 0, parent);
        tree.SetItem(item, 1, TVIF_TEXT, std::to_string(file * 100 + 7).c_str(), 0, 0, 0, 0, 0);
      }
    }
    ASSERT_EQ(tree.SendMessage(TVM_GETCOUNT), 200);
  }

  // The screen point of a client point of the control.
  wxPoint Screen(int x, int y) const { return window->ClientToScreen(wxPoint(x, y)); }
  bool ClickAt(int x, int y) { return hgtest::MouseAt(Screen(x, y)); }
  // The top of a row and its height, from the control.
  int RowTop(int row) const {
    const int header = tree.SendMessage(TVM_GETITEMHEIGHT) > 0 ? HeaderHeight() : 0;
    return header + row * static_cast<int>(tree.SendMessage(TVM_GETITEMHEIGHT));
  }
  int HeaderHeight() const {
    RECT rect{};
    HTREEITEM first = tree.GetRootItem();
    std::memcpy(static_cast<void*>(&rect), &first, sizeof first);
    tree.SendMessage(TVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect));
    return rect.top;
  }
  int ItemHeight() const { return static_cast<int>(tree.SendMessage(TVM_GETITEMHEIGHT)); }
  int ColumnLeft(int column) const {
    int left = 0;
    for (int before = 0; before < column; ++before)
      left += static_cast<int>(tree.SendMessage(TLM_GETCOLUMNWIDTH, static_cast<WPARAM>(before), 0));
    return left;
  }
  // Dark pixels in the middle of the check box at the left of a cell: a tick.
  int DarkPixelsInBox(const wxImage& shot, int cellLeft, int rowTop) const {
    const int middle = rowTop + ItemHeight() / 2;
    int dark = 0;
    for (int y = middle - 3; y <= middle + 3; ++y)
      for (int x = cellLeft + 5; x <= cellLeft + 12; ++x) {
        const wxPoint at = InShot(x, y);
        dark += shot.GetRed(at.x, at.y) < 80 && shot.GetGreen(at.x, at.y) < 80 && shot.GetBlue(at.x, at.y) < 80;
      }
    return dark;
  }
  // The editor while one is shown.
  wxWindow* ShownEditor() const {
    wxWindow* editor = WindowFromHandle(static_cast<HWND>(tree.SendMessage(TVM_GETEDITCONTROL)));
    return editor != nullptr && editor->IsShownOnScreen() ? editor : nullptr;
  }
  int Indent() const { return static_cast<int>(tree.SendMessage(TVM_GETINDENT)); }
  wxImage Screenshot(const char* name) {
    wxImage image;
    EXPECT_TRUE(hgtest::CaptureScreen(*window, image));
    image.SaveFile(wxString::FromUTF8(hgtest::Root() + "/" + name + ".png"), wxBITMAP_TYPE_PNG);
    return image;
  }
  // The screenshot's point for a client point (the screenshot includes the sunken border).
  wxPoint InShot(int x, int y) const { return window->ClientToScreen(wxPoint(x, y)) - window->GetScreenPosition(); }
  static bool IsColour(const wxImage& image, wxPoint at, COLORREF colour) {
    return image.GetRed(at.x, at.y) == GetRValue(colour) && image.GetGreen(at.x, at.y) == GetGValue(colour) &&
           image.GetBlue(at.x, at.y) == GetBValue(colour);
  }

  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
  wxWindow* window = nullptr;
  CTreeListCtrl tree;
  HTREEITEM docs = 0;
  HTREEITEM help = 0;
  HTREEITEM ticked = 0;
};

TEST_F(TreeListWindowTest, AUserOpensABranchTypesToFindAFileAndWidensAColumn) {
  const int middle0 = RowTop(0) + ItemHeight() / 2;
  const int buttonX = Indent() / 2 - 2;  // the button's centre sits at buttonCentre (7 of 19)
  wxImage shot = Screenshot("tree_list_start");
  // The closed button of "Docs": a grey square with a plus.
  const wxPoint corner = InShot(7 - 4, middle0 - 4);
  EXPECT_TRUE(IsColour(shot, corner, GetSysColor(COLOR_BTNSHADOW))) << "the button's frame";
  EXPECT_TRUE(IsColour(shot, InShot(7, middle0 - 2), GetSysColor(COLOR_WINDOWTEXT))) << "the plus's upright";

  // The texts read whole, the header's and the rows'.
  const std::string header = hgtest::ReadText(shot.GetSubImage(wxRect(InShot(0, 0), wxSize(500, HeaderHeight()))));
  EXPECT_NE(header.find("Name"), std::string::npos) << header;
  EXPECT_NE(header.find("Size"), std::string::npos) << header;
  EXPECT_NE(header.find("Keep"), std::string::npos) << header;
  const std::string rows =
      hgtest::ReadText(shot.GetSubImage(wxRect(InShot(Indent() + 16, RowTop(0)), wxSize(200, ItemHeight() * 4))));
  EXPECT_NE(rows.find("Docs"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Folder 0"), std::string::npos) << rows;

  // The ticked check box of the keep column, by its dark tick in the box's middle; the next
  // row's box is empty.
  const int keepLeft = ColumnLeft(2);
  EXPECT_GT(DarkPixelsInBox(shot, keepLeft, RowTop(1)), 4) << "the tick of Ticked.txt";
  EXPECT_EQ(DarkPixelsInBox(shot, keepLeft, RowTop(2)), 0) << "no tick where none is set";

  // A click on the expand button shows the children.
  ASSERT_TRUE(ClickAt(7, middle0));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.SendMessage(TVM_GETITEMSTATE, docs, TVIS_EXPANDED) != 0; }));
  EXPECT_EQ(tree.SendMessage(TLM_GETITEMROW, 0, static_cast<LPARAM>(help)), 2);
  shot = Screenshot("tree_list_opened");
  EXPECT_TRUE(IsColour(shot, InShot(7 - 4, middle0 - 4), GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_FALSE(IsColour(shot, InShot(7, middle0 - 2), GetSysColor(COLOR_WINDOWTEXT))) << "now a minus";
  const std::string children =
      hgtest::ReadText(shot.GetSubImage(wxRect(InShot(2 * Indent() + 16, RowTop(1)), wxSize(180, ItemHeight() * 2))));
  EXPECT_NE(children.find("About.txt"), std::string::npos) << children;
  EXPECT_NE(children.find("Help.txt"), std::string::npos) << children;
  (void)buttonX;

  // Typing "he" selects Help.txt.
  ASSERT_TRUE(ClickAt(Indent() + 30, middle0));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetSelectedItem() == docs; }));
  ASSERT_TRUE(hgtest::Xdotool("type --delay 50 he"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetSelectedItem() == help; }));
  shot = Screenshot("tree_list_found");
  const int helpMiddle = RowTop(2) + ItemHeight() / 2;
  int highlighted = 0;
  for (int x = 2 * Indent() + 20; x < 2 * Indent() + 60; ++x)
    highlighted += IsColour(shot, InShot(x, helpMiddle - 4), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_GT(highlighted, 10) << "Help.txt is shown selected";

  // Dragging the divider after "Name" widens the column.
  const int divider = static_cast<int>(tree.SendMessage(TLM_GETCOLUMNWIDTH, 0, 0));
  ASSERT_TRUE(hgtest::MouseAt(Screen(divider - 1, HeaderHeight() / 2), "mousedown 1"));
  ASSERT_TRUE(hgtest::MouseAt(Screen(divider + 59, HeaderHeight() / 2), ""));
  ASSERT_TRUE(hgtest::Xdotool("mouseup 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.SendMessage(TLM_GETCOLUMNWIDTH, 0, 0) == divider + 60; }))
      << tree.SendMessage(TLM_GETCOLUMNWIDTH, 0, 0);
  shot = Screenshot("tree_list_widened");
  const std::string widened =
      hgtest::ReadText(shot.GetSubImage(wxRect(InShot(divider + 60, 0), wxSize(100, HeaderHeight()))));
  EXPECT_NE(widened.find("Size"), std::string::npos) << widened;
}

TEST_F(TreeListWindowTest, HoveringACutTextShowsItWholeInATip) {
  const int middle = RowTop(2) + ItemHeight() / 2;
  // Onto the text and a little along it, as a hand moves.
  ASSERT_TRUE(hgtest::MouseAt(Screen(Indent() + 36, middle), ""));
  ASSERT_TRUE(hgtest::MouseAt(Screen(Indent() + 40, middle), ""));
  wxPopupWindow* tip = nullptr;
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    for (wxWindow* child : window->GetChildren())
      if (auto* popup = dynamic_cast<wxPopupWindow*>(child); popup != nullptr && popup->IsShownOnScreen()) tip = popup;
    return tip != nullptr;
  }));
  // The tip may still be drawing when it first shows: read it until the text is whole.
  std::string read;
  for (int attempt = 0; attempt < 5 && read != kLongName; ++attempt) {
    wxImage shot;
    ASSERT_TRUE(hgtest::CaptureScreen(*tip, shot));
    shot.SaveFile(wxString::FromUTF8(hgtest::Root() + "/tree_list_tip.png"), wxBITMAP_TYPE_PNG);
    read = hgtest::ReadText(shot);
  }
  EXPECT_EQ(read, kLongName);
  const wxRect over = tip->GetScreenRect();
  const wxPoint row = window->ClientToScreen(wxPoint(0, middle));
  EXPECT_TRUE(over.GetTop() <= row.y && row.y <= over.GetBottom()) << "laid over its row";
  EXPECT_GT(over.GetRight(), window->ClientToScreen(wxPoint(220, 0)).x) << "wider than the column";

  // Away from the text the tip goes.
  ASSERT_TRUE(hgtest::MouseAt(Screen(Indent() + 40, RowTop(8)), ""));
  EXPECT_TRUE(hgtest::RunEventsUntil([&] { return !tip->IsShown(); }));
}

TEST_F(TreeListWindowTest, AUserEditsASizeInPlaceAndTicksAKeepBox) {
  const int sizeX = ColumnLeft(1) + 75;  // on the right-aligned text
  const int tickedMiddle = RowTop(1) + ItemHeight() / 2;
  // Return on the size cell of Ticked.txt opens the editor over it with the whole text selected;
  // what the user types replaces it, and Return keeps it.
  ASSERT_TRUE(ClickAt(sizeX, tickedMiddle));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetSelectedItem() == ticked; }));
  ASSERT_TRUE(hgtest::Xdotool("key Return"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return ShownEditor() != nullptr && ShownEditor()->HasFocus(); }));
  wxImage shot = Screenshot("tree_list_editing");
  const wxRect editorArea = ShownEditor()->GetScreenRect();
  const wxPoint cell = window->ClientToScreen(wxPoint(ColumnLeft(1), RowTop(1)));
  EXPECT_TRUE(editorArea.Contains(wxPoint(editorArea.x + 1, cell.y + ItemHeight() / 2))) << "laid over the row";
  EXPECT_GE(editorArea.GetLeft(), cell.x) << "inside the size column";
  ASSERT_TRUE(hgtest::Xdotool("type --delay 50 '64 KB'"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    return std::string(static_cast<wxTextCtrl*>(ShownEditor())->GetValue().utf8_str()) == "64 KB";
  }));
  shot = Screenshot("tree_list_typed");
  const std::string typed =
      hgtest::ReadText(shot.GetSubImage(wxRect(editorArea.GetPosition() - window->GetScreenPosition(),
                                               editorArea.GetSize())));
  EXPECT_NE(typed.find("64 KB"), std::string::npos) << typed;
  ASSERT_TRUE(hgtest::Xdotool("key Return"));
  ASSERT_TRUE(hgtest::RunEventsUntil(
      [&] { return std::string(tree.GetItemText(ticked, 1)) == "64 KB" && ShownEditor() == nullptr; }));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return window->HasFocus(); })) << "the focus is back on the list";
  // The new size reads plainly once the caret has moved on.
  ASSERT_TRUE(hgtest::Xdotool("key Up"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetSelectedItem() == docs; }));
  shot = Screenshot("tree_list_edited");
  const std::string kept = hgtest::ReadText(
      shot.GetSubImage(wxRect(InShot(ColumnLeft(1), RowTop(0)), wxSize(90, 3 * ItemHeight()))));
  EXPECT_NE(kept.find("64 KB"), std::string::npos) << kept;

  // A double click on a size opens the editor too; Escape leaves the size as it was.
  const HTREEITEM folder = static_cast<HTREEITEM>(tree.SendMessage(TLM_GETITEMATROW, 0, 3));
  const int folderMiddle = RowTop(3) + ItemHeight() / 2;
  ASSERT_TRUE(hgtest::MouseAt(Screen(sizeX, folderMiddle), "click --repeat 2 --delay 80 1"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return ShownEditor() != nullptr && ShownEditor()->HasFocus(); }));
  ASSERT_TRUE(hgtest::Xdotool("type --delay 50 '9'"));
  ASSERT_TRUE(hgtest::Xdotool("key Escape"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return ShownEditor() == nullptr; }));
  EXPECT_STREQ(tree.GetItemText(folder, 1), "");
  // Typing on the cell starts an edit with what is typed.
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return window->HasFocus(); }));
  ASSERT_TRUE(hgtest::Xdotool("type --delay 50 '78'"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    return ShownEditor() != nullptr && static_cast<wxTextCtrl*>(ShownEditor())->GetValue() == "78";
  }));
  ASSERT_TRUE(hgtest::Xdotool("key Return"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return std::string(tree.GetItemText(folder, 1)) == "78"; }));

  // Return on the keep column's cell of the next row ticks it.
  const HTREEITEM next = static_cast<HTREEITEM>(tree.SendMessage(TLM_GETITEMATROW, 0, 2));
  ASSERT_TRUE(ClickAt(ColumnLeft(2) + 40, RowTop(2) + ItemHeight() / 2));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetSelectedItem() == next; }));
  ASSERT_TRUE(hgtest::Xdotool("key Return"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    TVITEM fields;
    fields.mask = TVIF_STATE | TLIF_COLUMN;
    fields.hItem = next;
    fields.cChildren = 2;
    fields.stateMask = 0xF000;
    tree.SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&fields));
    return (fields.state & 0xF000) == 0x2000;
  }));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    return DarkPixelsInBox(Screenshot("tree_list_ticked"), ColumnLeft(2), RowTop(2)) > 4;
  })) << "the new tick shows";
}

TEST_F(TreeListWindowTest, AChoiceColumnOffersItsListWithTheCurrentEntry) {
  static const char kSizes[] = "12 KB|64 KB|1 MB";
  constexpr WPARAM kSizeChoices = (3 << 7) | (1 << 10) | ('|' << 16);
  ASSERT_EQ(tree.SendMessage(TLM_SETCOLUMNEDIT, kSizeChoices, reinterpret_cast<LPARAM>(kSizes)), 1);
  ASSERT_TRUE(ClickAt(ColumnLeft(1) + 75, RowTop(1) + ItemHeight() / 2));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return tree.GetSelectedItem() == ticked; }));
  ASSERT_TRUE(hgtest::Xdotool("key Return"));
  wxComboBox* combo = nullptr;
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    combo = dynamic_cast<wxComboBox*>(ShownEditor());
    return combo != nullptr && combo->HasFocus();
  }));
  EXPECT_EQ(combo->GetCount(), 3u);
  EXPECT_EQ(combo->GetSelection(), 0) << "12 KB is the cell's text";
  EXPECT_EQ(combo->GetValue(), "12 KB");
  const wxRect area = combo->GetScreenRect();
  const wxPoint row = window->ClientToScreen(wxPoint(0, RowTop(1) + ItemHeight() / 2));
  EXPECT_TRUE(area.GetTop() <= row.y && row.y <= area.GetBottom()) << "laid over its row";
  Screenshot("tree_list_choice");
  // The next entry by keyboard, then Return keeps it.
  ASSERT_TRUE(hgtest::Xdotool("key Down"));
  ASSERT_TRUE(hgtest::Xdotool("key Down"));
  ASSERT_TRUE(hgtest::Xdotool("key Return"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return combo->GetSelection() == 1; })) << combo->GetSelection();
  ASSERT_TRUE(hgtest::Xdotool("key Return"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] { return std::string(tree.GetItemText(ticked, 1)) == "64 KB"; }))
      << tree.GetItemText(ticked, 1);
}

TEST_F(TreeListWindowTest, ScrollingShowsTheLaterRows) {
  const int pageRows = static_cast<int>(tree.SendMessage(TVM_GETVISIBLECOUNT));
  ASSERT_GT(pageRows, 5);
  ASSERT_TRUE(ClickAt(Indent() + 30, RowTop(0) + ItemHeight() / 2));
  ASSERT_TRUE(hgtest::Xdotool("key End"));
  ASSERT_TRUE(hgtest::RunEventsUntil([&] {
    const HTREEITEM last = static_cast<HTREEITEM>(
        tree.SendMessage(TLM_GETITEMATROW, 0, tree.SendMessage(TLM_GETROWCOUNT) - 1));
    return tree.GetSelectedItem() == last;
  }));
  const wxImage shot = Screenshot("tree_list_end");
  const int rowCount = static_cast<int>(tree.SendMessage(TLM_GETROWCOUNT));
  const HTREEITEM last = static_cast<HTREEITEM>(tree.SendMessage(TLM_GETITEMATROW, 0, rowCount - 1));
  const int lastRow = static_cast<int>(tree.SendMessage(TLM_GETITEMROW, 0, static_cast<LPARAM>(last)));
  const int top = static_cast<int>(tree.SendMessage(TLM_GETITEMROW, 0, tree.SendMessage(TLM_GETITEMATROW, 0, 0)));
  (void)top;
  const std::string text = tree.GetItemText(last, 0);
  EXPECT_GE(lastRow, pageRows);
  // The last folder's name shows at the bottom of the page.
  RECT rect{};
  std::memcpy(static_cast<void*>(&rect), &last, sizeof last);
  ASSERT_TRUE(tree.SendMessage(TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rect)));
  const std::string read = hgtest::ReadText(
      shot.GetSubImage(wxRect(InShot(rect.left, rect.top), wxSize(180, rect.bottom - rect.top))));
  EXPECT_NE(read.find(text), std::string::npos) << read << " / " << text;
}

}  // namespace
}  // namespace harrowg9
