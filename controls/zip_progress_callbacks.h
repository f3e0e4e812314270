#pragma once
// The zip engine's status-text and item-progress callbacks for work shown in a progress dialog
// (task export and import): the status texts "<verb> <n> of <count> - <name>" give the item
// being stored, and each item's percentage moves the bar within that item's share of the whole.
// Both return 1 to cancel the engine, 0 to go on.
#include <cstdint>

namespace harrowg9 {

class CShellProgressDlg;

// One per engine call, filled by the caller.
struct ZipProgressContext {
  CShellProgressDlg* dialog = nullptr;
  int currentItem = 0;
  int totalItems = 0;
  bool started = false;    // the first numbered status text was seen and the total taken
  bool cancelled = false;  // the caller's own cancel
  std::uint32_t lastPercent = 0;
};

// The engine's item percentage: the bar at (item - 1) / total x 100 + percent / total, and the
// text on line 2.
int ZipItemProgressCallback(const char* text, std::uint32_t percent, void* context);

// The engine's status text: takes the item number and the total from it.
int ZipStatusCallback(const char* text, std::uint32_t unused, void* context);

}  // namespace harrowg9
