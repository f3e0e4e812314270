/*
 * Flattens the archives' entries into rows, makes their shown texts, and turns the selected rows
 * into the selection text. Each row carries its archive and position, so BuildRestoreSelection
 * needs no listings, but it relies on the ascending archive order that ListSelectableEntries
 * produces.
 */
#include "harrowg9/wizards/restore_selection.h"

#include <algorithm>

#include "common/date_stamps.h"
#include "common/number_formatting.h"
#include "harrowg9/listing/listing_block.h"

namespace harrowg9 {

std::vector<SelectableEntry> ListSelectableEntries(const ExtractWizardData& data) {
  std::vector<SelectableEntry> rows;
  // The minimum keeps an empty record from being read at index 0.
  const std::size_t archives = data.sessionCount < 2 ? std::min<std::size_t>(1, data.sessionListings.size())
                                                     : data.sessionListings.size();
  for (std::size_t archive = 0; archive < archives; ++archive) {
    const ArchiveListing* listing = data.sessionListings[archive].get();
    if (listing == nullptr || listing->entryBlock == nullptr || listing->entryCount <= 0) continue;
    const std::size_t stored = listing->entryBlock->size() / kArchiveEntrySize;
    // The smaller number wins: a block of 3 entries with an entry count of 5 gives 3 rows.
    const std::size_t count = std::min(stored, static_cast<std::size_t>(listing->entryCount));
    for (std::size_t index = 0; index < count; ++index) {
      SelectableEntry row;
      row.archive = static_cast<int>(archive);
      row.position = static_cast<int>(index);
      row.entry = ParseArchiveEntry(StoredEntry(*listing->entryBlock, index));
      rows.push_back(row);
    }
  }
  return rows;
}

std::string ShownEntryName(const std::string& stored, int format) {
  if (format != 1) return stored;
  // Tested before the drive form, which would turn "__srv" into "_:srv". Here it becomes "\\srv",
  // while "C_\a.txt" becomes "C:\a.txt" below.
  if (stored.starts_with("__")) return "\\\\" + stored.substr(2);
  if (stored.size() > 1 && stored[1] == '_') return stored.substr(0, 1) + ":" + stored.substr(2);
  return stored;
}

std::string ShownEntrySize(const ArchiveEntry& entry) {
  if (entry.method == kEntryMethodNameOnly) return {};
  return FormatDecimalNumber(static_cast<double>(entry.uncompressedSize), 0, true);
}

std::string ShownEntryDate(const ArchiveEntry& entry) {
  if (entry.method == kEntryMethodNameOnly) return {};
  const std::string stamp(entry.timeText.data());
  std::string text;
  return DateStampToLocaleText(stamp, text) ? text : stamp;
}

int BuildRestoreSelection(const std::vector<SelectableEntry>& rows, const std::vector<bool>& selected,
                          std::string& text, int& count) {
  text.clear();
  count = 0;
  if (std::find(selected.begin(), selected.end(), true) == selected.end()) return 0;
  int archive = 0;
  for (std::size_t index = 0; index < rows.size() && index < selected.size(); ++index) {
    // Unselected rows pass through here too. Choosing rows 0 and 2 of the first archive and row 1
    // of the second gives "0|2|;1|" and a count of 3; an archive without rows in between still
    // adds its ";".
    for (; archive < rows[index].archive; ++archive) text += ';';
    if (!selected[index]) continue;
    text += std::to_string(rows[index].position) + "|";
    ++count;
  }
  return 1;
}

}  // namespace harrowg9
