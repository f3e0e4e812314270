#pragma once
// Where the last extraction from an archive stopped. Restores extract every member by its
// position, one call each; with the cursor a call for a later position goes on from where the
// previous call stopped instead of walking the archive again from its start, so extracting
// all members in order reads the archive once. A cursor is only taken up while the file is
// the same one (device, inode, size and modification time), and only by the format that left
// it. A format whose walk needs more than a position (an open decompressor) keeps that state
// alive the same way.
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace harrowg9 {

struct ArchiveCursor {
  int position = -1;              // the member last reached
  std::uint64_t nextOffset = 0;   // where the walk goes on after it
  std::uint32_t formatWord = 0;   // what else the format needs to go on
};

// The cursor left on the archive (Windows-form path) by `format`, when the file is unchanged
// since.
std::optional<ArchiveCursor> FindArchiveCursor(std::string_view format, const std::string& archivePath);

// Leaves a cursor for the next call; a few archives are remembered at a time.
void KeepArchiveCursor(std::string_view format, const std::string& archivePath, const ArchiveCursor& cursor);

// What a format keeps alive between calls besides a position: the walk's live state.
class ArchiveWalkState {
 public:
  virtual ~ArchiveWalkState() = default;
};

// Takes the state `format` left on the archive, when the file is unchanged since. It is the
// caller's until kept again, so no two calls share it.
std::unique_ptr<ArchiveWalkState> TakeArchiveWalkState(std::string_view format, const std::string& archivePath);

// Leaves the state for the next call, in the place of what `format` left on the archive before.
void KeepArchiveWalkState(std::string_view format, const std::string& archivePath,
                          std::unique_ptr<ArchiveWalkState> state);

// For walks that only need a stream position: when a cursor reached a member before
// `position`, moves `in` to where the walk goes on and returns the next member's index;
// otherwise leaves `in` where it is (at the first member) and returns 0.
int ResumeArchiveWalk(std::string_view format, const std::string& archivePath, std::istream& in, int position);

}  // namespace harrowg9
