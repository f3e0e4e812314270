#pragma once
// Catalog files (".zif"): an archive's listing with all its entries and attached blocks, so the
// task tree, the file list and restores need not open the archive. Version 3 is written and read,
// version 2 read only (layouts in records/zif_layout.h). Catalogs are replaced whole: a writer
// puts the new catalog beside the old one and renames it into place, so a failed or killed
// write leaves the old catalog. Whether an entry block is packed is not stored: callers that
// need the entries of a packed catalog ask for unpacking, callers that only copy the block back
// take it as stored. Paths are Windows-form; the entries' names are stored with their real
// characters (zif_entry_names.h) and read back in the Windows form once the entries are unpacked.
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "common/task_log.h"
#include "records/archive_listing.h"

namespace harrowg9 {

// A listing's compact entries packed as WriteZif packs them, and what they were packed from.
struct PackedZifEntries {
  std::shared_ptr<const CompactEntryList> entries;
  std::int32_t entryCount = 0;
  std::unique_ptr<ListingBlock> block;  // null when packing failed
  std::uint32_t length = 0;
};

// Starts packing the listing's compact entries on a thread of its own, so that the caller can do
// other work until it writes the catalog (a run writes its job file meanwhile, which mostly waits
// for the disk). Invalid when the listing has no compact entries or no thread can be had.
std::future<PackedZifEntries> PackZifEntriesAhead(const ArchiveListing& listing);

// Writes the listing as a version 3 catalog with `addOnValue` as its add-on flag. The entries
// are the listing's compact entries when it has them (made into stored records only as they are
// written), else its entry block. With `pack` the entries (entryCount records) are packed; when
// packing fails the catalog is written without entries, the listing's entries flag is cleared
// and string 145 is reported. Without `pack` the block is written as the listing holds it. A listing without a time gets the current one.
// 1 written; 0 when the catalog could not be written (string 25 reported, old catalog kept).
// Reports go to the task log when one is given, else to a message box.
// `packedAhead`, when valid, gives the packed entries if it was made from the entries the listing
// holds now.
int WriteZif(const std::string& catalogPath, ArchiveListing& listing, int addOnValue, bool pack, CLog* taskLog,
             std::future<PackedZifEntries>* packedAhead = nullptr);

// Reads a catalog into the listing (its catalog path first) and returns it; null when the file
// is missing, no catalog, shorter than its parts or damaged, the listing then left to its owner.
// `skipEntries` leaves the entry block out; `readBlocks` reads blocks A-E; `unpack` unpacks the
// entry block (an unpacked one is taken as it is). A version 3 catalog whose uncompressed total
// is 0 (older writers left it out) gets the sum of its entries once they are read unpacked.
ArchiveListing* ReadZif(const std::string& catalogPath, ArchiveListing& listing, bool skipEntries, bool readBlocks,
                        bool unpack);
ArchiveListing* ReadZifV2(const std::string& catalogPath, ArchiveListing& listing);

// A new listing read by ReadZif without unpacking; null (nothing left behind) on failure.
ArchiveListing* LoadZifListing(const std::string& catalogPath, bool skipEntries, bool readBlocks);

// Reads only the entries: a new block of entry count x 2150 bytes (unpacked) replaces the
// listing's, with the count and the catalog's version. 1/0. Shows the wait cursor.
int ReadZifEntries(const std::string& catalogPath, ArchiveListing& listing);

// The attached blocks and texts of a version 3 catalog.
enum class ZifBlock { kA, kTextB, kC, kTextD, kE };

struct ZifStoredBlock {
  std::uint32_t size = 0;  // texts: NUL included
  std::unique_ptr<ListingBlock> data;
};

struct ZifRunCounters {
  std::int32_t first = 0;  // run counter 1: the run's first volume
  std::int32_t last = 0;   // run counter 2: the run's last volume
};

// Version 3 only, without reading the entries: the run counters when asked for, and one block
// when asked for (an empty block gives size 0 and no data). 1/0.
int ReadZifHeader(const std::string& catalogPath, std::optional<ZifBlock> wanted, ZifStoredBlock* block,
                  ZifRunCounters* runCounters);

// Block A as text (empty when absent); whether a version 3 catalog has a non-empty block A.
std::string ReadZifAttachedText(const std::string& catalogPath);
int ZifHasAttachedFile(const std::string& catalogPath);

// Replaces the archive path of a version 3 catalog. 1/0; string 25 in a message box when the
// catalog cannot be read or written.
int SetZifArchivePath(const std::string& catalogPath, const std::string& archivePath);
// Replaces text D (the task's comment); the result of WriteZif, 0 when the catalog cannot be read.
int SetZifText(const std::string& catalogPath, const std::string& text);
// Writes the listing's entries, totals, counts, type, time (now when it has none) and archive
// path into the catalog, keeping the catalog's blocks; the entry block stays the caller's. 1/0.
// Write failures are reported as WriteZif reports them.
int ReplaceZifEntries(const std::string& catalogPath, const ArchiveListing& listing, CLog* taskLog = nullptr);

}  // namespace harrowg9
