#pragma once
// The catalog entry a burn in list-file mode writes for each item it puts on a disc: the item's
// key (its path on the disc below the burn's base), its source's size, attributes and time, the
// disc's volume number. The listing's entry block grows to hold the entry, whatever room it was
// given.
#include <cstdint>
#include <string>

struct ArchiveListing;

// The key of a path on the disc: less the characters it shares with the base, keeping the
// backslash before them.
std::string BurnCatalogKey(const std::string& discPath, const std::string& base);

// Writes the entry at `number` for a source that exists; false (nothing written) otherwise.
bool AppendBurnCatalogEntry(ArchiveListing& listing, int number, const std::string& key, const std::string& sourcePath,
                            bool folder, std::uint16_t volume, bool markEncrypted);
