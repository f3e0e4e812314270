// The table of foreign formats: adapters that give every designed reader the shape of
// foreign_reader.h.
#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

#include "common/path_helpers.h"
#include "archivers/arj/carj.h"
#include "archivers/binhex/chqx.h"
#include "archivers/cab/cab_reader.h"
#include "archivers/foreign_reader.h"
#include "archivers/gzip/cgz.h"
#include "archivers/lha/clha.h"
#include "archivers/mail/cmme.h"
#include "archivers/mail/uue_reader.h"
#include "archivers/shared/foreign_entry.h"
#include "archivers/tar/tar_reader.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/base/regular_file_open.h"
#include "platform/cab/lz_expand.h"
#include "platform/kernel/message_loop.h"

namespace harrowg9 {
namespace {

// Compares without regard to case, but only the path is lowered, so the listed extensions must be
// given in lower case and without the dot.
bool HasExtension(const std::string& archivePath, std::initializer_list<std::string_view> extensions) {
  const std::size_t dot = archivePath.rfind('.');
  // A separator after the last dot means that the dot belongs to a folder, as in
  // "disk.arj/readme", which has no extension.
  if (dot == std::string::npos || archivePath.find_first_of("\\/", dot) != std::string::npos) return false;
  std::string extension = archivePath.substr(dot + 1);
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char above 127 can have.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// The count for formats that hold a single member; it does not open the file, so a damaged archive
// shows up only on listing or extraction.
int OneMember(const std::string&) { return 1; }

// The listed name, which some readers take (and may fill in).
std::string ListedName(const ForeignMember& member) {
  // A negative position wraps to a huge index here, so the sign is tested separately below. A
  // position outside the listing yields an empty name.
  const std::size_t at = static_cast<std::size_t>(member.position);
  return member.position >= 0 && at < member.entries.size() ? member.entries[at].name.data() : std::string();
}

// Formats whose members have no size or date of their own show the archive file's.
bool FillFromArchiveFile(const std::string& archivePath, std::span<ArchiveEntry> entries) {
  // Stops at the first failure and leaves the entries before it filled, so callers drop the whole
  // listing on false.
  for (ArchiveEntry& entry : entries)
    if (!FillEntryFromFile(archivePath, entry)) return false;
  return true;
}

template <typename Entries>
std::span<ArchiveEntry> First(Entries& entries, int count) {
  // Clamping keeps the subspan valid whatever a reader reports: a count of -1 gives no entries,
  // and 12 with room for 10 gives 10.
  return entries.first(static_cast<std::size_t>(std::clamp<int>(count, 0, static_cast<int>(entries.size()))));
}

// Uuencoded files.
bool ProbeUue(const std::string& path) { return IsUueFileName(path); }
int ListUue(const std::string& path, std::span<ArchiveEntry> entries, ArchiveListing&) {
  const int listed = ListUueEntries(path, entries);
  for (ArchiveEntry& entry : First(entries, listed)) {
    // The reader has already put the name into the entry. It is copied out before
    // FillEntryFromFile gets the same entry and set again afterwards, so the listed name stands
    // whatever that call writes.
    const std::string name = entry.name.data();
    if (!FillEntryFromFile(path, entry)) return 0;
    SetForeignEntryName(entry, name);
  }
  return listed;
}
int ExtractUue(const ForeignMember& member, std::string& written) {
  return ExtractUueEntry(member.archivePath, member.targetFolder, member.position, written);
}

// Mail messages.
bool ProbeMail(const std::string& path) { return HasExtension(path, {"mme", "b64"}); }
// Each call works on a new CMME object, so its members carry nothing over from counting to listing
// or extraction.
int CountMail(const std::string& path) { return CMME().CountParts(path); }
int ListMail(const std::string& path, std::span<ArchiveEntry> entries, ArchiveListing&) {
  // The archive file's values go in first, as defaults for every entry, so that what ListParts
  // then writes is not overwritten.
  if (!FillFromArchiveFile(path, entries)) return 0;
  // The result is capped at the room in entries, so a caller can use it as an index limit.
  return std::min<int>(CMME().ListParts(path, entries), static_cast<int>(entries.size()));
}
int ExtractMail(const ForeignMember& member, std::string& written) {
  return CMME().ExtractPart(member.archivePath, member.position, member.targetFolder, written);
}

// The gzip family.
bool ProbeGzip(const std::string& path) { return HasExtension(path, {"z", "gz", "tgz", "taz"}); }
int ListGzip(const std::string& path, std::span<ArchiveEntry> entries, ArchiveListing&) {
  // The listing has one entry at most, and with no room for it nothing is read.
  return entries.empty() ? 0 : CGZ().ListEntry(path, entries[0]);
}
int ExtractGzip(const ForeignMember& member, std::string& written) {
  // A local copy, so a name that the reader changes does not reach member.entries.
  std::string listedName = ListedName(member);
  return CGZ().ExtractEntry(member.archivePath, listedName, member.targetFolder, written);
}

// Tar.
bool ProbeTar(const std::string& path) { return HasExtension(path, {"tar"}); }
int ListTar(const std::string& path, std::span<ArchiveEntry> entries, ArchiveListing&) {
  return ListTarEntries(path, entries);
}
int ExtractTar(const ForeignMember& member, std::string& written) {
  // The name is a copy here as well; the position goes along with it to the reader.
  std::string listedName = ListedName(member);
  return ExtractTarEntry(member.archivePath, listedName, member.position, member.keepFolders, member.targetFolder,
                         written);
}

// BinHex.
bool ProbeBinHex(const std::string& path) { return HasExtension(path, {"hqx"}); }
int ListBinHex(const std::string& path, std::span<ArchiveEntry> entries, ArchiveListing&) {
  // The emptiness test must come first, because taking first(1) of an empty span is undefined.
  if (entries.empty() || !FillFromArchiveFile(path, entries.first(1))) return 0;
  return CHQX().ListEntry(path, entries[0]);
}
// The position is not passed on, as this format counts exactly one member.
int ExtractBinHex(const ForeignMember& member, std::string& written) {
  return CHQX().ExtractEntry(member.archivePath, member.targetFolder, written);
}

// ARJ.
bool ProbeArj(const std::string& path) { return HasExtension(path, {"arj"}); }
int CountArj(const std::string& path) { return CARJ().CountEntries(path); }
int ListArj(const std::string& path, std::span<ArchiveEntry> entries, ArchiveListing& listing) {
  // Unlike most adapters here, this one uses the listing: its listingTime goes to the reader.
  return CARJ().ListEntries(path, entries, listing.listingTime);
}
int ExtractArj(const ForeignMember& member, std::string& written) {
  // An unlisted position still reaches the reader, together with an empty name.
  return CARJ().ExtractEntry(member.archivePath, ListedName(member), member.position, member.keepFolders,
                             member.targetFolder, written);
}

// LHA.
bool ProbeLha(const std::string& path) { return HasExtension(path, {"lzh"}); }
int CountLha(const std::string& path) { return CLHA().CountEntries(path); }
int ListLha(const std::string& path, std::span<ArchiveEntry> entries, ArchiveListing&) {
  return CLHA().ListEntries(path, entries);
}
int ExtractLha(const ForeignMember& member, std::string& written) {
  return CLHA().ExtractEntry(member.archivePath, ListedName(member), member.position, member.keepFolders,
                             member.targetFolder, written);
}

// Cabinets: the reader makes its own block, counting on the way.
bool ProbeCab(const std::string& path) { return HasExtension(path, {"cab"}) || ProbeCabinetFile(path); }
int CountCab(const std::string& path) {
  ArchiveListing listing;
  // Counting builds the complete listing and drops the returned block; a null block counts as no
  // entries.
  return ListCabEntries(path, listing) ? listing.entryCount : 0;
}
int ListCab(const std::string& path, std::span<ArchiveEntry> entries, ArchiveListing& listing) {
  const std::unique_ptr<ListingBlock> block = ListCabEntries(path, listing);
  if (!block) return 0;
  // Entries beyond the caller's room are left out: with 12 in the cabinet and room for 10, 10 are
  // parsed and returned.
  const int listed = std::min<int>(listing.entryCount, static_cast<int>(entries.size()));
  // The block holds records of kArchiveEntrySize bytes back to back, so entry 2 starts at twice
  // that size. The block must live until the loop ends, since the spans point into it.
  for (int n = 0; n < listed; ++n)
    entries[static_cast<std::size_t>(n)] = ParseArchiveEntry(std::span<const std::uint8_t, kArchiveEntrySize>(
        block->data() + static_cast<std::size_t>(n) * kArchiveEntrySize, kArchiveEntrySize));
  return listed;
}
int ExtractCab(const ForeignMember& member, std::string& written) {
  // The whole listing is passed along with the position, not just the one entry.
  return ExtractCabEntry(member.archivePath, member.targetFolder, member.position, member.keepFolders, 0, "",
                         member.entries, platform::GetCurrentThreadId(), false, written);
}

// Files packed by the compress utility: known by their signature, whatever their name.
bool ProbeWindowsCompressed(const std::string& path) {
  // Kept as char, like the bytes read, so values above 127 compare equal whether char is signed or
  // not.
  static constexpr char kSignature[8] = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33'};
  char start[sizeof kSignature] = {};
  std::ifstream in = platform::OpenRegularFileStream(platform::ToPosixPath(path));
  // A file shorter than the signature, or one that could not be opened, makes the read fail and
  // does not match.
  return in.read(start, sizeof start) && std::equal(start, start + sizeof start, kSignature);
}
int ListWindowsCompressed(const std::string& path, std::span<ArchiveEntry> entries, ArchiveListing&) {
  std::string expandedName;
  // The order matters: entries[0] may be touched only after the emptiness test, and the signature
  // is checked before the entry is filled. Any failure lists nothing.
  if (entries.empty() || !ProbeWindowsCompressed(path) || !FillEntryFromFile(path, entries[0]) ||
      platform::GetExpandedNameA(path, expandedName) != 1)
    return 0;
  // Set after FillEntryFromFile so that the expanded name, not the archive's own, is what the
  // entry ends up with.
  SetForeignEntryName(entries[0], FindFileNamePart(expandedName));
  return 1;
}
int ExtractWindowsCompressed(const ForeignMember& member, std::string& written) {
  return ExpandLzFile(member.archivePath, member.targetFolder, written);
}

// The order decides which format wins when several probes match, since ProbeForeignFormat takes
// the first. A file named x.cab that starts with the compress signature is therefore listed as a
// cabinet. The functions in a row must belong together, because positions from its list function
// are later given to its extract function.
constexpr std::array kFormats = {
    ForeignFormat{kArchiveTypeUuencoded, "uuencoded", ProbeUue, CountUueEntries, ListUue, ExtractUue},
    ForeignFormat{kArchiveTypeMail, "mail", ProbeMail, CountMail, ListMail, ExtractMail},
    ForeignFormat{kArchiveTypeGzipFamily, "gzip", ProbeGzip, OneMember, ListGzip, ExtractGzip},
    ForeignFormat{kArchiveTypeTar, "tar", ProbeTar, CountTarEntries, ListTar, ExtractTar},
    ForeignFormat{kArchiveTypeBinHex, "binhex", ProbeBinHex, OneMember, ListBinHex, ExtractBinHex},
    ForeignFormat{kArchiveTypeArj, "arj", ProbeArj, CountArj, ListArj, ExtractArj},
    ForeignFormat{kArchiveTypeLha, "lha", ProbeLha, CountLha, ListLha, ExtractLha},
    ForeignFormat{kArchiveTypeCabinet, "cabinet", ProbeCab, CountCab, ListCab, ExtractCab},
    ForeignFormat{kArchiveTypeWindowsCompressed, "compressed", ProbeWindowsCompressed, OneMember,
                  ListWindowsCompressed, ExtractWindowsCompressed},
};

}  // namespace

// The span points at a constant table that lasts as long as the program, so callers may keep it.
std::span<const ForeignFormat> ForeignFormats() { return kFormats; }

// Looks a format up by its stored type without touching the archive; an unknown type gives null,
// which callers must check.
const ForeignFormat* FindForeignFormat(std::int32_t archiveType) {
  for (const ForeignFormat& format : kFormats)
    if (format.type == archiveType) return &format;
  return nullptr;
}

// Asks the probes in table order and returns the first match, or null when no format claims the
// file. Some probes judge by name alone, so a match does not prove that the contents can be read.
const ForeignFormat* ProbeForeignFormat(const std::string& archivePath) {
  for (const ForeignFormat& format : kFormats)
    if (format.probe(archivePath)) return &format;
  return nullptr;
}

}  // namespace harrowg9
