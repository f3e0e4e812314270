#pragma once
// The base of every wizard page. A page holds its values in members and answers the sheet's
// events through the virtual operations below; its controls are a view that the wizard's window
// makes from the page's template id when the page is first shown (see gui/page_windows.h).
// Headless, a page never gets a view and UpdateData does nothing.
#include <string>

#include "controls/page_view.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CMySheet;

class CMyPage {
 public:
  explicit CMyPage(platform::UINT templateId);
  virtual ~CMyPage();
  CMyPage(const CMyPage&) = delete;
  CMyPage& operator=(const CMyPage&) = delete;

  platform::UINT TemplateId() const { return templateId_; }
  // The sheet the page was added to; null outside one.
  CMySheet* GetSheet() const { return sheet_; }

  // The header band's texts while the page is shown.
  std::string m_strHeaderTitle;
  std::string m_strHeaderSubTitle;
  // Both texts from the string table.
  void SetHeaderTexts(platform::UINT titleId, platform::UINT subtitleId);

  // Moves the controls into the members (save) or the members into the controls.
  void UpdateData(platform::BOOL save = platform::TRUE);

  // The page's controls exist (the first time it is shown): by default, members into controls.
  virtual void OnInitDialog();
  // Becoming the shown page; FALSE refuses and the sheet stays where it was. Pages set the
  // wizard's buttons here.
  virtual platform::BOOL OnSetActive() { return platform::TRUE; }
  // Leaving the page forward; FALSE keeps it.
  virtual platform::BOOL OnKillActive() { return platform::TRUE; }
  // Back and Next: 0 goes to the neighbouring page, -1 stays, a template id goes to that page.
  virtual platform::LRESULT OnWizardBack() { return 0; }
  virtual platform::LRESULT OnWizardNext() { return 0; }
  // Finish: FALSE keeps the wizard open.
  virtual platform::BOOL OnWizardFinish() { return platform::TRUE; }
  // Cancel: FALSE keeps the wizard open.
  virtual platform::BOOL OnQueryCancel() { return platform::TRUE; }
  // The wizard was cancelled: every page that was shown hears it.
  virtual void OnReset() {}
  // Help: the help topic of the page's template id.
  virtual void OnHelp();

 private:
  friend class CMySheet;

  platform::UINT templateId_;
  CMySheet* sheet_ = nullptr;
  PageView* view_ = nullptr;
  bool created_ = false;
};

}  // namespace harrowg9
