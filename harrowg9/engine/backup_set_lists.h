#pragma once
// What the end of a backup run records of its backup set in the job (the job file's texts):
// the catalogs of the set, its archives, the files it holds, and its sources. A task that keeps
// no versions writes the catalog and archive lists once; one that keeps versions adds each run's.
#include <string>

namespace harrowg9 {

class CTaskJob;

// Text 1: the catalog's file name and "|" ("Docs.zif|"), the whole list when it is empty,
// appended when the task keeps versions. A catalog's folder is MakeBackupSetFilePath(task, name).
void AddCatalogFolderToSet(CTaskJob& job, const std::string& catalogPath);
// Text 3: the archive's path and "|", by the same rule.
void AddArchiveToSet(CTaskJob& job, const std::string& archivePath);
// Text 2, for the backup types that also take new files (2 and 3): a '|', then the path of each
// file the set holds, each followed by '|' ("|C:\Data\a.txt|C:\Data\b.txt|"). Lists of earlier
// versions lack the first '|' and may name files the set never stored: they are not trusted.
//
// For a run that adds to its set: the set's files as the run's previous-file list. A list that is
// missing or not trusted is made again from the attached file list of the set's full catalog
// (the stored name and the own path of every file its archive holds); when that cannot be read,
// every file is new to the set.
void LoadSetFileList(CTaskJob& job);
// After a run that made its backup: a run that began its set, or found the set's list lost, lists
// every file it stored; an incremental run adds the stored files the list lacked; a differential
// run keeps the list of its full backup. A new set of the other types drops the last set's list.
void RecordSetFileList(CTaskJob& job);
// Text 4, the set's sources, and the sources the run's listing records (its text B and macro
// flag). A source written with a path macro is kept as ' "source|expansion"'. A run that updated
// the set's archive (its append flag) records the set's sources in its listing.
void RecordSetSources(CTaskJob& job);

}  // namespace harrowg9
