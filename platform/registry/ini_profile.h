#pragma once
// The profile functions on INI files, with the rules of their Windows counterparts. File names
// are Windows-form paths. Sections and keys match without regard to case; the first of two equal
// keys counts; texts are the file's bytes (UTF-8), and a UTF-16LE file with its BOM is read and
// written as UTF-16. Writers replace the file whole under a lock and keep every line they do not
// change as it was. What they write is its owner's alone (0600, also over a file others could
// read): the INI files here are a user's lists and schedules.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {

// The value of key in section, blanks around it and one pair of matching quotes removed; the
// default (trailing blanks removed; null: "") when the file, section or key is missing.
// With section null: every section name; with key null: every key of the section; each name
// followed by a NUL, the list by one more NUL.
// Returns the characters copied without the final NUL. A value cut to fit returns size - 1;
// a list cut to fit ends with two NULs and returns size - 2.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName);

// The value read as a decimal number (sign allowed, digits up to the first other character,
// 0 when there are none); the default when the key is missing or empty.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName);

// Every "key=value" line of the section as a NUL-terminated item, then one more NUL; cut to fit
// as lists are. Comment and blank lines are left out.
DWORD GetPrivateProfileSection(const char* section, char* buffer, DWORD size, const char* fileName);

// Every section name, as GetPrivateProfileString gives them with section null.
DWORD GetPrivateProfileSectionNames(char* buffer, DWORD size, const char* fileName);

// One section with its "key=value" items, as GetPrivateProfileSection gives them.
struct ProfileSection {
  std::string name;
  std::vector<std::string> items;
};

// Every section of the file (each name once, the items of its first occurrence), read whole and
// in one pass, nothing cut: for callers that load a whole file. FALSE with the last error set
// (ERROR_FILE_NOT_FOUND for a missing file) when the file cannot be read.
BOOL GetPrivateProfileSections(const char* fileName, std::vector<ProfileSection>& sections);

// Sets key in section (both created as needed). A null value deletes the key, a null key the
// whole section. Creates the file, but not its folder. Refuses (ERROR_INVALID_PARAMETER) what
// would not read back: a line break anywhere, '=' in the key, ']' in the section name.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);

// Replaces the lines of the section with the NUL-terminated items of text (ended by an empty
// item); creates the section when missing. A null text deletes the section. Items with line
// breaks are refused.
BOOL WritePrivateProfileSection(const char* section, const char* text, const char* fileName);

// WritePrivateProfileSection for each section in order, with one write of the file: a save of
// many sections replaces the file once. Refuses the whole set when any section or item would be
// refused there.
BOOL WritePrivateProfileSections(const std::vector<ProfileSection>& sections, const char* fileName);

}  // namespace platform
