#include "harrowg9/dialogs/option_page.h"

#include "harrowg9/core/stored_password.h"
#include "platform/base/string_table.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kProgramTitleId = 57344;
constexpr UINT kIntegerRangeId = 61708;
constexpr UINT kTextLengthId = 61710;

std::string ReplaceFirst(std::string text, std::string_view marker, const std::string& value) {
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), value);
  return text;
}

int ShowText(const std::string& text, UINT type, int unattendedAnswer = 0) {
  MessageBoxRequest request;
  request.text = text;
  request.caption = LoadResString(kProgramTitleId);
  request.type = type;
  request.unattendedAnswer = unattendedAnswer;
  return CurrentPrompter()->MessageBox(request);
}

}  // namespace

COptionPage::COptionPage(UINT templateId, const char* caption, int writeProfile)
    : m_bWriteProfile(writeProfile), templateId_(templateId), caption_(caption) {}

int COptionPage::LoadInt(const Setting& setting, int builtInDefaults) {
  return builtInDefaults ? BuiltInInt(setting) : ReadSetting(setting);
}

std::string COptionPage::LoadText(const Setting& setting, int builtInDefaults) {
  return builtInDefaults ? BuiltInText(setting) : ReadSettingText(setting);
}

BOOL COptionPage::CheckRange(int value, int minimum, int maximum) {
  if (value >= minimum && value <= maximum) return TRUE;
  std::string text = ReplaceFirst(LoadResString(kIntegerRangeId), "%1", std::to_string(minimum));
  ShowText(ReplaceFirst(text, "%2", std::to_string(maximum)), MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL COptionPage::CheckPasswordLength(const std::string& password) {
  if (password.size() <= kMaxPasswordLength) return TRUE;
  ShowText(ReplaceFirst(LoadResString(kTextLengthId), "%1", std::to_string(kMaxPasswordLength)),
           MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

void COptionPage::KeepChosenRadio(int& value, int beforeShown) {
  if (value < 0) value = beforeShown;
}

int COptionPage::ShowPageMessage(UINT stringId, UINT type, int unattendedAnswer) {
  return ShowText(LoadResString(stringId), type, unattendedAnswer);
}

}  // namespace harrowg9
