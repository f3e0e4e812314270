/*
 * Keeps one process-wide list of share roots; AddCustomUncRoot refuses names that differ only in
 * case and holds the list to kMaxCustomUncRoots entries. Loading adds its values through the same
 * function and sorts them afterwards.
 */
#include "controls/custom_unc_roots.h"

#include <algorithm>

#include "common/text_compare.h"
#include "platform/base/volumes.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {

using namespace platform;

namespace {

constexpr char kSettingsSection[] = "Settings";
constexpr char kUnsetValue[] = "*";

}  // namespace

std::vector<std::string>& CustomUncRoots() {
  static std::vector<std::string> roots;
  return roots;
}

void LoadCustomUncRoots() {
  std::vector<std::string>& roots = CustomUncRoots();
  roots.clear();
  for (std::size_t i = 0; i < kMaxCustomUncRoots; ++i) {
    const std::string key = "CustomPath" + std::to_string(i);
    // The default "*" marks a missing key, so a gap in the numbering is passed over and does not
    // end the loop.
    const std::string value = GetProfileString(kSettingsSection, key.c_str(), kUnsetValue);
    // GetDriveType wants a root with its closing backslash; the value is stored without it.
    if (value != kUnsetValue && GetDriveType(value + "\\") == DRIVE_REMOTE) AddCustomUncRoot(value);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const std::string& a, const std::string& b) { return CompareIgnoringCase(a, b) < 0; });
}

void AddCustomUncRoot(const std::string& root) {
  std::vector<std::string>& roots = CustomUncRoots();
  if (std::any_of(roots.begin(), roots.end(), [&](const std::string& known) { return EqualsIgnoringCase(known, root); }))
    return;
  // Makes room first: a 31st root pushes out the front one and the size stays 30.
  if (roots.size() >= kMaxCustomUncRoots) roots.erase(roots.begin());
  roots.push_back(root);
}

}  // namespace harrowg9
