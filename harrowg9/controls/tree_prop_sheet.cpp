/*
 * Runs an options sheet as a list of page holders, a caption tree built from them and a window
 * that a replaceable factory supplies. DoModal creates the window, builds the tree and shows the
 * start page; from then on tree selections, page changes and buttons come in through the public
 * methods. The page shown and the tree node selected are kept apart, because a grouping node has
 * no page. A page's view is created when it is first shown, and only pages created that way hear
 * of OK or Cancel. Leaving a page saves its view first and then asks the holder, which may refuse.
 */
#include "harrowg9/controls/tree_prop_sheet.h"

#include <algorithm>
#include <utility>

#include "harrowg9/controls/help_topic.h"
#include "platform/base/string_table.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

// A local static is constructed at first use, so a factory can be set from any initialiser; until
// then it is empty and DoModal fails.
CTreePropSheet::WindowFactory& Factory() {
  static CTreePropSheet::WindowFactory factory;
  return factory;
}

}  // namespace

CTreePropSheet::CTreePropSheet(UINT captionId, HWND parent, UINT startPage)
    : caption_(LoadResString(captionId)), parent_(parent), startPage_(static_cast<int>(startPage)) {}

CTreePropSheet::~CTreePropSheet() = default;

// Hands back the factory replaced, so that a caller can restore it later.
CTreePropSheet::WindowFactory CTreePropSheet::SetWindowFactory(WindowFactory factory) {
  return std::exchange(Factory(), std::move(factory));
}

// Also serves as the range check: -1 from GetPageIndex or from a node without a page gives
// nullptr.
COptionPage* CTreePropSheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)].holder : nullptr;
}

int CTreePropSheet::GetPageIndex(const COptionPage* page) const {
  const auto found = std::find_if(pages_.begin(), pages_.end(), [&](const Page& entry) { return entry.holder == page; });
  return found == pages_.end() ? -1 : static_cast<int>(found - pages_.begin());
}

void CTreePropSheet::AddPage(COptionPage* page) {
  if (!page || GetPageIndex(page) >= 0) return;
  pages_.push_back(Page{page});
  if (!window_) return;
  RebuildTree();
  SyncTreeToActivePage();
}

void CTreePropSheet::RemovePage(COptionPage* page) { RemovePage(GetPageIndex(page)); }

// shown_ is an index, so it must follow the erase: with page 3 shown, removing page 1 makes it 2.
// The view is destroyed while the entry still names its holder.
void CTreePropSheet::RemovePage(int index) {
  if (!GetPage(index)) return;
  const bool wasShown = index == shown_;
  // Clearing this now means that ShowPageAt below neither saves the removed page nor asks it to
  // leave.
  if (wasShown) shown_ = -1;
  if (window_ && pages_[static_cast<std::size_t>(index)].created)
    window_->DestroyPageView(*pages_[static_cast<std::size_t>(index)].holder);
  pages_.erase(pages_.begin() + index);
  if (shown_ > index) --shown_;
  if (!window_) return;
  RebuildTree();
  // The page that moved into the gap is shown, or the new last one if the end was removed.
  if (wasShown && !pages_.empty()) ShowPageAt(std::min(index, GetPageCount() - 1));
  SyncTreeToActivePage();
}

BOOL CTreePropSheet::SetActivePage(int index) {
  if (!GetPage(index)) return FALSE;
  // Before the sheet opens, the index is just remembered for DoModal.
  if (!window_) {
    startPage_ = index;
    return TRUE;
  }
  if (!ShowPageAt(index)) return FALSE;
  SyncTreeToActivePage();
  return TRUE;
}

BOOL CTreePropSheet::SetActivePage(COptionPage* page) { return SetActivePage(GetPageIndex(page)); }

void CTreePropSheet::SetModified(const COptionPage* page, BOOL modified) {
  const int index = GetPageIndex(page);
  if (index >= 0) pages_[static_cast<std::size_t>(index)].modified = modified;
}

BOOL CTreePropSheet::IsModified(const COptionPage* page) const {
  const int index = GetPageIndex(page);
  return index >= 0 ? pages_[static_cast<std::size_t>(index)].modified : FALSE;
}

std::string CTreePropSheet::MakeEmptyPageText(const std::string& format, const std::string& caption) const {
  std::string text = format;
  // Replaces the first %s by hand, so any other percent sign in the text or the caption stays as
  // it is.
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, caption);
  return text;
}

void CTreePropSheet::SaveShownView() {
  if (shown_ < 0) return;
  if (PageView* view = pages_[static_cast<std::size_t>(shown_)].view) view->Save();
}

// For nodes without a page. On refusal shown_ stays, so the page remains current.
BOOL CTreePropSheet::DeactivateCurrentPage() {
  if (shown_ < 0) return TRUE;
  SaveShownView();
  if (!pages_[static_cast<std::size_t>(shown_)].holder->OnKillActive()) return FALSE;
  shown_ = -1;
  window_->ShowPage(nullptr);
  return TRUE;
}

// The index must be valid; callers check it. Showing the current page again does nothing, and a
// refusal comes before any new view is created.
BOOL CTreePropSheet::ShowPageAt(int index) {
  if (index == shown_) return TRUE;
  if (shown_ >= 0) {
    SaveShownView();
    if (!pages_[static_cast<std::size_t>(shown_)].holder->OnKillActive()) return FALSE;
  }
  Page& page = pages_[static_cast<std::size_t>(index)];
  // The holder is initialised before its view loads, so the view sees the values set there. The
  // flag is separate from the pointer because a window may supply no view.
  if (!page.created) {
    page.view = window_->CreatePageView(*page.holder);
    page.created = true;
    page.holder->OnInitDialog();
    if (page.view) page.view->Load();
  }
  shown_ = index;
  window_->ShowPage(page.holder);
  return TRUE;
}

void CTreePropSheet::RebuildTree() {
  std::vector<std::string> captions;
  for (const Page& page : pages_) captions.emplace_back(page.holder->Caption());
  tree_.Rebuild(captions);
  // Node numbers belong to one build of the tree, so the old selection is void; callers select
  // again through SyncTreeToActivePage.
  selected_ = CaptionTree::kRoot;
  window_->TreeChanged();
}

void CTreePropSheet::SelectAndShowNode(int node) {
  selected_ = node;
  // If the window reports this selection back through SelectNode, the flag makes that call return
  // at once and not change pages again.
  selecting_ = true;
  window_->SelectTreeNode(node);
  selecting_ = false;
  RefreshFrame();
}

void CTreePropSheet::SyncTreeToActivePage() {
  if (shown_ >= 0) SelectAndShowNode(tree_.NodeOfPage(shown_));
}

void CTreePropSheet::RefreshFrame() {
  const std::string caption = selected_ >= 0 ? tree_.At(selected_).text : std::string();
  CPropPageFrame& frame = window_->Frame();
  // The message is visible only without a page, so it is left alone while one is shown.
  if (shown_ < 0) frame.SetMessageText(MakeEmptyPageText(m_strEmptyPageText, caption));
  frame.SetCaptionText(caption);
}

BOOL CTreePropSheet::SelectNode(int node) {
  if (selecting_) return TRUE;
  if (!window_ || node < 0 || node >= tree_.NodeCount()) return FALSE;
  selecting_ = true;
  const int page = tree_.At(node).pageIndex;
  // A grouping node has no valid page index and leads to the empty frame. If the current page
  // refuses, selected_ keeps the old node.
  const BOOL moved = GetPage(page) ? ShowPageAt(page) : DeactivateCurrentPage();
  selecting_ = false;
  if (moved) {
    selected_ = node;
    RefreshFrame();
  }
  return moved;
}

void CTreePropSheet::StepToNextPage() {
  const int next = tree_.Next(selected_);
  // SelectNode changes the page but does not move the window's tree selection, so that follows
  // once the change has succeeded.
  if (next != CaptionTree::kRoot && SelectNode(next)) SelectAndShowNode(next);
}

void CTreePropSheet::StepToPreviousPage() {
  const int previous = tree_.Previous(selected_);
  if (previous != CaptionTree::kRoot && SelectNode(previous)) SelectAndShowNode(previous);
}

void CTreePropSheet::PressOk() {
  if (!window_) return;
  if (shown_ >= 0) {
    SaveShownView();
    // The page shown can keep the sheet open here; nothing has been passed to any holder's OnOK
    // yet.
    if (!pages_[static_cast<std::size_t>(shown_)].holder->OnKillActive()) return;
  }
  // A page that refuses its values on OK has shown its message; the sheet closes all the same.
  for (const Page& page : pages_)
    if (page.created) page.holder->OnOK();
  window_->EndDialog(IDOK);
}

void CTreePropSheet::PressCancel() {
  // Views are not saved and no page is asked, so Cancel cannot be refused.
  if (!window_) return;
  for (const Page& page : pages_)
    if (page.created) page.holder->OnReset();
  window_->EndDialog(IDCANCEL);
}

void CTreePropSheet::PressHelp() {
  if (shown_ >= 0) ShowHelpTopic(pages_[static_cast<std::size_t>(shown_)].holder->TemplateId());
}

// Returns -1 without a factory, when the sheet is already open or when the factory supplies no
// window; otherwise the result of the modal run.
int CTreePropSheet::DoModal() {
  if (!Factory() || window_) return -1;
  window_ = Factory()(*this);
  if (!window_) return -1;
  window_->Frame().ShowCaptionBar(m_bShowPageCaption);
  const int result = window_->RunModal([&] {
    RebuildTree();
    // A start index that no longer names a page falls back to the first; an empty sheet reports
    // false.
    if (pages_.empty() || !ShowPageAt(GetPage(startPage_) ? startPage_ : 0)) return false;
    SyncTreeToActivePage();
    return true;
  });
  // Views go while the window still exists. Each entry is then reset to its bare holder, so the
  // sheet can be opened again with fresh views.
  for (Page& page : pages_) {
    if (page.created) window_->DestroyPageView(*page.holder);
    page = Page{page.holder};
  }
  window_.reset();
  shown_ = -1;
  selected_ = CaptionTree::kRoot;
  return result;
}

}  // namespace harrowg9
