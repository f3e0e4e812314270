#pragma once
// Backups of the format "duplicate files" onto discs: the found files themselves are burnt,
// disc after disc, each disc labelled "<label> NNN" with its number in the set, checked by its
// first file and, when asked, file by file by MD5. The burns catalog what they put on the disc
// into the run's listing and list file; the run gate is held for the whole sequence.
#include <cstdint>

#include "platform/base/win_types.h"

namespace harrowg9 {

class CTaskJob;

// 1 done, 0 stopped (the worker fails the run).
int DuplicateFilesToDisc(CTaskJob& job);

// The usable free bytes of the disc in the job's recorder; 0 when there is no usable disc and
// nobody puts one in.
std::uint64_t CheckDiscForDuplicates(CTaskJob& job);

// 1 when the first file of the current disc is on the disc with its size.
int CheckDiscCopies(platform::HWND owner, CTaskJob& job);

// Compares every file of the current disc with its source by MD5; `verify` is cleared by a
// failed or skipped verification. 0 when the user cancelled.
int VerifyDiscCopies(platform::HWND owner, CTaskJob& job, int& verify);

}  // namespace harrowg9
