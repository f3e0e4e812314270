#pragma once
// Where a backup goes, settled by its worker: a removable target found by its medium's volume
// label or a drive the user names, the kind of the target's drive, and a medium that is not
// blank. Each step that cannot go on reports why, fails the run and answers false; the worker
// then ends the run.
namespace harrowg9 {

class CTaskJob;

// Before the scan: the target of a removable or CD/DVD task.
bool SelectBackupTarget(CTaskJob& job);

// After the user's confirmation: the drive's kind (a removable target on a USB hard disk is
// written like a folder target), then the medium in a removable or CD/DVD drive: one that is not
// blank is used only when the user agrees, and its own volume number is written again when its
// label names this set.
bool CheckTargetMedium(CTaskJob& job);

}  // namespace harrowg9
