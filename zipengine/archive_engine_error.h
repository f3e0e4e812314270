#pragma once
// Telling the user what an engine result means: the text of ResultText's tables in a message box
// captioned with the program's title, or only the text's string id.
#include "platform/base/win_types.h"

namespace zipengine {

// With `idOnly`: the code's string id, shown nowhere (cancel codes too; 0 for codes that have
// no text). Otherwise codes without a text and cancel codes show nothing and return 1; any other
// code brings `owner` to the front and shows its text in a box owned by it (none for 0) with
// the table's icon and buttons, and returns the button pressed. A code in neither table shows
// the string-table text of that id, or "Error Z<code>" / "Error U<code>" when there is none.
int ShowArchiveEngineError(int resultCode, bool zipFlag, platform::HWND owner, bool idOnly);

// The same for a framework window (anything with GetSafeHwnd); none when null.
template <typename Window>
int ShowArchiveEngineErrorFor(int resultCode, bool zipFlag, const Window* owner, bool idOnly) {
  return ShowArchiveEngineError(resultCode, zipFlag, owner ? owner->GetSafeHwnd() : 0, idOnly);
}

}  // namespace zipengine
