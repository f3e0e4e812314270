#pragma once
// Ready-made tasks for what users most often keep (documents, photos, music, settings, ...): a
// task whose sources are path macros ("<DOCUMENTS>\*.*"), so the same script backs up whichever
// user's folders run it. Kind 9999 is a task made from a template's own sources and filters.
// The job is made here; the frame runs the wizard or writes the script.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CTaskJob;

inline constexpr int kTemplateTaskKind = 9999;

struct PresetTask {
  std::unique_ptr<CTaskJob> job;  // null: nothing to create (a template without a name)
  std::string target;             // the archive in the Backup Folder Path named after the task
  // No source of the preset's kind exists on this system (the registry, a program it does not
  // have): there is no job, and this names the task that was asked for.
  std::string missingKind;
};

// The job of a preset kind (0-11) or of a template (9999, with its name, sources and filters),
// with every other setting the user's current default. A preset keeps the sources this system
// has a folder for.
PresetTask MakePresetTask(int kind, const std::string& name, const std::string& sources, const std::string& include,
                          const std::string& exclude, int includeSubfolders);

// The quoted temporary folders (the program's Temp Path, the system's, the Internet cache), each
// joined with "*.*", separated by blanks; empty when none is known.
std::string BuildTempFoldersExcludeList();

// What the preset command tells when this system has no source of its kind.
std::string MissingPresetKindText(const std::string& taskName);

// The preset kind of one of the twelve preset commands; -1 for any other command.
int PresetKindOfCommand(platform::UINT command);

// The kinds the first start creates, in order, on a system of that class (6: the current one).
std::vector<int> FirstRunPresetKinds(int osClass);

}  // namespace harrowg9
