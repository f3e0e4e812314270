/*
 * Runs a modal sheet that shows one page at a time and, in tree mode, mirrors the pages as nodes
 * of a caption tree. Until DoModal has made the window through the factory, adding pages and
 * choosing the start page only change stored values. Each switch from a shown page saves its view
 * and asks its OnKillActive, which can refuse; a page's view is created when it is first shown.
 * shown_ is the page on display or -1, selected_ is the tree node, and selecting_ stops a
 * selection in progress from starting another.
 */
#include "controls/tree_prop_sheet.h"

#include <algorithm>
#include <utility>

#include "controls/help_topic.h"
#include "platform/base/string_table.h"
#include "platform/draw/icons.h"
#include "platform/draw/image_lists.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

// One factory for all sheets, built on first use, so it can be set before this file's own statics
// would exist.
CTreePropSheet::WindowFactory& Factory() {
  static CTreePropSheet::WindowFactory factory;
  return factory;
}

}  // namespace

CTreePropSheet::CTreePropSheet(UINT captionId, HWND parent, UINT startPage)
    : caption_(LoadResString(captionId)), parent_(parent), startPage_(static_cast<int>(startPage)) {}

// The fallback icons are destroyed here too, so the sheet owns that list; the pages are not
// deleted.
CTreePropSheet::~CTreePropSheet() {
  DestroyTreeIcons();
  for (HIMAGELIST list : {tabIcons_, m_FallbackIcons})
    if (list) ImageList_Destroy(list);
}

CTreePropSheet::WindowFactory CTreePropSheet::SetWindowFactory(WindowFactory factory) {
  return std::exchange(Factory(), std::move(factory));
}

// Returns null for any index outside the list, including the -1 of GetPageIndex, and so serves as
// the validity test elsewhere.
TreeSheetPage* CTreePropSheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)].holder : nullptr;
}

int CTreePropSheet::GetPageIndex(const TreeSheetPage* page) const {
  const auto found = std::find_if(pages_.begin(), pages_.end(), [&](const Page& entry) { return entry.holder == page; });
  return found == pages_.end() ? -1 : static_cast<int>(found - pages_.begin());
}

void CTreePropSheet::AddPage(TreeSheetPage* page, HICON icon) {
  if (!page || GetPageIndex(page) >= 0) return;
  Page entry{page};
  if (icon) {
    // The tabs' icons are small icons, as a tab shows them.
    if (!tabIcons_) tabIcons_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 1);
    // Pages without an icon add no image, so an image index can differ from the page index.
    entry.image = ImageList_AddIcon(tabIcons_, icon);
  }
  pages_.push_back(entry);
  if (!window_) return;
  RebuildTree();
  // Rebuilding resets the selected node, which is set again here from the shown page.
  SyncTreeToActivePage();
}

void CTreePropSheet::RemovePage(TreeSheetPage* page) { RemovePage(GetPageIndex(page)); }

void CTreePropSheet::RemovePage(int index) {
  if (!GetPage(index)) return;
  const bool wasShown = index == shown_;
  // Cleared first, so the removed page is neither saved nor asked when the next one is shown.
  if (wasShown) shown_ = -1;
  if (window_ && pages_[static_cast<std::size_t>(index)].created)
    window_->DestroyPageView(*pages_[static_cast<std::size_t>(index)].holder);
  // Its icon goes with it; the icons after it move up one place.
  if (const int image = pages_[static_cast<std::size_t>(index)].image; image >= 0) {
    // With images 0, 1 and 2, removing 1 turns 2 into 1. This needs the page's entry, so it comes
    // before the erase.
    ImageList_Remove(tabIcons_, image);
    for (Page& other : pages_)
      if (other.image > image) --other.image;
  }
  pages_.erase(pages_.begin() + index);
  // shown_ follows its page: with page 3 shown, removing page 1 makes it 2.
  if (shown_ > index) --shown_;
  if (!window_) return;
  RebuildTree();
  // Shows the page that moved into the gap, or the new last one: removing page 2 of 3 gives min(2,
  // 1) = 1.
  if (wasShown && !pages_.empty()) ShowPageAt(std::min(index, GetPageCount() - 1));
  SyncTreeToActivePage();
}

BOOL CTreePropSheet::SetActivePage(int index) {
  if (!GetPage(index)) return FALSE;
  // Without a window the index is only kept for DoModal.
  if (!window_) {
    startPage_ = index;
    return TRUE;
  }
  if (!ShowPageAt(index)) return FALSE;
  SyncTreeToActivePage();
  return TRUE;
}

BOOL CTreePropSheet::SetActivePage(TreeSheetPage* page) { return SetActivePage(GetPageIndex(page)); }

void CTreePropSheet::SetModified(const TreeSheetPage* page, BOOL modified) {
  const int index = GetPageIndex(page);
  if (index >= 0) pages_[static_cast<std::size_t>(index)].modified = modified;
}

BOOL CTreePropSheet::IsModified(const TreeSheetPage* page) const {
  const int index = GetPageIndex(page);
  return index >= 0 ? pages_[static_cast<std::size_t>(index)].modified : FALSE;
}

int CTreePropSheet::TabImage(int index) const {
  return GetPage(index) ? pages_[static_cast<std::size_t>(index)].image : -1;
}

// Gives the image's place in the tree's list, where the tab icons come first. With 3 tab icons, a
// node without a page gets 3, the first fallback, and a page without an icon gets 4, the second.
// RebuildTree must fill the list in this order.
int CTreePropSheet::NodeImage(int node) const {
  if (!m_bTreeIcons || node < 0 || node >= tree_.NodeCount()) return -1;
  const int tabImages = tabIcons_ ? ImageList_GetImageCount(tabIcons_) : 0;
  const int fallbacks = m_FallbackIcons ? ImageList_GetImageCount(m_FallbackIcons) : 0;
  const int page = tree_.At(node).pageIndex;
  if (!GetPage(page)) return fallbacks > 0 ? tabImages : -1;
  const int image = TabImage(page);
  if (image >= 0 && image < tabImages) return image;
  return fallbacks > 1 ? tabImages + 1 : -1;
}

void CTreePropSheet::MakeTreeIcons() {
  int width = 16;
  int height = 16;
  if (m_FallbackIcons && ImageList_GetImageCount(m_FallbackIcons) > 0)
    ImageList_GetIconSize(m_FallbackIcons, &width, &height);
  m_TreeIcons = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 0, 1);
}

void CTreePropSheet::DestroyTreeIcons() {
  if (m_TreeIcons) ImageList_Destroy(m_TreeIcons);
  m_TreeIcons = nullptr;
}

std::string CTreePropSheet::MakeEmptyPageText(const std::string& format, const std::string& caption) const {
  std::string text = format;
  // Replaces only the first %s as plain text, so other percent signs in the format or caption have
  // no effect.
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, caption);
  return text;
}

void CTreePropSheet::SaveShownView() {
  if (shown_ < 0) return;
  if (PageView* view = pages_[static_cast<std::size_t>(shown_)].view) view->Save();
}

// Used for nodes that have no page. If the page refuses, it stays shown and nothing changes.
BOOL CTreePropSheet::DeactivateCurrentPage() {
  if (shown_ < 0) return TRUE;
  SaveShownView();
  if (!pages_[static_cast<std::size_t>(shown_)].holder->OnKillActive()) return FALSE;
  shown_ = -1;
  window_->ShowPage(nullptr);
  return TRUE;
}

// The callers make sure that the index is valid and the window exists. The page already shown is
// not asked again.
BOOL CTreePropSheet::ShowPageAt(int index) {
  if (index == shown_) return TRUE;
  if (shown_ >= 0) {
    SaveShownView();
    if (!pages_[static_cast<std::size_t>(shown_)].holder->OnKillActive()) return FALSE;
  }
  Page& page = pages_[static_cast<std::size_t>(index)];
  if (!page.created) {
    page.view = window_->CreatePageView(*page.holder);
    // Kept apart from view, which may be null, so that OnInitDialog runs once per run of the
    // sheet. It comes before Load, so the view loads what it has set.
    page.created = true;
    page.holder->OnInitDialog();
    if (page.view) page.view->Load();
  }
  shown_ = index;
  window_->ShowPage(page.holder);
  return TRUE;
}

void CTreePropSheet::RebuildTree() {
  if (m_bTreeMode) {
    std::vector<std::string> captions;
    for (const Page& page : pages_) captions.emplace_back(page.holder->Caption());
    tree_.Rebuild(captions);
    // The old node number means nothing in the new tree.
    selected_ = CaptionTree::kRoot;
  } else {
    tree_.Clear();
  }
  if (m_bTreeMode && m_bTreeIcons && m_TreeIcons) {
    // The pages' icons at the tree's size, then the fallback icons.
    ImageList_Remove(m_TreeIcons, -1);
    const auto append = [&](HIMAGELIST source, int most) {
      const int count = source ? std::min(ImageList_GetImageCount(source), most) : 0;
      for (int image = 0; image < count; ++image) {
        // ImageList_GetIcon makes a new icon, while the list stores its own copy, so this one is
        // destroyed after adding.
        const HICON icon = ImageList_GetIcon(source, image, ILD_NORMAL);
        ImageList_AddIcon(m_TreeIcons, icon);
        DestroyIcon(icon);
      }
    };
    append(tabIcons_, GetPageCount());
    append(m_FallbackIcons, 2);
  }
  window_->PagesChanged();
}

void CTreePropSheet::SelectAndShowNode(int node) {
  selected_ = node;
  // If the window reports this selection back through SelectNode, that call returns at once and
  // does not switch pages.
  selecting_ = true;
  window_->SelectTreeNode(node);
  selecting_ = false;
  RefreshFrame();
}

void CTreePropSheet::SyncTreeToActivePage() {
  if (m_bTreeMode && shown_ >= 0) SelectAndShowNode(tree_.NodeOfPage(shown_));
}

// The caller must destroy the icon returned; null means there is none.
HICON CTreePropSheet::CaptionIcon() const {
  if (m_bTreeIcons) {
    const int image = NodeImage(selected_);
    return image >= 0 ? ImageList_GetIcon(m_TreeIcons, image, ILD_NORMAL) : nullptr;
  }
  if (shown_ >= 0 && TabImage(shown_) >= 0) return ImageList_GetIcon(tabIcons_, TabImage(shown_), ILD_NORMAL);
  return nullptr;
}

void CTreePropSheet::RefreshFrame() {
  const std::string caption = selected_ >= 0 ? tree_.At(selected_).text : std::string();
  CPropPageFrame& frame = window_->Frame();
  if (shown_ < 0) frame.SetMessageText(MakeEmptyPageText(m_strEmptyPageText, caption));
  // The frame keeps a copy of the icon.
  const HICON icon = frame.GetShowCaptionBar() ? CaptionIcon() : nullptr;
  frame.SetCaptionText(caption, icon);
  if (icon) DestroyIcon(icon);
}

BOOL CTreePropSheet::SelectNode(int node) {
  if (selecting_) return TRUE;
  if (!window_ || node < 0 || node >= tree_.NodeCount()) return FALSE;
  selecting_ = true;
  const int page = tree_.At(node).pageIndex;
  // A node without a page leaves the sheet empty, and RefreshFrame then shows the message text. On
  // refusal selected_ keeps the old node.
  const BOOL moved = GetPage(page) ? ShowPageAt(page) : DeactivateCurrentPage();
  selecting_ = false;
  if (moved) {
    selected_ = node;
    RefreshFrame();
  }
  return moved;
}

void CTreePropSheet::StepToNextPage() {
  if (!m_bTreeMode) {
    // Wraps round: with 3 pages, 2 leads to 0, and so does -1 when none is shown.
    if (window_ && !pages_.empty()) SetActivePage((shown_ + 1) % GetPageCount());
    return;
  }
  const int next = tree_.Next(selected_);
  // SelectNode switches the page but does not move the mark in the window's tree, which the second
  // call does.
  if (next != CaptionTree::kRoot && SelectNode(next)) SelectAndShowNode(next);
}

void CTreePropSheet::StepToPreviousPage() {
  if (!m_bTreeMode) {
    // The page count is added to keep the remainder from going negative: from 0 of 3 pages, (0 + 3
    // - 1) % 3 = 2.
    if (window_ && !pages_.empty()) SetActivePage((shown_ + GetPageCount() - 1) % GetPageCount());
    return;
  }
  const int previous = tree_.Previous(selected_);
  if (previous != CaptionTree::kRoot && SelectNode(previous)) SelectAndShowNode(previous);
}

void CTreePropSheet::PressOk() {
  if (!window_) return;
  // Only the shown page is asked, and its refusal keeps the sheet open. OnOK then goes to the
  // pages created in this run and skips those never shown.
  if (shown_ >= 0) {
    SaveShownView();
    if (!pages_[static_cast<std::size_t>(shown_)].holder->OnKillActive()) return;
  }
  // A page that refuses its values on OK has shown its message; the sheet closes all the same.
  for (const Page& page : pages_)
    if (page.created) page.holder->OnOK();
  window_->EndDialog(IDOK);
}

void CTreePropSheet::PressCancel() {
  if (!window_) return;
  // Nothing is saved and no page can refuse.
  for (const Page& page : pages_)
    if (page.created) page.holder->OnReset();
  window_->EndDialog(IDCANCEL);
}

void CTreePropSheet::PressHelp() {
  if (shown_ >= 0) ShowHelpTopic(pages_[static_cast<std::size_t>(shown_)].holder->TemplateId());
}

// Returns -1 without a factory, while already running, or if no window was made; otherwise the
// result of RunModal.
int CTreePropSheet::DoModal() {
  if (!Factory() || window_) return -1;
  window_ = Factory()(*this);
  if (!window_) return -1;
  if (m_bTreeMode) {
    window_->Frame().ShowCaptionBar(m_bShowPageCaption);
    if (m_bTreeIcons) MakeTreeIcons();
  }
  const int result = window_->RunModal([&] {
    RebuildTree();
    // A start page outside the list falls back to page 0. False means there was no page to show.
    if (pages_.empty() || !ShowPageAt(GetPage(startPage_) ? startPage_ : 0)) return false;
    SyncTreeToActivePage();
    return true;
  });
  for (Page& page : pages_) {
    // The views go while the window that made them still exists, so this loop must stay before the
    // reset.
    if (page.created) window_->DestroyPageView(*page.holder);
    // The next run starts afresh; the page keeps its icon.
    page = Page{page.holder, nullptr, false, FALSE, page.image};
  }
  window_.reset();
  DestroyTreeIcons();
  shown_ = -1;
  selected_ = CaptionTree::kRoot;
  return result;
}

}  // namespace harrowg9
