/*
 * Turns an engine result code into a message box, or just into its string id. The entry
 * FindResultText gives for the code and zipFlag decides the text, icon and buttons; a code without
 * an entry gets a substitute text and the error style.
 */
#include "zipengine/archive_engine_error.h"

#include <string>

#include "platform/base/string_table.h"
#include "platform/kernel/window_requests.h"
#include "platform/ui/prompter.h"
#include "zipengine/result_codes.h"

namespace zipengine {
namespace {

constexpr platform::UINT kProgramTitle = 57344;

platform::UINT BoxStyle(ResultStyle style) {
  switch (style) {
    case ResultStyle::kInformation:
      return platform::MB_OK | platform::MB_ICONINFORMATION;
    case ResultStyle::kErrorYesNo:
      return platform::MB_YESNO | platform::MB_ICONERROR;
    default:
      return platform::MB_OK | platform::MB_ICONERROR;
  }
}

// The text of a code no table knows: the string-table text of that id when there is one.
std::string UnknownCodeText(int code, bool zipFlag) {
  // String ids are unsigned, so zero and negative codes skip the string table: -5 with zipFlag set
  // gives "Error Z-5".
  std::string text = code > 0 ? platform::LoadResString(static_cast<platform::UINT>(code)) : std::string();
  if (text.empty()) text = std::string("Error ") + (zipFlag ? "Z" : "U") + std::to_string(code);
  return text;
}

}  // namespace

int ShowArchiveEngineError(int resultCode, bool zipFlag, platform::HWND owner, bool idOnly) {
  const ResultText* known = FindResultText(resultCode, zipFlag);
  if (idOnly) return known ? known->stringId : resultCode;
  // This must come before the text is built, since a std::string cannot be made from a null
  // pointer.
  if (known && (known->text == nullptr || known->silentCancel)) return 1;
  const std::string text = known ? known->text : UnknownCodeText(resultCode, zipFlag);
  const platform::UINT style = BoxStyle(known ? known->style : ResultStyle::kError);
  if (owner != 0) platform::SetForegroundWindow(owner);
  return platform::MessageBox(owner, text, platform::LoadResString(kProgramTitle), style);
}

}  // namespace zipengine
