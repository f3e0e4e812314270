#pragma once
// One run of an options sheet over holders: which pages were shown, leaving a page, OK and
// Cancel. Only pages shown during the run take part in OK and Cancel; a page never shown keeps
// its constructed values and the store stays as it was for it.
#include <vector>

#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class OptionSheetRun {
 public:
  explicit OptionSheetRun(std::vector<COptionPage*> pages);

  // Makes a page the active one: the active page is left first (FALSE, nothing changes, when it
  // refuses); a page shown for the first time runs its OnInitDialog.
  platform::BOOL ShowPage(COptionPage* page);
  // Leaves the active page (FALSE when it refuses: the sheet stays open), then runs OnOK of
  // every page shown. The sheet closes even when a page refuses on OK.
  platform::BOOL Ok();
  // Runs OnReset of every page shown.
  void Cancel();

  bool WasShown(const COptionPage* page) const;
  COptionPage* ActivePage() const { return active_; }

 private:
  std::vector<COptionPage*> pages_;
  std::vector<const COptionPage*> shown_;
  COptionPage* active_ = nullptr;
};

}  // namespace harrowg9
