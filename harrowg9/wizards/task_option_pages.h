#pragma once
// The pages of a task's "Backup Options" sheet: the job's own option pages that apply to its
// format, source kind, backup type and target, in the sheet's order.
#include <vector>

namespace harrowg9 {

class COptionPage;
class CTaskJob;

// `edit`: the edit variant of the wizard, which never offers the folder page. Also tells the
// advanced page whether the task backs up the system state and the compression page whether
// the target is a disc or removable media, as those pages show themselves by it.
std::vector<COptionPage*> TaskOptionPages(CTaskJob& job, bool edit);

}  // namespace harrowg9
