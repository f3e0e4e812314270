#pragma once
// Test hook beside the failing writer of atomic_file.h: makes opening named files fail, so what
// callers do with a locked or unreadable file can be tested where permissions cannot make it
// happen (root opens any file whatever its mode). Honoured only under a state root; opens by
// CreateFile and the ZIP engine's source reads fail with the chosen errno (EACCES reads as a
// locked file, EIO as a failed one).
#include <string>
#include <string_view>

namespace platform {

// `path` is Windows-form or POSIX. ClearOpenFailuresForTests ends every one.
void SetOpenFailureForTests(std::string_view path, int error);
void ClearOpenFailuresForTests();

// The errno opening the file is to fail with; 0 for none.
int OpenFailureForTests(const std::string& posixPath);

}  // namespace platform
