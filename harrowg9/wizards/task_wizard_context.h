#pragma once
// What the task wizard's pages tell its finish, and what outlives one run of the sheet: one
// instance per process, used on the main thread only. The first page sets the overwrite and
// rename marks (and clears both at the start of every Next); the finish acts on them and clears
// them, so a cancelled wizard leaves them set until the next Next of a first page.
#include <string>

namespace harrowg9 {

struct TaskWizardContext {
  // The summary page while a save runs.
  bool g_bSavingTask = false;
  // The user agreed to replace an existing task of the chosen name.
  bool g_bTaskOverwriteConfirmed = false;
  // The user chose to rename the task; the finish removes the task of the old name.
  bool g_bTaskRenamed = false;
  std::string g_strRenamedTaskOldName;
  // The schedule page: a schedule value differs from the job's (cleared when that page is made).
  bool g_bScheduleChanged = false;
  // The schedule page: the job's user-session flag as it was loaded.
  bool g_bLoadedUserSession = false;
  // The existing backup file the user agreed to overwrite on the destination page. It is
  // deleted by the finish once the task is saved, never while the wizard can still be cancelled.
  std::string m_strConfirmedOverwrite;
};

TaskWizardContext& CurrentTaskWizardContext();

}  // namespace harrowg9
