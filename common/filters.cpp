/*
 * Decides whether files and folders take part in a task by matching their paths against include
 * and exclude patterns. BuildTaskFilters cuts the user's texts into items and sorts them into file
 * and folder lists; IsFileFilteredOut and IsFolderFilteredOut then lower-case a path and check it
 * against those lists. The list matchers treat folders as plain text and leave wildcards in file
 * names to Matches. Comparisons here are case-sensitive, so patterns and paths must both be in
 * lower case before they meet.
 */
#include "common/filters.h"

#include <cerrno>

namespace {

// These are bits of one flags value and can be combined.
constexpr int kBackslashSeparates = 1;
constexpr int kLeadingDotLiteral = 4;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

void AppendWords(std::string_view text, std::vector<std::string>& items) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    std::size_t end = pos;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    if (end > pos) items.emplace_back(text.substr(pos, end - pos));
    pos = end;
  }
}

// Changes ASCII letters only, so the result does not depend on the locale and bytes of other
// characters stay as they are.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

struct SplitPath {
  std::string_view folder;  // with its trailing '\', empty when the text has none
  std::string_view name;
};

// "c:\a\b.txt" splits into "c:\a\" and "b.txt". Both parts are views into the text, which must
// outlive them.
SplitPath SplitAtLastBackslash(std::string_view text) {
  const std::size_t slash = text.rfind('\\');
  if (slash == std::string_view::npos) return {{}, text};
  return {text.substr(0, slash + 1), text.substr(slash + 1)};
}

// Both texts end in '\' in normal use. The relative "temp\" fits "c:\work\temp\" by its end, and
// "c:\temp\x\" only in subfolder mode. The absolute "c:\temp\" needs an equal folder, or in
// subfolder mode one that begins with it.
bool FolderMatches(std::string_view pattern, std::string_view folder, bool subfolderMode) {
  if (IsRelativePattern(pattern))
    return subfolderMode ? folder.find(pattern) != std::string_view::npos : HasSuffix(folder, pattern);
  return subfolderMode ? IsPrefixOf(pattern, folder) : folder == pattern;
}

bool IsLeadingDot(std::string_view name, std::size_t at, int flags) {
  if (!(flags & kLeadingDotLiteral) || at >= name.size() || name[at] != '.') return false;
  return at == 0 || ((flags & kBackslashSeparates) && name[at - 1] == '\\');
}

// Compares from pattern position p and name position n onward. Plain characters and '?' advance in
// the loop; a star followed by more pattern tries the possible continuations by recursion.
bool Matches(std::string_view pattern, std::size_t p, std::string_view name, std::size_t n, int flags) {
  const bool separates = flags & kBackslashSeparates;
  while (p < pattern.size()) {
    const char c = pattern[p];
    if (c == '?') {
      if (n >= name.size() || (separates && name[n] == '\\') || IsLeadingDot(name, n, flags))
        return false;
      ++p;
      ++n;
    } else if (c == '*') {
      if (IsLeadingDot(name, n, flags)) return false;
      ++p;
      // Wildcards right after a star each take one character of their own.
      for (; p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?'); ++p) {
        if (separates && n < name.size() && name[n] == '\\') return false;
        // At the end of the name a further star may stand for nothing, but a '?' still needs a
        // character.
        if (n >= name.size()) {
          if (pattern[p] == '?') return false;
        } else {
          ++n;
        }
      }
      if (p == pattern.size()) return true;
      // Once a star has matched, a dot further on is no longer held to the leading-dot rule.
      const int rest = flags & ~kLeadingDotLiteral;
      // The next pattern character is a literal here, so only its occurrences are tried. For
      // "*.txt" and "a.b.txt" the dot at 1 fails and the one at 3 succeeds.
      for (std::size_t at = name.find(pattern[p], n); at != std::string_view::npos;
           at = name.find(pattern[p], at + 1))
        if (Matches(pattern, p, name, at, rest)) return true;
      return false;
    } else {
      if (n >= name.size() || name[n] != c) return false;
      ++p;
      ++n;
    }
  }
  // The name must be used up too, so "a?" does not match "abc".
  return n == name.size();
}

}  // namespace

void BuildTaskFilters(TaskFilters& job, std::string_view includeText, std::string_view excludeText) {
  // Clearing first means an empty text leaves empty lists, which stand for no restriction, instead
  // of the patterns of an earlier call.
  FreeTaskFilters(job);
  if (!includeText.empty()) SplitFilterText(includeText, job.includeFiles, &job.includeFolders);
  if (!excludeText.empty()) SplitFilterText(excludeText, job.excludeFiles, &job.excludeFolders);
}

void FreeTaskFilters(TaskFilters& job) {
  job.includeFiles.clear();
  job.excludeFiles.clear();
  job.includeFolders.clear();
  job.excludeFolders.clear();
}

namespace {

// Cuts a filter text into items (quoted items keep their blanks) without changing them.
std::vector<std::string> SplitFilterItems(std::string_view text) {
  std::vector<std::string> items;
  text = Trim(text);
  while (!text.empty()) {
    // Each round takes the words before a quote and then the quoted item: *.txt "my docs\*.*"
    // gives two items, the second with its blank.
    const std::size_t open = text.find('"');
    if (open == std::string_view::npos) break;
    AppendWords(text.substr(0, open), items);
    const std::size_t close = text.find('"', open + 1);
    // A quote that is never closed is dropped, and the text after it is split at blanks like the
    // rest.
    if (close == std::string_view::npos) {
      text = text.substr(open + 1);
      break;
    }
    if (close > open + 1) items.emplace_back(text.substr(open + 1, close - open - 1));
    text = text.substr(close + 1);
  }
  AppendWords(text, items);
  return items;
}

}  // namespace

void FillListCtrlFromItemText(std::vector<std::string>& listRows, std::string_view text) {
  for (std::string& item : SplitFilterItems(text)) listRows.push_back(std::move(item));
}

void SplitFilterText(std::string_view text, FilterPatternList& files, FilterPatternList* folders) {
  files.clear();
  if (folders) folders->clear();
  for (const std::string& item : SplitFilterItems(text)) {
    std::string pattern = Lower(item);
    const std::size_t allFiles = pattern.find("*.*");
    // An item naming a folder followed by *.* selects the folder; with nothing before the
    // "*.*" there is no folder to select, so it stays a file pattern.
    if (folders && allFiles != std::string::npos && allFiles > 0 && pattern != "*.*") {
      // "c:\temp\*.*" is stored as "c:\temp\". The backslash stays because MatchFolderPatternList
      // compares with folders that end in one.
      folders->push_back(pattern.substr(0, allFiles));
    } else {
      files.push_back(std::move(pattern));
    }
  }
}

int IsFileFilteredOut(std::string_view filePath, const TaskFilters& job) {
  // Without file patterns nothing is filtered out, and the path need not be copied.
  if (job.includeFiles.empty() && job.excludeFiles.empty()) return 0;
  const std::string lower = Lower(filePath);
  return PassesFileFilters(lower, job.includeFiles, job.excludeFiles, job.includeSubfolders) ? 0 : 1;
}

int IsFolderFilteredOut(std::string_view folderPath, const TaskFilters& job) {
  if (job.includeFolders.empty() && job.excludeFolders.empty()) return 0;
  const std::string lower = Lower(folderPath);
  return PassesFolderFilters(lower, job.includeFolders, job.excludeFolders, job.includeSubfolders)
             ? 0
             : 1;
}

namespace {

template <typename MatchList>
bool Passes(std::string_view path, const FilterPatternList& include, const FilterPatternList& exclude,
            bool subfolderMode, MatchList match) {
  // An empty include list admits everything, and an exclude match outweighs an include match: with
  // "*.txt" included and "temp*" excluded, "temp1.txt" is rejected.
  if (!include.empty() && !match(include, path, subfolderMode)) return false;
  return exclude.empty() || !match(exclude, path, subfolderMode);
}

}  // namespace

bool PassesFileFilters(std::string_view lowerPath, const FilterPatternList& include,
                       const FilterPatternList& exclude, bool subfolderMode) {
  return Passes(lowerPath, include, exclude, subfolderMode, MatchFilePatternList);
}

bool PassesFolderFilters(std::string_view lowerPath, const FilterPatternList& include,
                         const FilterPatternList& exclude, bool subfolderMode) {
  return Passes(lowerPath, include, exclude, subfolderMode, MatchFolderPatternList);
}

int MatchFilePatternList(const FilterPatternList& list, std::string_view path, bool subfolderMode) {
  const SplitPath file = SplitAtLastBackslash(path);
  for (const std::string& pattern : list) {
    const SplitPath wanted = SplitAtLastBackslash(pattern);
    // "*.*" means every file, with or without an extension, as users type it.
    const bool nameMatches = wanted.name == "*.*" ||
                             (HasWildcards(wanted.name) ? MatchWildcard(wanted.name, file.name, 0) == 0
                                                        : wanted.name == file.name);
    if (!nameMatches) continue;
    // A pattern without a folder applies in every folder. "c:\docs\*.txt" takes
    // "c:\docs\old\a.txt" only in subfolder mode, where the folder need only begin with
    // "c:\docs\".
    if (wanted.folder.empty() || FolderMatches(wanted.folder, file.folder, subfolderMode)) return 1;
  }
  return 0;
}

int MatchFolderPatternList(const FilterPatternList& list, std::string_view folderPath,
                           bool subfolderMode) {
  std::string folder(folderPath);
  // Without the added backslash "c:\temp" would not match its own pattern "c:\temp\".
  if (!folder.empty() && folder.back() != '\\') folder.push_back('\\');
  for (const std::string& pattern : list)
    if (FolderMatches(pattern, folder, subfolderMode)) return 1;
  return 0;
}

int MatchWildcard(std::string_view pattern, std::string_view name, int flags) {
  // Flags beyond the three low bits give -1. As 0 means a match, a caller that compares with 0
  // takes this error for no match.
  if (flags > 7) {
    errno = EINVAL;
    return -1;
  }
  return Matches(pattern, 0, name, 0, flags) ? 0 : 1;
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool IsPrefixOf(std::string_view prefix, std::string_view text) { return text.starts_with(prefix); }

bool HasSuffix(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

// Only a leading "\\" or a colon in second place makes a pattern absolute, so "\temp\" counts as
// relative.
bool IsRelativePattern(std::string_view pattern) {
  return !pattern.starts_with("\\\\") && !(pattern.size() >= 2 && pattern[1] == ':');
}
