// The restore wizard's page windows, placed in dialog units with the designed ids.
#include <functional>

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "common/resource_strings.h"
#include "controls/gui/tree_list_window.h"
#include "controls/tree_list_ctrl.h"
#include "controls/ux_theme_helper.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/dialogs/gui/designed_page_window.h"
#include "harrowg9/runner/progress_display.h"
#include "harrowg9/wizards/gui/restore_select_dialog.h"
#include "harrowg9/wizards/gui/restore_status_images.h"
#include "harrowg9/wizards/gui/restore_wizard_windows.h"
#include "harrowg9/wizards/restore_code_page.h"
#include "harrowg9/wizards/restore_file_page.h"
#include "harrowg9/wizards/restore_location_page.h"
#include "harrowg9/wizards/restore_overwrite_page.h"
#include "harrowg9/wizards/restore_session_images.h"
#include "harrowg9/wizards/restore_start_page.h"
#include "harrowg9/wizards/restore_status_wizard_page.h"
#include "harrowg9/wizards/restore_wizard_settings.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/window_binding.h"

namespace harrowg9 {
namespace {

constexpr int kPageWidth = 317;
constexpr int kPageHeight = 143;
constexpr int kSessionTreeId = 48492;
constexpr platform::DWORD kSessionTreeStyle = 0x50801007;
// The order must match the cells written when the tree is filled: name, status, time, files.
constexpr platform::UINT kColumnTexts[kSessionColumns] = {44098, 44097, 44136, 65380};

// A COLORREF keeps red in its lowest byte and blue in its third, so 0x0000FF becomes (255, 0, 0),
// red, and 0xFF0000 becomes (0, 0, 255), blue.
wxColour ColourOf(platform::COLORREF colour) {
  return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}
const wxColour kBlack = ColourOf(0x000000);
const wxColour kRed = ColourOf(0x0000FF);
const wxColour kBlue = ColourOf(0xFF0000);

// Shows the page's session rows as a tree with columns. The load step fills the tree and selects
// the chosen row, the store step reads the selection back as a row index, and the destroy handler
// frees the images and saves the column widths.
std::unique_ptr<PageWindow> MakeStartPageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CExtractStartPage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kPageWidth, kPageHeight);
  const wxRect place = platform::DialogRectToPixels(window->Panel(), {7, 7, 303, 129});
  // The tree window takes edges, not a size: a place at 10, 10 that is 600 wide and 250 high
  // becomes {10, 10, 610, 260}.
  const platform::RECT rect{place.x, place.y, place.x + place.width, place.y + place.height};
  auto* tree = new TreeListControlWindow(&window->Panel(), kSessionTreeStyle, rect, kSessionTreeId);
  // Shared because the load, store and destroy handlers all use this wrapper after the function
  // has returned.
  auto control = std::make_shared<CTreeListCtrl>();
  control->Attach(tree->Handle());
  control->SetExtendedStyle(0, TLS_EX_GRIDLINES);
  // This function's handlers own the image list; the tree merely uses it until the panel is
  // destroyed.
  const platform::HIMAGELIST images = MakeSessionImages();
  control->SetImageList(reinterpret_cast<ImageListHandle>(images), platform::TVSIL_NORMAL);
  for (int column = 0; column < kSessionColumns; ++column)
    control->InsertColumn(column, LoadResString(kColumnTexts[column]).c_str(), 0, ReadSessionColumnWidth(column),
                          0x8000);
  // Holds the tree item of each row at the row's own index, which turns a row's parent number or
  // the chosen row into an item handle.
  auto items = std::make_shared<std::vector<platform::HTREEITEM>>();
  const auto fill = [&page, control, items] {
    control->DeleteAllItems();
    items->clear();
    for (const SessionRow& row : page.Rows().rows) {
      // A parent must come before its children in the rows, because its handle is looked up among
      // the items added so far. Parents of -1, 0, 0 give one top item with two children.
      const platform::HTREEITEM parentItem = row.parent >= 0 ? (*items)[static_cast<std::size_t>(row.parent)]
                                                             : platform::TVI_ROOT;
      const platform::HTREEITEM item = control->InsertItem(row.name.c_str(), row.image, row.image, parentItem);
      // The size before push_back equals this row's index, and the store step reads it back as
      // m_nChosenRow.
      control->SetItemData(item, static_cast<platform::LPARAM>(items->size()));
      if (row.statusId != 0) control->SetItem(item, 1, platform::TVIF_TEXT, LoadResString(row.statusId).c_str(), 0, 0, 0, 0, 0);
      if (!row.timeText.empty()) control->SetItem(item, 2, platform::TVIF_TEXT, row.timeText.c_str(), 0, 0, 0, 0, 0);
      if (!row.filesText.empty()) control->SetItem(item, 3, platform::TVIF_TEXT, row.filesText.c_str(), 0, 0, 0, 0, 0);
      // The mark is drawn over the row's own image. The mask limits the change to the overlay
      // bits, so the item's other states are kept.
      if (row.marker)
        control->SetItemState(item, 0, platform::INDEXTOOVERLAYMASK(kSessionMarkOverlay), platform::TVIS_OVERLAYMASK);
      items->push_back(item);
    }
    // Opens the first item alone. The empty test is needed because front() on an empty vector is
    // undefined.
    if (page.Rows().grouped && !items->empty()) control->Expand(items->front(), platform::TVE_EXPAND);
  };
  // The largest size_t matches no real row count, so the first load fills the tree even when there
  // are no rows. The load lambda keeps its own copy, hence the mutable.
  std::size_t filledFor = static_cast<std::size_t>(-1);
  window->Bind(
      [&page, control, items, fill, filledFor]() mutable {
        // Filling again would collapse what the user has opened, so a load with an unchanged row
        // count leaves the tree alone.
        if (filledFor != page.Rows().rows.size() || items->size() != page.Rows().rows.size()) {
          fill();
          filledFor = page.Rows().rows.size();
        }
        // The chosen row may be -1 for none, or lie beyond the rows now listed; either way no cell
        // is selected.
        if (page.m_nChosenRow >= 0 && page.m_nChosenRow < static_cast<int>(items->size()))
          control->SendMessage(TLM_SELECTCELL, 0,
                               static_cast<platform::LPARAM>((*items)[static_cast<std::size_t>(page.m_nChosenRow)]));
      },
      [&page, control] {
        const platform::HTREEITEM selected = control->GetSelectedItem();
        // Without a selected item the page gets -1, which the load step accepts as no choice.
        page.m_nChosenRow = selected != 0 ? static_cast<int>(control->GetItemData(selected)) : -1;
      });
  window->Panel().Bind(wxEVT_DESTROY, [control, images, panel = &window->Panel()](wxWindowDestroyEvent& event) {
    // Skipped before the test below, so other handlers get the event whichever window it is for.
    event.Skip();
    // Destroy events of child windows travel up to the panel as well. Without this test the first
    // child to go would trigger the clean-up too early, and later ones would repeat it.
    if (event.GetEventObject() != panel) return;
    // The tree must let go of the images before they are destroyed, or it would be left with a
    // dead handle.
    control->SetImageList(0, platform::TVSIL_NORMAL);
    if (images != nullptr) platform::ImageList_Destroy(images);
    // Gathers the widths the user has left while the tree can still answer messages.
    std::array<int, kSessionColumns> widths{};
    for (int column = 0; column < kSessionColumns; ++column)
      widths[static_cast<std::size_t>(column)] = static_cast<int>(control->SendMessage(TLM_GETCOLUMNWIDTH, column));
    WriteSessionColumnWidths(widths);
  });
  tree->SetFocus();
  return window;
}

std::unique_ptr<PageWindow> MakeFilePageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CExtractWizardPage&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kPageWidth, kPageHeight);
  DesignedPageWindow* shown = window.get();
  const std::vector<wxRadioButton*> radios =
      window->Radios(page.m_nChoice, {{1015, "Restore all files and folders", {21, 20, 200, 10}},
                                      {1016, "Restore selected files", {21, 40, 200, 10}}});
  // The clicks need no action of their own; whether Select Files is usable is asked of the page in
  // the AfterLoad step.
  for (wxRadioButton* radio : radios) window->OnClick(*radio, [] {});
  // The page's action runs inside shown->Change, the same route the location page takes for Browse
  // and for edits of its folder.
  window->Button(8833, "Select Files", {40, 58, 70, 14}, [shown, &page] { shown->Change([&page] { page.OnSelectFiles(); }); });
  window->AfterLoad([shown, &page] { shown->EnableControl(8833, page.SelectFilesEnabled()); });
  return window;
}

std::unique_ptr<PageWindow> MakeLocationPageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CExtractWizardPage2&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kPageWidth, kPageHeight);
  DesignedPageWindow* shown = window.get();
  window->Label(-1, "You have choices to", {7, 7, 200, 8});
  window->Radios(page.m_nChoice, {{1015, "&restore files to the original location", {14, 22, 250, 10}},
                                  {1016, "restore &to folder:", {14, 38, 250, 10}}});
  wxTextCtrl* folder = window->PathText(1191, {26, 52, 226, 13}, page.m_strFolder);
  // Runs as the text changes, not when the field loses the focus, so the page can react while the
  // user is still typing.
  folder->Bind(wxEVT_TEXT, [shown, &page](wxCommandEvent&) { shown->Change([&page] { page.OnFolderEdited(); }); });
  window->Button(1093, "B&rowse...", {258, 51, 52, 14}, [shown, &page] { shown->Change([&page] { page.OnBrowse(); }); });
  window->Check(11208, "Restore &path names", {26, 72, 200, 10}, page.m_bRestorePathNames);
  window->Check(6000, "&Use dynamic folder", {26, 88, 200, 10}, page.m_bDynamic);
  // One flag governs both the original location and the dynamic folder. When it is false, "restore
  // to folder" is the one destination choice left enabled.
  window->AfterLoad([shown, &page] {
    shown->EnableControl(1015, page.m_bOriginalAllowed);
    shown->EnableControl(6000, page.m_bOriginalAllowed);
  });
  return window;
}

std::unique_ptr<PageWindow> MakeOverwritePageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CExtractWizardPage3&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kPageWidth, kPageHeight);
  DesignedPageWindow* shown = window.get();
  window->Radios(page.m_nOverwrite, {{1056, "&Overwrite all", {14, 14, 200, 10}},
                                     {1057, "&Do not overwrite", {14, 30, 200, 10}},
                                     {1058, "O&verwrite older files", {14, 46, 200, 10}}});
  window->Check(1062, "Automatically skip files when &errors occur", {14, 68, 250, 10}, page.m_bIgnoreErrors);
  window->Button(1011, "More &Options...", {14, 90, 70, 14}, [] {});
  window->Label(4013, "Press 'More Options' to change the additional options.", {90, 93, 220, 8});
  // The button and its hint ask the same question, so they are greyed or enabled together.
  window->AfterLoad([shown, &page] {
    shown->EnableControl(1011, page.MoreOptionsEnabled());
    shown->EnableControl(4013, page.MoreOptionsEnabled());
  });
  return window;
}

std::unique_ptr<PageWindow> MakeCodePageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CExtractWizardPage4&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kPageWidth, kPageHeight);
  window->Label(-1, "Enter decryption code:", {14, 20, 120, 8});
  wxTextCtrl* code = window->Text(1112, {14, 32, 160, 13}, page.m_strCode, wxTE_PASSWORD);
  // Limits the length the user can type into the field.
  code->SetMaxLength(static_cast<unsigned long>(kMaxCodeLength));
  return window;
}

// A list's context menu with its one command, "Clear".
void AddClearMenu(wxListCtrl* list, platform::WPARAM command, std::function<void()> clear) {
  // The menu is built for each request and lives on the stack, which is enough because PopupMenu
  // returns after the menu has closed. The command is bound on the menu itself, so each list's
  // Clear reaches its own function.
  list->Bind(wxEVT_CONTEXT_MENU, [list, command, clear](wxContextMenuEvent&) {
    const int id = platform::WxIdFromDesigned(static_cast<int>(command));
    wxMenu menu;
    menu.Append(id, "C&lear\tDel");
    menu.Bind(wxEVT_MENU, [clear](wxCommandEvent&) { clear(); }, id);
    list->PopupMenu(&menu);
  });
}

// The status page's lists keep the rows they show and append what the page added since.
class StatusPageLists {
 public:
  // The lists belong to their parent panel; this class neither creates nor deletes them.
  StatusPageLists(wxListCtrl* status, wxListCtrl* transfer) : status_(status), transfer_(transfer) {}

  // The number of items a list holds doubles as the index of the next row to add: with 5 shown and
  // 8 on the page, rows 5, 6 and 7 are appended. Rows already shown are not rewritten, so the page
  // must append or clear and not edit earlier rows.
  void Show(const CExtractWizardPage5& page) {
    // More items than rows means the page has cleared its rows. With 8 shown and 2 on the page,
    // the list is emptied and rows 0 and 1 are inserted afresh.
    if (static_cast<std::size_t>(status_->GetItemCount()) > page.m_statusRows.size()) status_->DeleteAllItems();
    for (auto index = static_cast<std::size_t>(status_->GetItemCount()); index < page.m_statusRows.size(); ++index) {
      const StatusListRow& row = page.m_statusRows[index];
      // A kind outside the image list gets -1, which shows the row without a picture.
      const long item = status_->InsertItem(static_cast<long>(index), wxString::FromUTF8(row.text),
                                            row.kind >= 0 && row.kind < kStatusRowImageCount ? row.kind : -1);
      // The text colours go with the pictures from MakeStatusRowImages: kinds 2 and 3 have the
      // grey line, 4 the blue tick and the others the red cross.
      status_->SetItemTextColour(item, row.kind == 2 || row.kind == 3 ? kBlack : row.kind == 4 ? kBlue : kRed);
      status_->EnsureVisible(item);
    }
    if (static_cast<std::size_t>(transfer_->GetItemCount()) > page.m_transferRows.size()) transfer_->DeleteAllItems();
    for (auto index = static_cast<std::size_t>(transfer_->GetItemCount()); index < page.m_transferRows.size(); ++index) {
      const TransferListRow& row = page.m_transferRows[index];
      // InsertItem creates the row with its first column; the other columns can be set once the
      // row exists.
      const long item = transfer_->InsertItem(static_cast<long>(index), wxString::FromUTF8(row.columns[0]),
                                              row.image >= 0 && row.image < kTransferImageCount ? row.image : -1);
      for (int column = 1; column < 4; ++column)
        transfer_->SetItem(item, column, wxString::FromUTF8(row.columns[static_cast<std::size_t>(column)]));
      transfer_->SetItemTextColour(item, row.colour == 0 ? kBlack : row.colour == 1 ? kRed : kBlue);
      // Scrolling depends on the page's flag, so a user who has scrolled back to read is not
      // forced to the end by each new row.
      if (page.m_bScrollTransfer) transfer_->EnsureVisible(item);
    }
    // Both lists fill the same rectangle, so exactly one is shown.
    status_->Show(!page.m_bTransferShown);
    transfer_->Show(page.m_bTransferShown);
  }

 private:
  wxListCtrl* status_;
  wxListCtrl* transfer_;
};

// A display page: its load step copies the page's progress and rows into the controls, and its
// store step is empty. The holder must be a CExtractWizardPage5.
std::unique_ptr<PageWindow> MakeStatusPageWindow(wxWindow& parent, CMyPage& holder) {
  auto& page = static_cast<CExtractWizardPage5&>(holder);
  auto window = std::make_unique<DesignedPageWindow>(parent, kPageWidth, kPageHeight);
  DesignedPageWindow* shown = window.get();
  wxPanel& panel = window->Panel();
  window->Group(8822, "Current file progress", {7, 2, 150, 30});
  // The range is 100, so m_nFileBar must lie between 0 and 100; the total bar is built the same
  // way.
  auto* fileBar = window->Place(new wxGauge(&panel, platform::WxIdFromDesigned(1006), 100), {13, 14, 110, 10});
  wxStaticText* filePercent = window->Label(1007, " 0%", {127, 15, 26, 8});
  window->Group(8830, "Total progress", {160, 2, 150, 30});
  auto* totalBar = window->Place(new wxGauge(&panel, platform::WxIdFromDesigned(1003), 100), {166, 14, 110, 10});
  wxStaticText* totalPercent = window->Label(1004, " 0%", {280, 15, 26, 8});
  auto* transfer = window->Place(new wxListCtrl(&panel, platform::WxIdFromDesigned(47945), wxDefaultPosition,
                                                wxDefaultSize, wxLC_REPORT),
                                 {7, 36, 303, 88});
  auto* status = window->Place(new wxListCtrl(&panel, platform::WxIdFromDesigned(47946), wxDefaultPosition,
                                              wxDefaultSize, wxLC_REPORT | wxLC_NO_HEADER),
                               {7, 36, 303, 88});
  // The progress window's widths and order, read and never written back here.
  const DetailColumnLayout layout = ReadDetailColumnLayout();
  // Texts, formats and widths are indexed by the column's fixed number. The order in which the
  // columns appear is applied separately below.
  const platform::UINT transferTexts[kDetailColumns] = {48356, 48357, 48359, 48358};
  const wxListColumnFormat formats[kDetailColumns] = {wxLIST_FORMAT_LEFT, wxLIST_FORMAT_RIGHT, wxLIST_FORMAT_RIGHT,
                                                      wxLIST_FORMAT_LEFT};
  for (int column = 0; column < kDetailColumns; ++column) {
    const auto index = static_cast<std::size_t>(column);
    transfer->AppendColumn(wxString::FromUTF8(LoadResString(transferTexts[index])), formats[index], layout.widths[index]);
  }
  // The order can be set once the columns exist and needs one entry for each. The mask keeps a
  // stored number within 0 to 3, so 5 would become 1.
  wxArrayInt columnOrder;
  for (int column = 0; column < kDetailColumns; ++column)
    columnOrder.push_back(layout.order[static_cast<std::size_t>(column)] & 3);
  transfer->SetColumnsOrder(columnOrder);
  status->AppendColumn(wxString::FromUTF8(LoadResString(6)), wxLIST_FORMAT_LEFT, 600);
  // AssignImageList hands ownership to the list control, which deletes the images with itself;
  // SetImageList would leave that to this code.
  transfer->AssignImageList(MakeTransferImages(), wxIMAGE_LIST_SMALL);
  status->AssignImageList(MakeStatusRowImages(), wxIMAGE_LIST_SMALL);
  // Keeps the two overlapping lists from both being visible before the first load chooses one.
  transfer->Hide();
  for (wxListCtrl* list : {transfer, status})
    CUxThemeHelper::SetWindowTheme(platform::WindowHandleOf(list), u"Explorer", nullptr);
  AddClearMenu(transfer, ID_CLEAR_DETAIL_LIST, [&page] { page.OnClearTransferList(); });
  AddClearMenu(status, ID_CLEAR_STATUS_LIST, [&page] { page.OnClearStatusList(); });
  auto* count = window->Place(new wxTextCtrl(&panel, platform::WxIdFromDesigned(1009), wxEmptyString, wxDefaultPosition,
                                             wxDefaultSize, wxTE_READONLY),
                              {7, 128, 303, 12});
  auto lists = std::make_shared<StatusPageLists>(status, transfer);
  // Tells the page whether the last row is in view. With 20 rows and 8 to a page, a top row of 12
  // gives 20 >= 20, true, and 11 gives 19, false. It holds a plain pointer to the list, so it may
  // be called only while this window exists.
  page.transferListAtEnd = [transfer] {
    return transfer->GetTopItem() + transfer->GetCountPerPage() >= transfer->GetItemCount();
  };
  window->Bind(
      [&page, fileBar, filePercent, totalBar, totalPercent, count, lists] {
        fileBar->SetValue(page.m_nFileBar);
        totalBar->SetValue(page.m_nTotalBar);
        // Before the page has a percentage its text is empty, and the starting " 0%" is shown in
        // its place.
        filePercent->SetLabel(wxString::FromUTF8(page.m_strFilePercent.empty() ? " 0%" : page.m_strFilePercent));
        totalPercent->SetLabel(wxString::FromUTF8(page.m_strTotalPercent.empty() ? " 0%" : page.m_strTotalPercent));
        // ChangeValue sets the text without sending a text event, which SetValue would do.
        count->ChangeValue(wxString::FromUTF8(page.m_strFileCount));
        lists->Show(page);
      },
      [] {});
  window->AfterLoad([shown, &page] {
    for (const int id : {1003, 1006}) shown->EnableControl(id, page.m_bBarsEnabled);
    // The file bar, 1006, is in both loops, so this later one has the last word on it. With both
    // flags true the total bar is enabled and the file bar disabled.
    for (const int id : {1006, 1007, 8822}) shown->EnableControl(id, !page.m_bCurrentFileDisabled);
  });
  return window;
}

}  // namespace

// Ties each restore template id to the function that builds its window. This has to run before a
// restore page's window is asked for.
void InstallRestoreWizardWindows() {
  WizardPageWindows::Register(kRestoreStartTemplate, MakeStartPageWindow);
  WizardPageWindows::Register(kRestoreFilesTemplate, MakeFilePageWindow);
  WizardPageWindows::Register(kRestoreLocationTemplate, MakeLocationPageWindow);
  WizardPageWindows::Register(kRestoreOverwriteTemplate, MakeOverwritePageWindow);
  WizardPageWindows::Register(kRestoreCodeTemplate, MakeCodePageWindow);
  WizardPageWindows::Register(kRestoreStatusTemplate, MakeStatusPageWindow);
  // The dialog belongs to the wizard, the active window while its page asks.
  CExtractWizardPage::SetFileChooser([](CMyPage&, ExtractWizardData& data, std::string& text, int& count) {
    // The active window is looked up when the chooser is called, not when it is installed. The
    // result is IDOK or IDCANCEL, and text and count are filled on IDOK alone.
    return RunRestoreSelectDialog(wxGetActiveWindow(), data, text, count);
  });
}

}  // namespace harrowg9
