#pragma once
// Numbers of the standard progress bar's messages, which a progress control of ours answers.
#include "platform/base/win_types.h"
#include "platform/kernel/messages.h"

namespace platform {

constexpr UINT PBM_SETRANGE = WM_USER + 1;  // lParam: low word the lower, high word the upper bound
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;

constexpr LPARAM MakeRangeParam(WORD low, WORD high) { return static_cast<LPARAM>(low | (static_cast<DWORD>(high) << 16)); }

}  // namespace platform
