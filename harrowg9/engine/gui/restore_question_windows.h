#pragma once
// The restore's questions (restore_questions.h) answered with the two dialogs, shown on the
// main thread while the asking worker keeps its queue served. Installed by the program's main.
#include "harrowg9/engine/restore_questions.h"

namespace harrowg9 {

RestoreQuestions MakeRestoreQuestionWindows();

}  // namespace harrowg9
