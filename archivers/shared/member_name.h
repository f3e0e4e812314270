#pragma once
// Turning a name stored in a foreign archive into a path that is safe to write below a target
// folder, whatever the archive claims.
#include <optional>
#include <string>
#include <string_view>

namespace harrowg9 {

// A relative, '\'-separated path for the member, or nothing when the name must be refused
// (a ".." component, or nothing left). Drive prefixes ("C:") and roots are dropped, "." parts
// and empty parts skipped; without keep-folders only the file-name part is kept.
std::optional<std::string> NormalizeMemberName(std::string_view name, bool keepFolders);

// The target folder joined with a normalised member path (Windows form).
std::string MemberOutputPath(std::string_view targetFolder, std::string_view memberPath);

}  // namespace harrowg9
