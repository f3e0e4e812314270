/*
 * Builds the dialog that shows a CTreePropSheet's pages, either beside a tree of captions or under
 * notebook tabs; m_bTreeMode settles which when the dialog is constructed. The sheet decides and
 * the dialog shows: a pick in the tree or the tabs is put to the sheet, which may refuse it, and
 * the TreeSheetWindow calls bring the display into line with the sheet. Node numbers link the two
 * sides, through NodeData from item to node and through items_ from node to item. In tab mode
 * PagesChanged must have made a page's panel before CreatePageView is called for it.
 */
#include "controls/gui/tree_sheet_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <unordered_map>
#include <vector>

#include "controls/gui/modal_owner.h"
#include "controls/gui/page_frame_window.h"
#include "controls/gui/sheet_dialog_parts.h"
#include "controls/control_messages.h"
#include "platform/draw/image_lists.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/icon_bitmaps.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

using platform::WxIdFromDesigned;

// The smallest page area, in dialog units: an option page as the templates draw them.
constexpr int kPageWidth = 227;
constexpr int kPageHeight = 215;
// Margins in dialog units; the tree keeps 5 pixels clear of the frame.
constexpr int kMargin = 7;
constexpr int kTreeGap = 5;
// A tab's height beyond its text, in pixels: the caption bar is as high as a tab.
constexpr int kTabPadding = 8;

// The list's images as wx takes them; null for an empty list.
wxImageList* WxImagesOf(platform::HIMAGELIST list) {
  // Images are added in their old order, so the sheet's image numbers stay valid. The caller owns
  // the result; both callers hand it to AssignImageList, which takes it over.
  const int count = list ? platform::ImageList_GetImageCount(list) : 0;
  int width = 0;
  int height = 0;
  if (count <= 0 || !platform::ImageList_GetIconSize(list, &width, &height)) return nullptr;
  auto* images = new wxImageList(width, height, true, count);
  for (int image = 0; image < count; ++image) images->Add(platform::BitmapFromImageList(list, image));
  return images;
}

// Carries the node's number on its tree item. The tree control deletes it together with the item.
class NodeData : public wxTreeItemData {
 public:
  explicit NodeData(int treeNode) : node(treeNode) {}
  int node;
};

class TreeSheetDialog : public wxDialog, public TreeSheetWindow {
 public:
  explicit TreeSheetDialog(CTreePropSheet& sheet)
      : wxDialog(ModalOwner::Find(sheet.ParentWindow()), wxID_ANY, wxString::FromUTF8(sheet.Caption())), sheet_(sheet) {
    const int margin = ConvertDialogToPixels(wxSize(kMargin, 0)).x;
    auto* pages = new wxBoxSizer(wxHORIZONTAL);
    if (sheet.m_bTreeMode) {
      // The gap comes out of the tree's width, so the two together fill m_nTreeWidth: 150 gives a
      // tree of 145 and 5 pixels of space.
      tree_ = new wxTreeCtrl(this, WxIdFromDesigned(kPageTreeId), wxDefaultPosition,
                             wxSize(sheet.m_nTreeWidth - kTreeGap, -1),
                             wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
      frame_ = new PageFrameWindow(this, WxIdFromDesigned(kPageFrameId));
      frame_->SetMinSize(ConvertDialogToPixels(wxSize(kPageWidth, kPageHeight)));
      frame_->SetCaptionBarHeight(GetCharHeight() + kTabPadding);
      pages->Add(tree_, 0, wxEXPAND | wxRIGHT, kTreeGap);
      pages->Add(frame_, 1, wxEXPAND);
    } else {
      tabs_ = new wxNotebook(this, WxIdFromDesigned(kPageTabsId));
      tabs_->SetMinSize(ConvertDialogToPixels(wxSize(kPageWidth, kPageHeight)));
      pages->Add(tabs_, 1, wxEXPAND);
    }
    auto* ok = new wxButton(this, WxIdFromDesigned(platform::IDOK), "OK");
    auto* cancel = new wxButton(this, WxIdFromDesigned(platform::IDCANCEL), "Cancel");
    auto* help = new wxButton(this, WxIdFromDesigned(static_cast<int>(ID_HELP)), "&Help");
    // Escape presses the Cancel button and so ends in OnButton like a click on it.
    SetEscapeId(cancel->GetId());
    SetDefaultItem(ok);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, margin / 2);
    buttons->Add(cancel, 0, wxRIGHT, margin / 2);
    buttons->Add(help);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(pages, 1, wxEXPAND | wxALL, margin);
    layout->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, margin);
    SetSizer(layout);

    if (tree_)
      tree_->Bind(wxEVT_TREE_SEL_CHANGING, [this](wxTreeEvent& event) {
        if (rebuilding_) return;
        const wxTreeItemId item = event.GetItem();
        // The root is ruled out before NodeOf, because it has no NodeData to read. When the sheet
        // refuses the node, the veto keeps the old item selected.
        if (item.IsOk() && item != tree_->GetRootItem() && !sheet_.SelectNode(NodeOf(item))) event.Veto();
      });
    if (tabs_)
      tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
        // Book events travel up through parent windows, so a notebook inside a page would end up
        // here too; only this dialog's own tabs count.
        if (rebuilding_ || event.GetEventObject() != tabs_) return;
        if (sheet_.SetActivePage(event.GetSelection())) return;
        event.Veto();
        // The toolkit may switch tabs in spite of the veto; the sheet's page is the one shown.
        CallAfter([this] {
          if (const int shown = sheet_.GetActiveIndex(); shown >= 0 && tabs_->GetSelection() != shown) {
            rebuilding_ = true;
            tabs_->ChangeSelection(static_cast<std::size_t>(shown));
            rebuilding_ = false;
          }
        });
      });
    Bind(wxEVT_CHAR_HOOK, &TreeSheetDialog::OnCharHook, this);
    Bind(wxEVT_BUTTON, &TreeSheetDialog::OnButton, this);
    CloseBoxPressesCancel(*this, [this] { sheet_.PressCancel(); });
  }

  int RunModal(const std::function<bool()>& start) override { return run_.Run(*this, start); }
  // Valid only in tree mode, since with tabs there is no frame and the pointer is null.
  CPropPageFrame& Frame() override { return *frame_; }

  PageView* CreatePageView(TreeSheetPage& page) override {
    // With tabs, the page's window goes into its own panel, and at() throws if PagesChanged has
    // not made that panel. In tree mode all the pages share the frame.
    return pages_.Create(tabs_ ? *tabPanels_.at(&page) : static_cast<wxWindow&>(*frame_), page);
  }
  void DestroyPageView(TreeSheetPage& page) override { pages_.Destroy(page); }

  void ShowPage(TreeSheetPage* page) override {
    if (tabs_) {
      pages_.Show(page, wxPoint(0, 0));
      const int tab = sheet_.GetPageIndex(page);
      rebuilding_ = true;
      // The tab is changed only when it differs, and a negative index leaves it alone.
      if (tab >= 0 && tabs_->GetSelection() != tab) tabs_->ChangeSelection(static_cast<std::size_t>(tab));
      rebuilding_ = false;
      return;
    }
    // The pages lie in the frame's message area, below its caption bar when it shows one.
    const platform::RECT area = frame_->GetMessageRect(platform::RECT{0, 0, 0, 0});
    pages_.Show(page, wxPoint(area.left, area.top));
  }

  void PagesChanged() override {
    // Taking items and tabs away and adding them can raise selection events. The flag keeps these
    // from reaching the sheet as if the user had picked something.
    rebuilding_ = true;
    if (tabs_)
      RebuildTabs();
    else
      RebuildTree();
    rebuilding_ = false;
  }

  void SelectTreeNode(int node) override {
    // A number outside the tree, such as -1, clears the selection.
    if (node < 0 || node >= static_cast<int>(items_.size())) {
      tree_->UnselectAll();
      return;
    }
    const wxTreeItemId item = items_[static_cast<std::size_t>(node)];
    tree_->EnsureVisible(item);
    // The flag rebuilding_ is not set here, so a change of selection passes through the tree's
    // handler and is put to SelectNode as well.
    tree_->SelectItem(item);
  }

  void EndDialog(int result) override { run_.End(*this, result); }

 private:
  void RebuildTree() {
    tree_->DeleteAllItems();
    items_.clear();
    if (sheet_.m_bTreeIcons)
      tree_->AssignImageList(WxImagesOf(sheet_.m_TreeIcons));
    const CaptionTree& tree = sheet_.Tree();
    // Sized before the items are added, because AddChildren stores each one at its node's number
    // and not in the order it reaches them.
    items_.resize(static_cast<std::size_t>(tree.NodeCount()));
    const wxTreeItemId root = tree_->AddRoot("");
    AddChildren(tree, CaptionTree::kRoot, root);
  }

  // One panel per page holds the page's window; a page's panel lives as long as the page is in
  // the sheet, so its window survives the tabs being laid out again.
  void RebuildTabs() {
    while (tabs_->GetPageCount() > 0) tabs_->RemovePage(tabs_->GetPageCount() - 1);
    // RemovePage takes a panel off the notebook without deleting it, unlike DeletePage, so the
    // panels can be added again below. This map gathers those still in use.
    std::unordered_map<TreeSheetPage*, wxPanel*> kept;
    tabs_->AssignImageList(WxImagesOf(sheet_.TabIcons()));
    for (int index = 0; index < sheet_.GetPageCount(); ++index) {
      TreeSheetPage* page = sheet_.GetPage(index);
      // The lookup creates a null entry, and the reference lets either branch fill it in place.
      wxPanel*& panel = kept[page];
      if (const auto found = tabPanels_.find(page); found != tabPanels_.end())
        panel = found->second;
      else
        panel = new wxPanel(tabs_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
      tabs_->AddPage(panel, wxString::FromUTF8(page->Caption()), false, sheet_.TabImage(index));
    }
    // Panels of pages no longer in the sheet are destroyed. Here the page pointer serves only as a
    // key and is not followed, so it does not matter whether the page still exists.
    for (const auto& [page, panel] : tabPanels_)
      if (!kept.count(page)) panel->Destroy();
    tabPanels_ = std::move(kept);
    if (const int shown = sheet_.GetActiveIndex(); shown >= 0) tabs_->ChangeSelection(static_cast<std::size_t>(shown));
  }

  // Works only for items made by AddChildren, as the root has no data.
  int NodeOf(const wxTreeItemId& item) const { return static_cast<NodeData*>(tree_->GetItemData(item))->node; }

  // Walks the captions depth first, so each item exists before its children are hung under it. The
  // image is given twice, for the normal and the selected state.
  void AddChildren(const CaptionTree& tree, int node, const wxTreeItemId& parent) {
    for (const int child : tree.Children(node)) {
      const int image = sheet_.NodeImage(child);
      const wxTreeItemId item =
          tree_->AppendItem(parent, wxString::FromUTF8(tree.At(child).text), image, image, new NodeData(child));
      items_[static_cast<std::size_t>(child)] = item;
      AddChildren(tree, child, item);
    }
  }

  // Return presses OK from any control that does not take the key itself, as in the wizard.
  void OnCharHook(wxKeyEvent& event) {
    if (ReturnPressesDefault(event, FindFocus())) return sheet_.PressOk();
    // Only Ctrl+Tab is taken; other keys are skipped so that they reach the control with the
    // focus.
    if (event.GetKeyCode() != WXK_TAB || !event.ControlDown()) return event.Skip();
    if (event.ShiftDown())
      sheet_.StepToPreviousPage();
    else
      sheet_.StepToNextPage();
  }

  void OnButton(wxCommandEvent& event) {
    // Turns the wx id back into the designed one, the reverse of what the constructor did for the
    // buttons. Presses of buttons inside the pages also travel up to here, and the default case
    // passes them on.
    switch (platform::DesignedIdFromWx(event.GetId())) {
      case platform::IDOK: sheet_.PressOk(); break;
      case platform::IDCANCEL: sheet_.PressCancel(); break;
      case ID_HELP: sheet_.PressHelp(); break;
      default: event.Skip();
    }
  }

  CTreePropSheet& sheet_;
  // The tree and its frame, or the tabs.
  wxTreeCtrl* tree_ = nullptr;
  PageFrameWindow* frame_ = nullptr;
  wxNotebook* tabs_ = nullptr;
  // The panel of each page, by page. The map does not own the panels: they are children of the
  // notebook, and RebuildTabs destroys those it drops.
  std::unordered_map<TreeSheetPage*, wxPanel*> tabPanels_;
  std::vector<wxTreeItemId> items_;
  SheetPageWindows<TreeSheetPage> pages_;
  SheetModalRun run_;
  // True while the dialog itself changes the tree or the tabs, so that the selection handlers
  // leave the sheet alone.
  bool rebuilding_ = false;
};

}  // namespace

std::unique_ptr<TreeSheetWindow> MakeTreeSheetDialog(CTreePropSheet& sheet) {
  // Deleted once its modal run is over, as a dialog on the stack would be.
  return std::make_unique<TreeSheetDialog>(sheet);
}

}  // namespace harrowg9
