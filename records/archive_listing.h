#pragma once
// The content of any archive as the system handles it: totals, kind, attached blocks and an
// entry block of entryCount stored ArchiveEntry records (kArchiveEntrySize bytes each).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "records/compact_entry_list.h"


// A block the listing owns (entry block, attached file content, MD5 list, block E).
using ListingBlock = std::vector<std::uint8_t>;

struct ArchiveListing {
  ArchiveListing() { Reset(); }

  // The empty state: counters -1, flags, sizes and blocks cleared (blocks are not freed, as
  // another listing may have been handed them), catalog version 3. Text B is kept.
  void Reset();

  std::int32_t entriesPresent = 0;
  std::string archivePath;
  std::int32_t entryCount = -1;
  std::int32_t folderCount = -1;
  std::int64_t totalCompressedSize = -1;
  std::int64_t totalUncompressedSize = -1;
  std::int32_t savingPercent = -1;
  platform::FILETIME listingTime;
  std::uint32_t spare1 = 0;
  double carriedValue = 0;  // the archive file's size as the listing dispatch stores it
  std::int32_t archiveType = 0;
  std::int32_t plainCopy = 0;
  ListingBlock* entryBlock = nullptr;
  // The entries of a listing made only to be written as a catalog, in place of the entry block;
  // while present they are the listing's entries.
  std::shared_ptr<const CompactEntryList> compactEntries;
  std::int32_t addOn = 0;
  std::int32_t macro = 0;
  std::int32_t runCounter1 = 0;  // number of the run's first disc (volume)
  std::int32_t runCounter2 = 0;  // number of the run's last disc (volume)
  std::uint32_t blockASize = 0;
  ListingBlock* blockA = nullptr;  // attached file content
  std::string textB;
  std::uint32_t blockCSize = 0;
  ListingBlock* blockC = nullptr;  // MD5 list
  std::string comment;             // text D: the task's comment
  std::uint32_t blockESize = 0;
  ListingBlock* blockE = nullptr;
  std::string taskScriptPath;
  std::string viewText;  // the decryption code remembered for this listing; empty at first
  std::string catalogPath;
  std::int32_t catalogVersion = 3;
  std::uint32_t spare2 = 0;
};

// Frees the listing's four blocks and the listing; returns 0 (also for null).
int DeleteArchiveListing(ArchiveListing* listing);

// Saving in percent of the uncompressed total: 0 when it would be negative or the total is 0.
std::int32_t ComputeSavingPercent(std::int64_t totalUncompressed, std::int64_t totalCompressed);

