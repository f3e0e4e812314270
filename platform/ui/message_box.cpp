/*
 * Turns type bits into button ids and a default button, and prepares text for log lines. The order
 * of the button list matters, because MessageBoxDefaultButton indexes into it.
 */
#include "platform/ui/message_box.h"

namespace platform {

std::vector<int> MessageBoxButtons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
  }
}

int MessageBoxDefaultButton(UINT type) {
  const std::vector<int> buttons = MessageBoxButtons(type);
  // MB_DEFBUTTON2 is 0x100, so the shift gives index 1, which is IDNO for MB_YESNO. MB_DEFBUTTON3
  // gives 2, past the two buttons, and the answer is IDYES.
  const std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

std::string ButtonName(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDCLOSE: return "Close";
    case IDHELP: return "Help";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    default: return "#" + std::to_string(id);
  }
}

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingBlank = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      pendingBlank = !out.empty();
      continue;
    }
    // A run of breaks adds one blank at most, and none at the start, at the end or before existing
    // white space: "a\r\n\r\nb" and "a\n b" both give "a b".
    if (pendingBlank && c != ' ' && c != '\t') out += ' ';
    pendingBlank = false;
    out += c;
  }
  return out;
}

}  // namespace platform
