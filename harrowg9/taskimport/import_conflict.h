#pragma once
// The question when an imported task's name is taken already: replace the task, keep both (the
// import takes the proposed name) or cancel.
#include <string>

namespace harrowg9 {

inline constexpr int kImportNoConflict = 0;
inline constexpr int kImportReplace = 1;
inline constexpr int kImportKeepBoth = 2;
inline constexpr int kImportCancel = -1;

// kImportReplace, kImportKeepBoth, or kImportCancel (also when the dialog cannot be shown).
int AskImportConflict(const std::string& proposedName);

}  // namespace harrowg9
