#pragma once
// One file out of a listed archive: find the archive (the task's summary, remote targets,
// missing discs, the decryption code of copy-format backups), then extract the one entry with
// the reader its listing's ArchiveType names, into a fresh temporary folder or a given one.
// Every operation returns the extracted file's path, or an empty text when nothing was
// extracted; the user has then been told why, except where a question was declined. UI thread;
// modal.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/win_types.h"
#include "records/archive_listing.h"

namespace harrowg9 {

// The "Decryption Code" dialog's answers.
enum : int { kEntryCodeOk = 1, kEntryCodeSkip = 2, kEntryCodeUseForAll = 7 };

struct EntryCodeAnswer {
  int button = kEntryCodeSkip;
  std::string code;
};

// Asks for the code with the prompt; false when it could not ask (taken as Skip). The program
// installs the restore's "Decryption Code" dialog; without one nobody is asked.
using EntryCodeQuestion = std::function<bool(const std::string& prompt, platform::HWND owner, EntryCodeAnswer& answer)>;
void SetEntryCodeQuestion(EntryCodeQuestion question);

// The archive path to read the entry from (with another drive letter when the user changed
// drives), or an empty text.
std::string LocateArchiveSource(const std::string& taskName, const std::string& archivePath, ArchiveListing& listing,
                                std::uint32_t entryIndex);

// Flatten puts the file directly into the destination; otherwise its stored folders are kept
// below it. Only a file this extraction wrote counts.
std::string ExtractListedEntry(const std::string& archivePath, ArchiveListing& listing, std::uint32_t entryIndex,
                               const std::string& destination, platform::HWND owner, bool flatten);

// Into a new "hgm" folder under the Temp Path (its "Preview" sub-folder for previews), which
// goes when the program ends.
std::string ExtractListItemToTemp(const std::string& taskName, const std::string& archivePath,
                                  ArchiveListing& listing, std::uint32_t entryIndex, bool preview,
                                  platform::HWND owner, bool flatten);

// How the names of the extraction folders begin.
inline constexpr char kExtractionFolderPrefix[] = "hgm";
// A new "hgm" folder under the Temp Path (or its "Preview" sub-folder), recorded to go when the
// program ends; the base folder itself when no name can be made.
std::string MakeExtractionTempFolder(bool preview);

std::string ExtractListItemTo(const std::string& taskName, const std::string& destination,
                              const std::string& archivePath, ArchiveListing& listing, std::uint32_t entryIndex,
                              platform::HWND owner, bool flatten);

}  // namespace harrowg9
