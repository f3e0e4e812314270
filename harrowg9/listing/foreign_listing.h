#pragma once
// Listings of foreign archives, built through the readers of the table of formats. Every entry
// carries the foreign method 99; folders are counted and marked 0xFFFF; tar and mail entries
// keep their index in the word at 4. On failure the listing is left not valid, with the
// builder's archive type.
#include <string>

#include "archivers/foreign_reader.h"
#include "platform/base/win_types.h"
#include "records/archive_listing.h"

namespace harrowg9 {

// 1 when the format's reader listed the archive; 0 otherwise.
int ListForeignArchive(const ForeignFormat& format, const std::string& archivePath, ArchiveListing& listing);

int ListUuencodedFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner);
int ListMimeFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner);
int ListGzipFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner);
int ListTarFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner);
int ListBinHexFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner);
int ListArjFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner);
int ListLhaFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner);
int ListCabinetFile(const std::string& archivePath, ArchiveListing& listing, platform::HWND owner);

}  // namespace harrowg9
