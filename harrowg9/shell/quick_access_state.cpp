/*
 * Writes the quick-access toolbar's state to the profile and reads it back with checks. Saving
 * stores one numbered key per command and then their count; loading starts from the defaults and
 * takes the count as the sign that a state was stored. Both directions share the key names below,
 * so they must change together.
 */
#include "harrowg9/shell/quick_access_state.h"

#include <algorithm>
#include <string>

#include "harrowg9/core/message_numbers.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

constexpr const char* kSection = "MFCRibbons";
constexpr const char* kOnTopKey = "QuickAccessToolbarOnTop";
constexpr const char* kCountKey = "Number Commands";
constexpr const char* kMinimizedKey = "IsMinimized";

std::string CommandKey(std::size_t index) { return "MFCRibbonBar-" + std::to_string(index); }

int ReadInt(const char* key, int defaultValue) {
  // The cast keeps the result signed, which the loader's test for a negative count relies on.
  return static_cast<int>(platform::GetProfileInt(kSection, key, defaultValue));
}

bool Contains(const std::vector<platform::UINT>& ids, platform::UINT id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

const std::vector<platform::UINT>& QuickAccessOffered() {
  static const std::vector<platform::UINT> offered = {
      ID_NEW_TASK,        ID_EDIT_TASK,      ID_BACKUP_SELECTED_TASK, ID_TREE_PROPERTIES,
      ID_RESET_TASK,      ID_DELETE_TASK,    ID_DEFAULT_OPTIONS,      ID_RESIZE_COLUMN_WIDTHS,
      ID_LIST_OPEN,       ID_LIST_PREVIEW,   ID_EDIT_SELECT_ALL,      ID_BACKUP_AND_SHUTDOWN,
      ID_BATCH_BACKUP,    ID_SCHEDULE_BACKUP, ID_PREPARE_BACKUP};
  return offered;
}

QuickAccessState QuickAccessDefaults() {
  return {true, {ID_NEW_TASK, ID_EDIT_TASK, ID_BACKUP_SELECTED_TASK}, false};
}

void SaveQuickAccessState(const QuickAccessState& state) {
  platform::WriteProfileInt(kSection, kOnTopKey, state.onTop ? 1 : 0);
  for (std::size_t index = 0; index < state.shown.size(); ++index)
    platform::WriteProfileInt(kSection, CommandKey(index).c_str(), static_cast<int>(state.shown[index]));
  // Keys of a longer earlier list are not removed; after five commands shrink to three, the count
  // of 3 keeps the loader away from keys 3 and 4.
  platform::WriteProfileInt(kSection, kCountKey, static_cast<int>(state.shown.size()));
  platform::WriteProfileInt(kSection, kMinimizedKey, state.minimized ? 1 : 0);
}

QuickAccessState LoadQuickAccessState(const std::vector<platform::UINT>& ribbonCommands) {
  QuickAccessState state = QuickAccessDefaults();
  // A stored count of 0 is a toolbar emptied on purpose and stays empty; only a negative one
  // brings the defaults.
  const int count = ReadInt(kCountKey, -1);
  if (count < 0) return state;
  state.onTop = ReadInt(kOnTopKey, 1) != 0;
  state.shown.clear();
  // More keys than the ribbon has commands can only repeat or name what is not on it.
  const std::size_t keys = std::min<std::size_t>(static_cast<std::size_t>(count), ribbonCommands.size());
  for (std::size_t index = 0; index < keys; ++index) {
    const auto id = static_cast<platform::UINT>(ReadInt(CommandKey(index).c_str(), 0));
    // Skipped ids leave no gap: stored A, A, 0, B gives A, B.
    if (id == 0 || !Contains(ribbonCommands, id) || Contains(state.shown, id)) continue;
    state.shown.push_back(id);
  }
  state.minimized = ReadInt(kMinimizedKey, 0) != 0;
  return state;
}

}  // namespace harrowg9
