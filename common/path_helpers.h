#pragma once
// Taking Windows-form paths apart and putting them together: joining, name, folder and
// extension parts, separators, and the test of a path a backup may be written to.
#include <string>
#include <string_view>

// folder + "\" + tail, with exactly one separator between them.
std::string JoinPath(std::string_view folder, std::string_view tail);

// Adds "\" unless the text ends in a separator, then the name without its leading "\".
void AppendPathComponent(std::string& buffer, std::string_view name);

// Appends "\" to a non-empty text that does not end in "\" or "/".
void AddTrailingBackslash(std::string& buffer);
std::string WithTrailingBackslash(std::string_view path);
// A copy without one trailing "\" (a drive root such as "C:\" keeps it).
std::string RemoveTrailingBackslash(std::string_view path);

// The text after the last "\" (or after ":" when there is none); the whole text when neither
// occurs.
std::string GetFileNamePart(std::string_view path);
// Same as GetFileNamePart, as a view into the caller's text.
std::string_view FindFileNamePart(std::string_view path);
// The text before the last "\"; empty when there is none.
std::string GetFolderPart(std::string_view path);
// Same as GetFolderPart, as a view into the caller's text.
std::string_view FindFolderPart(std::string_view path);
// The text after the last "." (the whole text when there is no dot); empty when the dot is the
// first character or when the result holds a "\".
std::string GetFileExtensionPart(std::string_view path);
// The extension of the last component without its dot; "" when it has none (a dot followed
// by a blank starts none).
std::string GetExtensionPart(std::string_view path);

// Removes the last component: "C:\a\b" -> "C:\a", "C:\a" -> "C:\", "C:\" stays.
void StripFileName(std::string& buffer);
// Splits at the last "\" or ":" into the folder part (with the separator) and the name.
void SplitPath(std::string* folder, std::string* name, std::string_view path);

// True when the path neither starts with "\\" nor holds a ":".
bool IsRelativePath(std::string_view path);

void SlashesToBackslashes(std::string& path);
void ConvertBackslashesToSlashes(std::string& path);

// "1234567.5" -> "1,234,567.5"; a leading sign is kept.
void InsertThousandsSeparators(std::string& number);

// A network path ("\\server\share...", 5 characters at least) or a drive path ("X:\x", 4 at
// least) with no doubled "\" after its start, no ":" but the drive's, and none of /*?"<>|.
bool IsValidTargetPath(std::string_view path);
