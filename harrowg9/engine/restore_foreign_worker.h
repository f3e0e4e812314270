#pragma once
// RunForeignRestore: the worker that restores from an archive of a foreign format (tar, gzip,
// ARJ, LHA, cabinet, uuencoded, mail, BinHex, compress) through the table of formats. The
// readers replace a file silently, so the extract option "Overwrite" is applied here first.
// Ends by posting UM_RESTORE_DONE to the restore thread.
namespace harrowg9 {

struct CRestoreJob;

int RunForeignRestore(CRestoreJob& job);

}  // namespace harrowg9
