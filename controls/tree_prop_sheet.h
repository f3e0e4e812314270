#pragma once
// The options sheet: option pages shown as a tree of their captions ("Backup::General" lies
// below "Backup") instead of tabs, or as tabs when asked, with the pages' holders as the pages.
// The sheet runs each holder's operations at its moments: OnInitDialog when the page is first
// shown, OnKillActive when it is left, OnOK of every page shown when OK is pressed, OnReset of
// every page shown when the sheet is cancelled. Pages never shown keep their values, and the store keeps them too.
// There is no Apply button: a page's modified mark is kept and shows nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/caption_tree.h"
#include "controls/tree_sheet_page.h"
#include "controls/tree_sheet_window.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_types.h"

namespace harrowg9 {

class CTreePropSheet {
 public:
  // The caption comes from the string table: 48435 for the default options, 47965 for a task's.
  CTreePropSheet(platform::UINT captionId, platform::HWND parent = 0, platform::UINT startPage = 0);
  virtual ~CTreePropSheet();
  CTreePropSheet(const CTreePropSheet&) = delete;
  CTreePropSheet& operator=(const CTreePropSheet&) = delete;

  // FALSE: the pages as tabs, captions as they stand; Ctrl+Tab cycles the tabs. Set before
  // DoModal.
  platform::BOOL m_bTreeMode = platform::TRUE;
  // A caption bar above the page, in the frame.
  platform::BOOL m_bShowPageCaption = platform::FALSE;
  // Icons in the tree: each page's own icon (see AddPage), the fallback icons for the others.
  platform::BOOL m_bTreeIcons = platform::FALSE;
  // The tree's icons while the sheet is open (owned; null otherwise): the pages' icons in page
  // order, then the fallback icons. NodeImage gives a node's index in it.
  platform::HIMAGELIST m_TreeIcons = nullptr;
  // Filled by the owner when it wants them (the sheet destroys the list): image 0 for nodes
  // without a page, image 1 for pages without an icon. Its size is the tree icons' size.
  platform::HIMAGELIST m_FallbackIcons = nullptr;
  // Shown in the frame when a node without a page is selected; "%s" stands for its caption.
  std::string m_strEmptyPageText;
  // The tree's share of the sheet's width, in pixels.
  int m_nTreeWidth = 200;

  const std::string& Caption() const { return caption_; }
  platform::HWND ParentWindow() const { return parent_; }

  // Pages may be added and removed while the sheet runs; the tree follows. The page's icon is
  // copied (the caller keeps its own); it shows on the page's tab, in the tree with
  // m_bTreeIcons, and in the caption bar.
  void AddPage(TreeSheetPage* page, platform::HICON icon = nullptr);
  void RemovePage(TreeSheetPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  TreeSheetPage* GetPage(int index) const;
  int GetPageIndex(const TreeSheetPage* page) const;
  // The shown page; -1 while a node without a page is selected.
  int GetActiveIndex() const { return shown_; }
  // Leaves the shown page (its OnKillActive may refuse) and shows another. FALSE: nothing moved.
  platform::BOOL SetActivePage(int index);
  platform::BOOL SetActivePage(TreeSheetPage* page);

  void SetModified(const TreeSheetPage* page, platform::BOOL modified = platform::TRUE);
  platform::BOOL IsModified(const TreeSheetPage* page) const;

  // IDOK or IDCANCEL; -1 when it could not run (no window for it, as without a display).
  int DoModal();

  // The pages' icons, 16 x 16, as the tabs show them (owned; null while no page has one).
  platform::HIMAGELIST TabIcons() const { return tabIcons_; }
  // A page's image in TabIcons; -1 for a page without an icon.
  int TabImage(int index) const;

  const CaptionTree& Tree() const { return tree_; }
  int SelectedNode() const { return selected_; }
  // The node's image in m_TreeIcons; -1 for none (always without m_bTreeIcons).
  int NodeImage(int node) const;
  // The text the frame shows for a node without a page.
  virtual std::string MakeEmptyPageText(const std::string& format, const std::string& caption) const;

  // What the window does on the user's behalf. SelectNode answers FALSE when the shown page
  // refuses to be left; the tree then keeps its selection. Without the tree a tab is chosen
  // with SetActivePage, and the steps go from tab to tab.
  platform::BOOL SelectNode(int node);
  void StepToNextPage();
  void StepToPreviousPage();
  void PressOk();
  void PressCancel();
  void PressHelp();

  using WindowFactory = std::function<std::unique_ptr<TreeSheetWindow>(CTreePropSheet& sheet)>;
  // Installed by the GUI front end; returns the factory it replaces.
  static WindowFactory SetWindowFactory(WindowFactory factory);

 private:
  struct Page {
    TreeSheetPage* holder = nullptr;
    PageView* view = nullptr;
    bool created = false;
    platform::BOOL modified = platform::FALSE;
    int image = -1;
  };

  platform::BOOL ShowPageAt(int index);
  platform::BOOL DeactivateCurrentPage();
  void SaveShownView();
  void RebuildTree();
  void SyncTreeToActivePage();
  void SelectAndShowNode(int node);
  void RefreshFrame();
  platform::HICON CaptionIcon() const;
  void MakeTreeIcons();
  void DestroyTreeIcons();

  std::string caption_;
  platform::HWND parent_;
  int startPage_;
  std::vector<Page> pages_;
  platform::HIMAGELIST tabIcons_ = nullptr;
  CaptionTree tree_;
  int shown_ = -1;
  int selected_ = CaptionTree::kRoot;
  // Set while the sheet itself moves the tree's selection.
  bool selecting_ = false;
  std::unique_ptr<TreeSheetWindow> window_;
};

}  // namespace harrowg9
