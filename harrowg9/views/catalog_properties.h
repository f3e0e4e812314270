#pragma once
// What the properties dialog lists for a catalog or folder node: the facts its archive listing
// records, as label and value rows. Logic only; the dialog is in views/gui.
#include <cstdint>
#include <string>
#include <vector>

#include "records/archive_listing.h"

namespace harrowg9 {

struct PropertyRow {
  std::string label;
  std::string value;
};

// Saving in percent of the original total, truncated; 0 when the stored total is the larger.
// Exact for every pair of totals.
std::uint32_t CompressionRatio(std::uint64_t originalTotal, std::uint64_t compressedTotal);

// The rows in order; rows whose fact is missing are left out (media without a readable task
// script, the modified date without the catalog file, sizes of plain copies, an empty comment).
// A ratio of 0 is worked out and kept in the listing.
std::vector<PropertyRow> CatalogPropertyRows(ArchiveListing& listing);

}  // namespace harrowg9
