#pragma once
// The restore wizard's choice of a backup: the sessions of a task as rows (state, time, file
// count), grouped under one "Backup Set" row for progressive backups that keep every version,
// and the choice of a row written into the wizard's record.
#include <memory>
#include <string>
#include <vector>

#include "harrowg9/runner/extract_wizard_data.h"
#include "harrowg9/tasks/catalog_item.h"
#include "harrowg9/tasks/task_script_info.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

class CharrowgleamTreeView;

// Why a session cannot be restored. A restorable row carries its catalog record instead.
enum SessionState : int {
  kSessionGroup = 0,     // the "Backup Set" row
  kSessionMissing = 2,   // no catalog file
  kSessionEmpty = 3,     // the catalog file is empty
  kSessionNoNode = 5,    // no catalog node of the task in the task tree
  kSessionLocked = 6,    // another holder keeps the catalog locked
  kSessionRestorable = 7,
};

struct SessionRow {
  std::string name;  // the catalog file name; the group row's text
  int image = 0;
  int parent = -1;   // the group row's index, -1 at the top
  int state = kSessionRestorable;
  platform::UINT statusId = 0;  // 0 on the group row
  std::shared_ptr<CCatalogItem> record;  // restorable rows only
  std::string timeText;
  std::string filesText;
  bool marker = false;  // the listing carries the folder-map marker: overlay image 1
};

struct SessionRows {
  std::vector<SessionRow> rows;
  int selected = -1;  // the row chosen at start: the group row, else the last restorable session
  bool grouped = false;
};

// The image of the task's rows: 3 remote, 1 removable, 2 disc, 0 otherwise.
int SessionImageIndex(const TaskScriptInfo& info);

// The rows of every session the task's job file names, in its order; the catalog nodes are
// searched under the task's item and the tasks after it.
SessionRows ListRestoreSessions(const TaskScriptInfo& info, const std::string& taskName,
                                const CharrowgleamTreeView& tree, platform::HTREEITEM taskItem);

// The row's sessions into the record: 1 applied; 0 refused with its message box (146 for a
// session that cannot be restored, 4025 for a set with one). The record's catalog names and
// listings are emptied before the row is checked.
int ApplyChoice(ExtractWizardData& data, const SessionRows& rows, int row, platform::HWND owner);

}  // namespace harrowg9
