#pragma once
// The holder side of an option page: the settings of one page as public members, filled when the
// page is built (from the settings store, or from built-in values), read and changed directly by
// task jobs and run threads, and written back to the store on OK when the page was built to do
// so. Holders never own a window; a page's window is a view bound to its holder that runs the
// holder's OnInitDialog, OnOK, OnReset and OnKillActive at the moments the sheet gives.
#include <string>

#include "harrowg9/dialogs/settings_table.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class COptionPage {
 public:
  COptionPage(platform::UINT templateId, const char* caption, int writeProfile);
  virtual ~COptionPage() = default;
  COptionPage(const COptionPage&) = delete;
  COptionPage& operator=(const COptionPage&) = delete;

  platform::UINT TemplateId() const { return templateId_; }
  // "::" separates the page's path in the options tree.
  const char* Caption() const { return caption_; }

  // Nonzero: OK (or leaving a page that stores on leaving) writes the members to the store.
  int m_bWriteProfile;

  // The window was created: the page's own adjustments of its members, then the snapshot.
  virtual void OnInitDialog() { SnapshotValues(); }
  // OK on the sheet: the page's checks, then, when m_bWriteProfile is set, the store. FALSE when
  // the page refused its values (its message shown); nothing of it is written then.
  virtual platform::BOOL OnOK() = 0;
  // Cancel on the sheet: every member back from the snapshot.
  virtual void OnReset() = 0;
  // Leaving the page; FALSE keeps it active.
  virtual platform::BOOL OnKillActive() { return platform::TRUE; }
  // Copies the members to the snapshot set.
  virtual void SnapshotValues() = 0;

 protected:
  // The member's starting value: built-in, or read from the store.
  static int LoadInt(const Setting& setting, int builtInDefaults);
  static std::string LoadText(const Setting& setting, int builtInDefaults);

  // FALSE, with the range message, when value lies outside minimum..maximum.
  static platform::BOOL CheckRange(int value, int minimum, int maximum);
  // FALSE, with the length message, when a password is longer than a page accepts.
  static platform::BOOL CheckPasswordLength(const std::string& password);
  // A radio group left without a choice reads -1; the value before the page was shown stays.
  static void KeepChosenRadio(int& value, int beforeShown);
  // Asks the user through the prompter with a string-table text and the program's title.
  static int ShowPageMessage(platform::UINT stringId, platform::UINT type,
                             int unattendedAnswer = 0);

 private:
  platform::UINT templateId_;
  const char* caption_;
};

}  // namespace harrowg9
