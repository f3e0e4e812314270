#pragma once
// Windows-form paths (as stored files and the system's code hold them) mapped to POSIX paths at
// the file-system boundary, through the drive table, and back. No length limit applies.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// "C:\Users\ann\x.txt" -> "/Users/ann/x.txt"; other letters and "\\server\share" roots through
// the drive table. '/' and '\' both separate; "\\?\" and "\\?\UNC\" prefixes are accepted; "."
// and ".." are resolved and never climb above the drive's root; a trailing separator is kept.
// Relative paths stay relative, with '/' separators. Each name is mapped with ToPosixName.
// Returns an empty string and sets the last error when there is no such drive
// (ERROR_PATH_NOT_FOUND), share (ERROR_BAD_NETPATH) or disc in the drive (ERROR_NOT_READY).
std::string ToPosixPath(std::string_view windowsPath);

struct DriveEntry;

// Maps many paths in a row (an extraction's members) against the drive table as it was when
// the mapper was made: the table is looked at once, not once per path.
class PathMapper {
 public:
  PathMapper();
  ~PathMapper();
  std::string ToPosixPath(std::string_view windowsPath) const;

 private:
  std::vector<DriveEntry> table_;
};

// "/home/ann/x.txt" -> "C:\home\ann\x.txt"; a path inside a mounted medium, a virtual drive or a
// share gets that drive's letter or share root (the longest matching root wins). Each name is
// mapped with ToWindowsName.
std::string ToWindowsPath(std::string_view posixPath);

// A POSIX name as the Windows form holds it: every character that form cannot hold in a name
// (control characters and \ : * ? " < > |) becomes the private-use character U+F000 + its code,
// so "back\slash.txt" is "back" U+F05C "slash.txt" inside and no separator or wildcard. A name
// that already holds such a private-use character, or U+F000, gets U+F000 put before it as an
// escape: two names never meet in one.
std::string ToWindowsName(std::string_view posixName);

// The reverse of ToWindowsName. Characters other than those private-use ones are kept, '/'
// too, so a '/'-separated relative path maps whole. ToPosixPath maps every name with it.
std::string ToPosixName(std::string_view windowsName);

// The form names leave the program in as archive member names: the real characters, except a
// '\' within a name, which keeps U+F05C (readers of archives made on Windows take '\' for a
// separator), and escaped characters, which keep their escape. ToPosixName reads it back.
// Separators are kept as they are.
std::string ToArchiveName(std::string_view windowsName);
// The same appended to `out`: for names made one after another in one text.
void AppendArchiveName(std::string& out, std::string_view windowsName);

// A name as an archive holds it (either separator), in the Windows form: the reverse of
// ToArchiveName. Names of members made by earlier versions (stand-ins for every such character)
// or by other programs (real characters) map the same way.
std::string FromArchiveName(std::string_view archiveName);
// Whether FromArchiveName changes the name; cheap, for directories of many members.
bool ArchiveNameNeedsStandIns(std::string_view archiveName);

}  // namespace platform
