#pragma once
// The two questions of a restore that are dialogs of their own: may an existing file be
// replaced, and what is the decryption code. The program fills the seam with its windows; where
// nobody fills it or the window cannot be shown, each takes its unattended answer (keep the
// file; skip it), and question and answer become a program-log line.
#include <functional>
#include <string>

#include "platform/base/win_types.h"
#include "records/archive_entry.h"

namespace harrowg9 {

// The overwrite dialog's answers (its button ids).
enum : int {
  kReplaceFile = 6,
  kKeepFile = 7,
  kReplaceAll = 5,
  kKeepAll = 11,
  kCancelRestore = 2,
};

// The decryption-code dialog's answers.
enum : int { kCodeOk = 1, kCodeSkipFile = 2, kCodeUseForAll = 7 };

struct OverwriteQuestion {
  std::string existingPath;  // Windows form
  ArchiveEntry entry;        // the archive's file that would replace it
  platform::HWND owner = 0;
};

struct CodeQuestion {
  std::string prompt;
  platform::HWND owner = 0;
};

struct CodeAnswer {
  int button = kCodeSkipFile;
  std::string code;
};

struct RestoreQuestions {
  // Each returns false when it could not ask (no window could be shown).
  std::function<bool(const OverwriteQuestion&, int& answer)> overwrite;
  std::function<bool(const CodeQuestion&, CodeAnswer& answer)> code;
};

// Installed once at start-up (and by tests); empty members ask nobody.
void SetRestoreQuestions(RestoreQuestions questions);

int AskOverwriteExisting(const OverwriteQuestion& question);
CodeAnswer AskDecryptionCode(const CodeQuestion& question);

}  // namespace harrowg9
