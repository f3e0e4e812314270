#pragma once
// What the end of a backup run records of its backup set in the job (the job file's texts):
// the catalogs of the set, its archives, and its sources. A task that keeps no versions writes
// the catalog and archive lists once; one that keeps versions adds each run's.
#include <string>

namespace harrowg9 {

class CTaskJob;

// Text 1: the catalog's file name and "|" ("Docs.zif|"), the whole list when it is empty,
// appended when the task keeps versions. A catalog's folder is MakeBackupSetFilePath(task, name).
void AddCatalogFolderToSet(CTaskJob& job, const std::string& catalogPath);
// Text 3: the archive's path and "|", by the same rule.
void AddArchiveToSet(CTaskJob& job, const std::string& archivePath);
// Text 4, the set's sources, and the sources the run's listing records (its text B and macro
// flag). A source written with a path macro is kept as ' "source|expansion"'. A run that updated
// the set's archive (its append flag) records the set's sources in its listing.
void RecordSetSources(CTaskJob& job);

}  // namespace harrowg9
