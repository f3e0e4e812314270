/*
 * Runs a wizard over pages it does not own: it decides which page is shown and leaves the drawing
 * to a window made by the installed factory. DoModal creates the window and shows the first page;
 * button presses then ask the shown page, and its answer picks the next page or ends the dialog.
 * Page changes go through ShowPageAt, which makes a page's view once per run. Without a window,
 * the setters just store values for the next run.
 */
#include "controls/my_sheet.h"

#include <algorithm>
#include <utility>

#include "controls/control_messages.h"
#include "platform/base/string_table.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;

namespace {

CMySheet::WindowFactory& Factory() {
  static CMySheet::WindowFactory factory;
  return factory;
}

// The slot of a button's label; -1 for a value that names no single button.
int ButtonSlot(DWORD button) {
  // Combined flags, such as Back with Next, match no case and give -1.
  switch (button) {
    case PSWIZB_BACK: return 0;
    case PSWIZB_NEXT: return 1;
    case PSWIZB_FINISH: return 2;
    case PSWIZB_CANCEL: return 3;
    default: return -1;
  }
}

constexpr const char* kDefaultButtonTexts[] = {"< &Back", "&Next >", "&Finish", "Cancel"};

}  // namespace

CMySheet::CMySheet(UINT captionId, HWND parent, UINT startPage)
    : caption_(LoadResString(captionId)), parent_(parent), startPage_(static_cast<int>(startPage)) {}

CMySheet::~CMySheet() {
  // A page that outlives the sheet would otherwise call RemovePage on a dead sheet from its
  // destructor.
  for (CMyPage* page : pages_) page->sheet_ = nullptr;
}

CMySheet::WindowFactory CMySheet::SetWindowFactory(WindowFactory factory) {
  return std::exchange(Factory(), std::move(factory));
}

void CMySheet::SetCaption(UINT stringId) {
  caption_ = LoadResString(stringId);
  // UpdateButtons also refreshes the title, since the window rereads the caption there.
  if (window_) window_->UpdateButtons();
}

CMyPage* CMySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int CMySheet::GetPageIndex(const CMyPage* page) const {
  const auto found = std::find(pages_.begin(), pages_.end(), page);
  return found == pages_.end() ? -1 : static_cast<int>(found - pages_.begin());
}

void CMySheet::AddPage(CMyPage* page) {
  if (!page || GetPageIndex(page) >= 0) return;
  // Must come before the new link is set, because the old sheet's RemovePage clears sheet_.
  if (page->sheet_) page->sheet_->RemovePage(page);
  page->sheet_ = this;
  pages_.push_back(page);
}

void CMySheet::RemovePage(CMyPage* page) { RemovePage(GetPageIndex(page)); }

void CMySheet::RemovePage(int index) {
  CMyPage* page = GetPage(index);
  if (!page) return;
  // Taken before the erase, while index and active_ still refer to the same list.
  const bool wasShown = index == active_;
  DetachPage(*page);
  pages_.erase(pages_.begin() + index);
  // With page 3 shown, removing page 1 makes it page 2.
  if (active_ > index) --active_;
  if (!wasShown) return;
  // No page counts as shown until a candidate accepts. Removing page 2 of five tries the page that
  // slid into slot 2, then 1, then 0.
  active_ = -1;
  // The pages around the removed one, nearest first, until one accepts.
  for (int candidate = std::min(index, GetPageCount() - 1); candidate >= 0; --candidate)
    if (ShowPageAt(candidate)) return;
}

void CMySheet::DetachPage(CMyPage& page) {
  if (window_ && page.created_) window_->DestroyPageView(page);
  page.view_ = nullptr;
  page.created_ = false;
  page.sheet_ = nullptr;
}

BOOL CMySheet::ShowPageAt(int index) {
  CMyPage* page = GetPage(index);
  if (!page || !window_) return FALSE;
  if (!page->created_) {
    page->view_ = window_->CreatePageView(*page);
    // The view is set before OnInitDialog, whose default loads the members into it. A page that
    // then refuses to become active keeps its view and is not initialised again on the next try.
    page->created_ = true;
    page->OnInitDialog();
  }
  if (!page->OnSetActive()) return FALSE;
  // Changed only after the page accepts, so a refusal leaves the current page in place.
  active_ = index;
  window_->ShowPage(*page);
  return TRUE;
}

BOOL CMySheet::SetActivePage(int index) {
  if (!GetPage(index)) return FALSE;
  if (!window_) {
    // Before the run there is no page to leave, so the index just becomes the start page.
    startPage_ = index;
    return TRUE;
  }
  // Asking for the page already shown succeeds without calling OnKillActive.
  if (index == active_) return TRUE;
  if (CMyPage* shown = GetActivePage(); shown && !shown->OnKillActive()) return FALSE;
  return ShowPageAt(index);
}

BOOL CMySheet::SetActivePage(CMyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CMySheet::SetWizardButtons(DWORD flags) {
  buttons_ = flags;
  if (window_) window_->UpdateButtons();
}

void CMySheet::SetButtonText(DWORD button, const std::string& text) {
  const int slot = ButtonSlot(button);
  if (slot < 0) return;
  buttonTexts_[slot] = text;
  if (window_) window_->UpdateButtons();
}

std::string CMySheet::GetButtonText(DWORD button) const {
  const int slot = ButtonSlot(button);
  if (slot < 0) return {};
  // Setting an empty text therefore brings the default label back.
  return buttonTexts_[slot].empty() ? kDefaultButtonTexts[slot] : buttonTexts_[slot];
}

int CMySheet::TargetOf(LRESULT answer, int step) const {
  if (answer == -1) return -1;
  // On page 0 a step of -1 finds no page and gives -1, so the wizard stays. Other answers are
  // looked up as template ids, and the first match wins.
  if (answer == 0) return GetPage(active_ + step) ? active_ + step : -1;
  for (int index = 0; index < GetPageCount(); ++index)
    if (pages_[static_cast<std::size_t>(index)]->TemplateId() == static_cast<UINT>(answer)) return index;
  return -1;
}

void CMySheet::PressBack() {
  CMyPage* shown = GetActivePage();
  if (!shown) return;
  // Going back does not ask OnKillActive, so the page can hold the user only through its answer
  // here.
  const int target = TargetOf(shown->OnWizardBack(), -1);
  if (target >= 0) ShowPageAt(target);
}

void CMySheet::PressNext() {
  CMyPage* shown = GetActivePage();
  if (!shown) return;
  const int target = TargetOf(shown->OnWizardNext(), +1);
  // OnKillActive is asked only once there is a page to go to.
  if (target >= 0 && shown->OnKillActive()) ShowPageAt(target);
}

void CMySheet::PressFinish() {
  CMyPage* shown = GetActivePage();
  // OnKillActive is not called on this path; the last page has to take its values in
  // OnWizardFinish.
  if (shown && shown->OnWizardFinish() && window_) window_->EndDialog(static_cast<int>(ID_WIZFINISH));
}

void CMySheet::PressCancel() {
  // The shown page may refuse before any page hears OnReset; with no page shown, cancelling goes
  // straight through.
  if (CMyPage* shown = GetActivePage(); shown && !shown->OnQueryCancel()) return;
  for (CMyPage* page : pages_)
    if (page->created_) page->OnReset();
  if (window_) window_->EndDialog(IDCANCEL);
}

void CMySheet::PressHelp() {
  if (CMyPage* shown = GetActivePage()) shown->OnHelp();
}

int CMySheet::DoModal() {
  // Also refuses a second run while one is going, as window_ is still set.
  if (!Factory() || pages_.empty() || window_) return -1;
  window_ = Factory()(*this);
  if (!window_) return -1;
  const int first = GetPage(startPage_) ? startPage_ : 0;
  // The first page is shown from inside the run, after window_ is set, because ShowPageAt fails
  // without it.
  const int result = window_->RunModal([&] { return ShowPageAt(first) == TRUE; });
  for (CMyPage* page : pages_) {
    // Views are destroyed while their window still exists; clearing the flags lets another DoModal
    // build them afresh.
    if (page->created_) window_->DestroyPageView(*page);
    page->view_ = nullptr;
    page->created_ = false;
  }
  window_.reset();
  active_ = -1;
  return result;
}

}  // namespace harrowg9
