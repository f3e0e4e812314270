#pragma once
// Space on the target medium before and while a backup writes to it, and the run's small
// prompts: change or erase a full medium, how to treat a medium before spanning, a failed
// verification, a changed task name. Each runs on the caller's thread and returns the answer;
// with nobody to answer, a medium is never erased or formatted and a retry question gives up.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CTaskJob;

// What a CD/DVD drive used as a removable medium keeps free.
inline constexpr std::uint64_t kDiscReserve = 52428800;

// 1 when the target's drive has the needed bytes free for the caller; else 0, telling the user
// when `ask` is set.
int CheckTargetFolderSpace(platform::HWND owner, const std::string& targetPath, std::uint64_t needed, int ask);

// The usable free bytes of the target's drive (less the reserve of a CD/DVD drive); 0 when
// there are none or the user gave up. Without `ask` nothing is shown; with it, a CD/DVD drive
// that does not answer is offered to be formatted.
std::uint64_t CheckTargetFreeSpace(int cdDrive, platform::HWND owner, const std::string& targetPath, int ask);

// The same for the removable medium of the job's target; a full medium that is no CD/DVD drive
// can be switched or erased.
std::uint64_t GetRemovableFreeSpace(CTaskJob& job, platform::HWND owner, const std::string& targetPath, int ask);

// A full medium: -1 cancel, 0 switch, 1 erase (done: its contents went to the trash).
int PromptFullMedium(CTaskJob& job, platform::HWND owner);

// Before spanning onto the removable medium of the target: 1 go on, 0 stop (reported).
int PromptSpanningOptions(CTaskJob& job, platform::HWND owner, const std::string& targetPath);

// 0 append, 1 erase, -1 cancel. "Do this for all mediums" keeps the answer for the run.
int PromptMediaOptions(CTaskJob& job, const std::string& content);

// 0 skip this verification, 1 skip all verifications, 2 cancel.
int PromptVerificationFailed(const std::string& content);

// 0 rename the task, 1 create a new task based on it, -1 cancel.
int CheckTaskNameWithDialog();

// Switch or erase a full medium: 1 erase (ticking "Do this for all mediums" erases later media
// without asking), 0 switch, -1 cancel or no dialog.
int AskEraseRemovableMedia(CTaskJob& job, const std::string& content);

// 1 when an archive of the job's set lies on the target's drive (the set's '|'-separated list
// with each drive letter replaced by the target's).
int IsSetArchiveOnDrive(const CTaskJob& job, std::string_view targetPath);

}  // namespace harrowg9
