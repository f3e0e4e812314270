#pragma once
// The "TreeList" window class: registered once per process, by the main frame at start-up and
// again, without effect, by every wrapper that creates a control.
namespace harrowg9 {

inline constexpr char kTreeListClassName[] = "TreeList";

// 1: the class is registered, now or by an earlier call.
int RegisterTreeListClass();
bool IsTreeListClassRegistered();

}  // namespace harrowg9
