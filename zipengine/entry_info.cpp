#include "zipengine/entry_info.h"

#include "records/entry_time_text.h"
#include "zipengine/member_path.h"

namespace zipengine {

void FillArchiveEntry(const ZipMember& member, std::size_t index, ArchiveEntry& entry) {
  entry = ArchiveEntry{};
  entry.engineWord = static_cast<std::uint32_t>(index);
  entry.uncompressedSize = member.uncompressedSize;
  entry.compressedSize = member.compressedSize;
  entry.attributes = member.DosAttributes();
  if (member.IsFolder()) entry.attributes |= kEntryFolderAttribute;
  if (member.IsEncrypted()) entry.attributes |= kEntryEncrypted;
  entry.crc = member.crc;
  entry.method = member.method;
  const std::string name = BackslashName(member.name);
  SetEntryName(entry, name.c_str());
  const std::string stored = entry.name.data();  // as cut to the field
  const std::size_t lastSeparator = stored.rfind('\\');
  entry.folderPartLength =
      lastSeparator == std::string::npos ? 0 : static_cast<std::uint16_t>(lastSeparator);
  SetEntryTimeText(entry, FormatEntryTimeText(member.ModifiedTime()).c_str());
}

}  // namespace zipengine
