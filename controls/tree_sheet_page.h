#pragma once
// A page of the options sheet as the sheet sees it: its template id, its caption, and the
// operations the sheet runs at their moments. The program's option pages are such pages.
#include "platform/base/win_types.h"

namespace harrowg9 {

class TreeSheetPage {
 public:
  TreeSheetPage(platform::UINT templateId, const char* caption) : templateId_(templateId), caption_(caption) {}
  virtual ~TreeSheetPage() = default;
  TreeSheetPage(const TreeSheetPage&) = delete;
  TreeSheetPage& operator=(const TreeSheetPage&) = delete;

  platform::UINT TemplateId() const { return templateId_; }
  // "::" separates the page's path in the options tree.
  const char* Caption() const { return caption_; }

  // The window was created.
  virtual void OnInitDialog() = 0;
  // OK on the sheet; FALSE when the page refused its values.
  virtual platform::BOOL OnOK() = 0;
  // Cancel on the sheet.
  virtual void OnReset() = 0;
  // Leaving the page; FALSE keeps it active.
  virtual platform::BOOL OnKillActive() { return platform::TRUE; }

 private:
  platform::UINT templateId_;
  const char* caption_;
};

}  // namespace harrowg9
