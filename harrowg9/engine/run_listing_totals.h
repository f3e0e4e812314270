#pragma once
// What the end of a backup run puts in its listing besides the entries: the MD5 digests of the
// run's files when the task asks for them, and the total of the files' sizes.
#include <cstdint>

namespace harrowg9 {

class CTaskJob;

// Block C of the run's listing: the run's MD5 list, 40 bytes an entry, when the task's "MD5"
// setting is on and the list is not empty; otherwise no block.
void CopyMd5ListToListing(CTaskJob& job);
// The sum of the run's file sizes; 0 for a run without files.
std::uint64_t SumFileSizes(const CTaskJob& job);

}  // namespace harrowg9
