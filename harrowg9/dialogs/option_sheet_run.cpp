/*
 * Tracks the active page and the pages already shown. OK and Cancel walk the constructor's list,
 * in its order, so a page missing from it is never stored or reset.
 */
#include "harrowg9/dialogs/option_sheet_run.h"

#include <algorithm>

namespace harrowg9 {

using namespace platform;

OptionSheetRun::OptionSheetRun(std::vector<COptionPage*> pages) : pages_(std::move(pages)) {}

bool OptionSheetRun::WasShown(const COptionPage* page) const {
  return std::find(shown_.begin(), shown_.end(), page) != shown_.end();
}

BOOL OptionSheetRun::ShowPage(COptionPage* page) {
  if (page == active_) return TRUE;
  if (active_ && !active_->OnKillActive()) return FALSE;
  // Only the first showing takes the snapshot, so Cancel also undoes edits made before a page was
  // left and reopened.
  if (!WasShown(page)) {
    page->OnInitDialog();
    shown_.push_back(page);
  }
  active_ = page;
  return TRUE;
}

BOOL OptionSheetRun::Ok() {
  if (active_ && !active_->OnKillActive()) return FALSE;
  for (COptionPage* page : pages_)
    if (WasShown(page)) page->OnOK();
  return TRUE;
}

void OptionSheetRun::Cancel() {
  for (COptionPage* page : pages_)
    if (WasShown(page)) page->OnReset();
}

}  // namespace harrowg9
