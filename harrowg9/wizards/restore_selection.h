#pragma once
// The restore wizard's choice of files: the rows of every archive's entries in order, their
// shown texts, and the selection text the restore reads: each chosen entry's position within its
// archive followed by "|", one ";" for each archive boundary passed ("0|2|;1|").
#include <string>
#include <vector>

#include "harrowg9/runner/extract_wizard_data.h"
#include "records/archive_entry.h"

namespace harrowg9 {

// An entry that holds a name only, listed from a catalog's file-list block.
inline constexpr std::uint16_t kEntryMethodNameOnly = 98;

struct SelectableEntry {
  int archive = 0;
  int position = 0;  // within its archive
  ArchiveEntry entry;
};

// Every archive's entries in order (one archive when the record has fewer than two); an archive
// without an entry block gives no rows, and no row lies beyond the archive's entry count.
std::vector<SelectableEntry> ListSelectableEntries(const ExtractWizardData& data);

// The name as the list shows it: for ".hgz" backups (format 1) a stored "__" start is "\\" and a
// stored "_" as second character is the drive's ":".
std::string ShownEntryName(const std::string& stored, int format);
// Empty for name-only entries; else grouped by "," ("1,234,567").
std::string ShownEntrySize(const ArchiveEntry& entry);
// Empty for name-only entries; the locale's short date and time, or the stamp when it does not parse.
std::string ShownEntryDate(const ArchiveEntry& entry);

// The selection text and count of the rows selected (same order and size as `rows`); 0 when no
// row is selected.
int BuildRestoreSelection(const std::vector<SelectableEntry>& rows, const std::vector<bool>& selected,
                          std::string& text, int& count);

}  // namespace harrowg9
