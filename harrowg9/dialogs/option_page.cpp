/*
 * Moves the members of an option page between the holder, the settings store, the user's mirror
 * and a snapshot by walking one binding list. A page calls Bind first, then loads; its OnOK checks
 * the values and then calls StoreBoundValues. The snapshot is matched to the list by index, so the
 * two must keep the same length and order.
 */
#include "harrowg9/dialogs/option_page.h"

#include <cstdlib>

#include "common/registry_helpers.h"
#include "harrowg9/core/stored_password.h"
#include "harrowg9/dialogs/run_user_settings.h"
#include "platform/base/string_table.h"
#include "platform/ui/prompter.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr UINT kProgramTitleId = 57344;
constexpr UINT kIntegerRangeId = 61708;
constexpr UINT kTextLengthId = 61710;

// Text without the marker comes back unchanged, and a second occurrence of the marker stays as it
// is.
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

COptionPage::COptionPage(UINT templateId, const char* caption, int writeProfile,
                         const char* mirrorSection)
    : TreeSheetPage(templateId, caption), m_bWriteProfile(writeProfile), mirrorSection_(mirrorSection) {}

// The bindings point into the page object itself, so a copied page would still load and store the
// members of the original.
void COptionPage::Bind(std::initializer_list<OptionBinding> bindings) {
  bindings_.assign(bindings);
  snapshot_.clear();
  // Placeholders are used instead of the members' values, because a constructor may bind members
  // that have no value yet.
  for (const OptionBinding& binding : bindings_)
    snapshot_.push_back(std::holds_alternative<int*>(binding.member) ? BoundValue(0)
                                                                    : BoundValue(std::string()));
}

void COptionPage::LoadBoundValues(int builtInDefaults) {
  for (const OptionBinding& binding : bindings_) {
    // A binding without a key has a null setting, so this test must come before the dereference
    // below.
    if (!binding.IsStored()) continue;
    const Setting& setting = *binding.setting;
    // Built-in values win even on a mirrored page. For kRetry, whose entry has default 1 and
    // built-in 0, a page built with built-in defaults starts at 0.
    if (std::holds_alternative<int*>(binding.member))
      binding.Assign(builtInDefaults  ? BuiltInInt(setting)
                     : mirrorSection_ ? ReadRunUserSetting(setting, mirrorSection_)
                                      : ReadSetting(setting));
    else
      binding.Assign(builtInDefaults  ? BuiltInText(setting)
                     : mirrorSection_ ? ReadRunUserSettingText(setting, mirrorSection_)
                                      : ReadSettingText(setting));
  }
}

std::optional<BoundValue> COptionPage::StoredValue(const OptionBinding& binding) const {
  return binding.Value();
}

// Asks StoredValue once per member and keeps the answer, so the store and the mirror cannot
// differ. A member answered with nullopt is skipped in both, and whatever was stored for it before
// remains.
void COptionPage::StoreBoundValues() const {
  std::vector<std::pair<const Setting*, BoundValue>> stored;
  for (const OptionBinding& binding : bindings_) {
    if (!binding.IsStored()) continue;
    std::optional<BoundValue> value = StoredValue(binding);
    if (!value) continue;
    if (const int* number = std::get_if<int>(&*value))
      WriteSetting(*binding.setting, *number);
    else
      WriteSettingText(*binding.setting, std::get<std::string>(*value));
    // The value is moved away here, so this has to follow the write above, which still reads from
    // it.
    stored.emplace_back(binding.setting, std::move(*value));
  }
  if (!mirrorSection_) return;
  // A password stays in the user's own settings: the machine's are for every user to read.
  for (const auto& [setting, value] : stored) {
    // Deleting, rather than just skipping, also clears a value already present under this key.
    if (setting->type == SettingType::Scrambled)
      DeleteUserMachineValue(mirrorSection_, setting->key);
    else if (const std::string* text = std::get_if<std::string>(&value))
      WriteUserMachineString(mirrorSection_, setting->key, *text);
  }
  for (const auto& [setting, value] : stored)
    if (const int* number = std::get_if<int>(&value))
      WriteUserMachineInt(mirrorSection_, setting->key, *number);
}

void COptionPage::SnapshotValues() {
  for (std::size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].InSnapshot()) snapshot_[i] = bindings_[i].Value();
}

void COptionPage::OnReset() {
  for (std::size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].InSnapshot()) bindings_[i].Assign(snapshot_[i]);
}

// Finds the member by address, not by value: pass the page's own member, since a copy matches no
// binding and ends in the abort.
int COptionPage::SnapshotOf(const int& member) const {
  for (std::size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].Binds(&member) && bindings_[i].InSnapshot())
      return std::get<int>(snapshot_[i]);
  // Every caller names a member of its own snapshot set.
  std::abort();
}

// Both bounds are allowed: for 1 to 65535, the value 65535 passes, while 0 and 65536 bring up the
// message.
BOOL COptionPage::CheckRange(int value, int minimum, int maximum) {
  if (value >= minimum && value <= maximum) return TRUE;
  std::string text = ReplaceFirst(LoadResString(kIntegerRangeId), "%1", std::to_string(minimum));
  ShowText(ReplaceFirst(text, "%2", std::to_string(maximum)), MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

// The length is counted in bytes, and a password of exactly kMaxPasswordLength passes.
BOOL COptionPage::CheckPasswordLength(const std::string& password) {
  if (password.size() <= kMaxPasswordLength) return TRUE;
  ShowText(ReplaceFirst(LoadResString(kTextLengthId), "%1", std::to_string(kMaxPasswordLength)),
           MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

// Takes a reference because SnapshotOf needs the member's own address. With 1 in the snapshot, a
// member reading -1 becomes 1; zero or more is left alone.
void COptionPage::KeepChosenRadio(int& member) const {
  if (member < 0) member = SnapshotOf(member);
}

int COptionPage::ShowPageMessage(UINT stringId, UINT type, int unattendedAnswer) {
  return ShowText(LoadResString(stringId), type, unattendedAnswer);
}

}  // namespace harrowg9
