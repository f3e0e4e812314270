/*
 * Turns title, paint and activation requests into messages that are sent, not posted, so the
 * window's procedure has answered before a call returns.
 */
#include "platform/kernel/window_requests.h"

#include <algorithm>
#include <vector>

#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace platform {

BOOL SetWindowText(HWND hwnd, std::string_view text) {
  // A string_view need not end in a null character, which the receiver of c_str() relies on.
  const std::string terminated(text);
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(terminated.c_str())) != 0 ? TRUE : FALSE;
}

std::string GetWindowText(HWND hwnd) {
  const LRESULT length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  // A length of 5 gives 6 bytes, one for the terminator; the result is later capped at 5
  // characters, whatever count the window reports.
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessage(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  if (copied <= 0) return {};
  return std::string(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(copied), buffer.size() - 1));
}

BOOL UpdateWindow(HWND hwnd) {
  // Checked first because SendMessage answers 0 for a dead handle and may do so for a live one.
  if (!IsWindow(hwnd)) return FALSE;
  SendMessage(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
  return TRUE;
}

}  // namespace platform
