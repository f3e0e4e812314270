#pragma once
// Cabinets (and cabinet sets spread over several files, possibly on removable disks) and files
// packed by the compress utility ("Windows-compressed", such as SETUP.EX_). Contract:
// foreign_reader.h.
#include <memory>
#include <span>
#include <string>

#include "platform/base/win_types.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"

namespace harrowg9 {

// True when the file is a cabinet, whatever its name.
bool ProbeCabinetFile(const std::string& path);

// A new entry block with one entry per member of this cabinet, those that began in an earlier
// cabinet of its set included (nothing when the file is not a cabinet or holds no member). Sets the listing's entry count to the
// entries in the block, its stored total to the cabinet's size and its original total,
// folder count and saving percent to 0; the listing dispatch completes the totals.
std::unique_ptr<ListingBlock> ListCabEntries(const std::string& archivePath, ArchiveListing& listing);

// Writes the member at `position` below the target folder (with keep-folders under its stored
// folders, which are created), with the member's time and attributes (read-only, hidden,
// system, archive). A member that continues into the next cabinet of its set needs that
// cabinet beside this one; when it is missing on a removable or CD drive the user is asked
// through the prompter to insert the disk on behalf of `thread`; Cancel, or a missing cabinet
// elsewhere, fails the extraction. `overwriteMode` 0 replaces an existing file (the only
// mode); a non-empty `targetName` is written in place of the member's stored name, as a path
// below the target folder (its folders made, keep-folders or not); no 8.3 names are made on
// this platform. `entries`, the listing's block, must name the member at `position` as listed.
// A member that began in an earlier cabinet of the set cannot be written from this one. 1
// only when that member was written (extractedPath = the path written), 0 otherwise with
// nothing left behind. The cabinet stays open between calls (its files closed), so members
// taken in stored order are each decompressed from where the previous one ended.
int ExtractCabEntry(const std::string& archivePath, const std::string& targetFolder, int position,
                    bool keepFolders, int overwriteMode, const std::string& targetName,
                    std::span<const ArchiveEntry> entries, platform::DWORD thread, bool shortNames,
                    std::string& extractedPath);

// Expands a Windows-compressed file into the target folder under the name it stores (a file
// that is not packed is copied under its own name). 1 when written (extractedPath = the path
// written), 0 otherwise with nothing left behind.
int ExpandLzFile(const std::string& archivePath, const std::string& targetFolder,
                 std::string& extractedPath);

}  // namespace harrowg9
