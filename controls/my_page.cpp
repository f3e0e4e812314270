/*
 * Links a wizard page to its sheet, its view and its help topic; values move between members and
 * controls only while a view exists.
 */
#include "controls/my_page.h"

#include "controls/help_topic.h"
#include "controls/my_sheet.h"
#include "platform/base/string_table.h"

namespace harrowg9 {

CMyPage::CMyPage(platform::UINT templateId) : templateId_(templateId) {}

CMyPage::~CMyPage() {
  // The sheet does not own its pages, so it must drop its pointer before this one is gone.
  if (sheet_) sheet_->RemovePage(this);
}

void CMyPage::SetHeaderTexts(platform::UINT titleId, platform::UINT subtitleId) {
  m_strHeaderTitle = platform::LoadResString(titleId);
  m_strHeaderSubTitle = platform::LoadResString(subtitleId);
}

void CMyPage::UpdateData(platform::BOOL save) {
  if (!view_) return;
  if (save)
    view_->Save();
  else
    view_->Load();
}

void CMyPage::OnInitDialog() { UpdateData(platform::FALSE); }

void CMyPage::OnHelp() { ShowHelpTopic(templateId_); }

}  // namespace harrowg9
