#pragma once
// The network shares the multiple-folder choice remembers besides the drives: read from the
// profile at every opening, grown by the shares the user navigates to, never written back.
// UI thread only.
#include <string>
#include <vector>

namespace harrowg9 {

inline constexpr std::size_t kMaxCustomUncRoots = 30;

// The remembered share roots ("\\server\share"), in order.
std::vector<std::string>& CustomUncRoots();

// Empties the list and refills it from "Settings"/"CustomPath0".."CustomPath29": the values that
// are reachable network paths, sorted ignoring case.
void LoadCustomUncRoots();

// Appends a root not remembered yet (ignoring case); with the list full the oldest goes.
void AddCustomUncRoot(const std::string& root);

}  // namespace harrowg9
