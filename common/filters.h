#pragma once
// Include and exclude filters of a backup task: the user's two filter texts become four pattern
// lists, and every folder and file of a scan is tested against them.
#include <string>
#include <string_view>
#include <vector>

// Lower-case patterns; an empty list stands for "no list".
using FilterPatternList = std::vector<std::string>;

// The four lists a job carries, and its include-subfolders flag, which selects subfolder mode.
struct TaskFilters {
  FilterPatternList includeFiles;
  FilterPatternList excludeFiles;
  FilterPatternList includeFolders;
  FilterPatternList excludeFolders;
  bool includeSubfolders = false;
};

void BuildTaskFilters(TaskFilters& job, std::string_view includeText, std::string_view excludeText);
void FreeTaskFilters(TaskFilters& job);

// Appends each item of a filter text (quoted items keep their blanks) as a new last row of a
// list's rows, the rows a page's list shows: cut as SplitFilterText cuts it, but keeping the
// case and without the folder rule.
void FillListCtrlFromItemText(std::vector<std::string>& listRows, std::string_view text);

// Items become lower-case file patterns; an item holding "*.*" (but not just "*.*") gives the
// folder pattern before it when a folder list is wanted.
void SplitFilterText(std::string_view text, FilterPatternList& files, FilterPatternList* folders);

int IsFileFilteredOut(std::string_view filePath, const TaskFilters& job);
int IsFolderFilteredOut(std::string_view folderPath, const TaskFilters& job);

bool PassesFileFilters(std::string_view lowerPath, const FilterPatternList& include,
                       const FilterPatternList& exclude, bool subfolderMode);
bool PassesFolderFilters(std::string_view lowerPath, const FilterPatternList& include,
                         const FilterPatternList& exclude, bool subfolderMode);

int MatchFilePatternList(const FilterPatternList& list, std::string_view path, bool subfolderMode);
int MatchFolderPatternList(const FilterPatternList& list, std::string_view folderPath,
                           bool subfolderMode);

// Flags: 1 = '\' separates (wildcards do not match it); 4 = a leading '.' must be matched by a
// literal '.'. Returns 0 on a match, 1 on none, -1 (errno EINVAL) for flags above 7.
int MatchWildcard(std::string_view pattern, std::string_view name, int flags);

bool HasWildcards(std::string_view text);
bool IsPrefixOf(std::string_view prefix, std::string_view text);
bool HasSuffix(std::string_view text, std::string_view suffix);
bool IsRelativePattern(std::string_view pattern);
