#pragma once
// The task wizard's message boxes, through the prompter, with the program's title. A question
// that nobody can answer takes the answer that changes nothing (No, Cancel).
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CMyPage;

int WizardMessage(const CMyPage& page, platform::UINT stringId, platform::UINT type);
int WizardMessageText(const CMyPage& page, const std::string& text, platform::UINT type);

// The characters no task name or target path may hold: / * ? " < > |
bool HasInvalidNameCharacter(std::string_view text);

}  // namespace harrowg9
