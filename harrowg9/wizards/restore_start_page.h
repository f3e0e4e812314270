#pragma once
// The restore wizard's first page: which session of the task's backup, or the whole set, to
// restore. Its rows come from ListRestoreSessions; the window shows them in a tree list and
// keeps the chosen row in m_nChosenRow.
#include "controls/my_page.h"
#include "harrowg9/wizards/restore_sessions.h"

namespace harrowg9 {

inline constexpr platform::UINT kRestoreStartTemplate = 30370;

class CExtractStartPage : public CMyPage {
 public:
  CExtractStartPage(ExtractWizardData& data, const TaskScriptInfo* info, const CharrowgleamTreeView* tree,
                    platform::HTREEITEM taskItem);

  void OnInitDialog() override;
  platform::BOOL OnSetActive() override;
  platform::LRESULT OnWizardNext() override;
  platform::BOOL OnWizardFinish() override;

  // The session rows again, the chosen row at the one to select.
  void FillSessionTree();
  const SessionRows& Rows() const { return rows_; }
  // The row the user chose; -1 for none.
  int m_nChosenRow = -1;

 private:
  // Without a row: message 62; else ApplyChoice. 1 to go on.
  int CheckChoice();

  ExtractWizardData& data_;
  const TaskScriptInfo* info_;
  const CharrowgleamTreeView* tree_;
  platform::HTREEITEM taskItem_;
  SessionRows rows_;
};

}  // namespace harrowg9
