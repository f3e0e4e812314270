#pragma once
// The holder side of an option page: the settings of one page as public members, filled when the
// page is built (from the settings store, or from built-in values), read and changed directly by
// task jobs and run threads, and written back to the store on OK when the page was built to do
// so. Holders never own a window; a page's window is a view bound to its holder that runs the
// holder's OnInitDialog, OnOK, OnReset and OnKillActive at the moments the sheet gives.
//
// A page names its stored members once, in its binding list; loading, writing, the snapshot and
// Cancel walk that list. Rules of a single page (a password kept only with "Save", a radio
// group without a choice) are hooks beside it.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "controls/tree_sheet_page.h"
#include "harrowg9/dialogs/option_binding.h"
#include "harrowg9/dialogs/settings_table.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class COptionPage : public TreeSheetPage {
 public:
  // mirrorSection: the page's values are mirrored per user under that section (see
  // run_user_settings.h); null for a page without a mirror.
  COptionPage(platform::UINT templateId, const char* caption, int writeProfile,
              const char* mirrorSection = nullptr);
  // Nonzero: OK (or leaving a page that stores on leaving) writes the members to the store.
  int m_bWriteProfile;

  // The members the page keeps, with their settings, in the order OK writes them.
  const std::vector<OptionBinding>& Bindings() const { return bindings_; }

  // The window was created: the page's own adjustments of its members, then the snapshot.
  void OnInitDialog() override { SnapshotValues(); }
  // OK on the sheet: the page's checks, then, when m_bWriteProfile is set, the store. FALSE when
  // the page refused its values (its message shown); nothing of it is written then.
  platform::BOOL OnOK() override = 0;
  // Cancel on the sheet: the members of the snapshot set back from it.
  void OnReset() override;
  // Copies the members of the snapshot set to it.
  virtual void SnapshotValues();

 protected:
  // Names the page's members; a page binds once, in its constructor, before loading.
  void Bind(std::initializer_list<OptionBinding> bindings);
  // Each stored member's starting value: built-in, or read from the store (from the user's
  // mirror in service-child mode, on a mirrored page).
  void LoadBoundValues(int builtInDefaults);
  // Writes each stored member in list order, as StoredValue gives it; then, on a mirrored page,
  // the same values to the user's mirror, texts first: writing one creates the user's key,
  // which the numbers need.
  void StoreBoundValues() const;
  // What OK stores for a member: its value, unless a rule of the page stores another one or,
  // with nullopt, none.
  virtual std::optional<BoundValue> StoredValue(const OptionBinding& binding) const;
  // The value a member of the snapshot set had when the snapshot was taken; the member must be
  // one.
  int SnapshotOf(const int& member) const;

  // FALSE, with the range message, when value lies outside minimum..maximum.
  static platform::BOOL CheckRange(int value, int minimum, int maximum);
  // FALSE, with the length message, when a password is longer than a page accepts.
  static platform::BOOL CheckPasswordLength(const std::string& password);
  // A radio group left without a choice reads -1; the value of the snapshot stays.
  void KeepChosenRadio(int& member) const;
  // Asks the user through the prompter with a string-table text and the program's title.
  static int ShowPageMessage(platform::UINT stringId, platform::UINT type,
                             int unattendedAnswer = 0);

 private:
  const char* mirrorSection_;
  std::vector<OptionBinding> bindings_;
  // One value per binding, in list order; bindings outside the snapshot set keep a placeholder.
  std::vector<BoundValue> snapshot_;
};

}  // namespace harrowg9
