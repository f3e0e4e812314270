/*
 * Holds one process-wide pair of question callbacks and puts a restore's questions through them. A
 * callback that is missing or returns false leads to the unattended answer, and the question goes
 * to the program log.
 */
#include "harrowg9/engine/restore_questions.h"

#include <mutex>

#include "common/resource_strings.h"
#include "harrowg9/core/program_log.h"
#include "platform/base/display_path.h"

namespace harrowg9 {
namespace {

std::mutex questionsMutex;
RestoreQuestions installed;

// Returns a copy so that the lock is free again before a callback runs: a dialog may stay open for
// long, and SetRestoreQuestions must not wait for it.
RestoreQuestions Current() {
  std::lock_guard lock(questionsMutex);
  return installed;
}

}  // namespace

void SetRestoreQuestions(RestoreQuestions questions) {
  std::lock_guard lock(questionsMutex);
  installed = std::move(questions);
}

int AskOverwriteExisting(const OverwriteQuestion& question) {
  const RestoreQuestions questions = Current();
  int answer = kKeepFile;
  if (questions.overwrite && questions.overwrite(question, answer)) return answer;
  WriteProgramLog(FormatText("Confirm File Replace: The file '%s' already exists. [No]",
                             platform::ToDisplayPath(question.existingPath).c_str()));
  return kKeepFile;
}

CodeAnswer AskDecryptionCode(const CodeQuestion& question) {
  const RestoreQuestions questions = Current();
  CodeAnswer answer;
  if (questions.code && questions.code(question, answer)) return answer;
  WriteProgramLog(FormatText("Decryption Code: %s [Skip This File]", question.prompt.c_str()));
  // A fresh answer, whose button is kCodeSkipFile, because the callback may have changed `answer`
  // before it returned false.
  return CodeAnswer{};
}

}  // namespace harrowg9
