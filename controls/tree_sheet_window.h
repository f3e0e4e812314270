#pragma once
// The window of an options sheet as the sheet drives it: the page tree on the left, the page
// frame with the shown page on the right (or, without the tree, the pages as tabs), OK, Cancel
// and Help below. The GUI front end installs
// a factory (gui/tree_sheet_dialog.h); without one, as in headless runs, the sheet cannot run.
#include <functional>

#include "controls/page_frame.h"
#include "controls/page_view.h"

namespace harrowg9 {

class TreeSheetPage;

class TreeSheetWindow {
 public:
  virtual ~TreeSheetWindow() = default;
  // As WizardWindow::RunModal: start() shows the first page; false ends the run with -1.
  virtual int RunModal(const std::function<bool()>& start) = 0;
  // In tree mode only: the tabs have no frame.
  virtual CPropPageFrame& Frame() = 0;
  // The page's controls on the frame, hidden; null when the window has none for it.
  virtual PageView* CreatePageView(TreeSheetPage& page) = 0;
  virtual void DestroyPageView(TreeSheetPage& page) = 0;
  // Shows the page, hiding the one shown before (with tabs, selects its tab without asking the
  // sheet again); null shows none (the frame's message).
  virtual void ShowPage(TreeSheetPage* page) = 0;
  // Pages came or went: the tabs, or the sheet's tree, rebuilt from the sheet.
  virtual void PagesChanged() = 0;
  // In tree mode: selects the node in the tree control without asking the sheet again.
  virtual void SelectTreeNode(int node) = 0;
  virtual void EndDialog(int result) = 0;
};

}  // namespace harrowg9
