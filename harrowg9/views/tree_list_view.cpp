/*
 * Builds the base window style of the tree list control, which derived views can change by
 * overriding ControlStyle.
 */
#include "harrowg9/views/tree_list_view.h"

namespace harrowg9 {
namespace {

constexpr platform::DWORD kChildStyle = 0x40000000;
constexpr platform::DWORD kVisibleStyle = 0x10000000;
constexpr platform::DWORD kBorderStyle = 0x00800000;

}  // namespace

platform::DWORD CTreeListView::ControlStyle() const { return kChildStyle | kVisibleStyle | kBorderStyle; }

}  // namespace harrowg9
