/*
 * Decides, from a path and a type code, which bytes a search reads and which byte ends their
 * lines, then hands them out block by block. PrepareDocumentSearch makes converted text ready in
 * memory or passes on to PrepareFileSearch, which describes a range of the file. Both answer with
 * a SearchText or nothing, and OpenSearchSource turns that record into the callback the block loop
 * pulls from. The preparation's own file handle is closed when it returns, so the source opens the
 * path again. For text in memory, the SearchText must outlive the source.
 */
#include "lanvik32/documents/search_preparation.h"

#include <cstring>
#include <memory>

#include "lanvik32/documents/document_bytes.h"
#include "lanvik32/documents/document_extraction.h"
#include "lanvik32/documents/document_filter.h"
#include "lanvik32/documents/document_types.h"
#include "lanvik32/documents/text_views.h"
#include "lanvik32/image/library_state.h"
#include "platform/base/files.h"
#include "platform/kernel/rich_edit_window.h"
#include "platform/kernel/window_requests.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kHeadBytes = 1024;
constexpr std::uint8_t kWorksStreamLineEnd = 8;

// Closes the handle and frees its heap copy when the last owner goes. Ownership is shared because
// the source lambda holds the file, and a std::function needs a callable that can be copied.
struct FileCloser {
  void operator()(platform::FileHandle* file) const {
    platform::CloseHandle(*file);
    delete file;
  }
};
using SharedFile = std::shared_ptr<platform::FileHandle>;

SharedFile OpenForReading(std::string_view path) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  // Checked before the handle is wrapped, so the closer runs on valid handles only.
  if (file == platform::INVALID_FILE_HANDLE) return nullptr;
  return SharedFile(new platform::FileHandle(file), FileCloser());
}

// The offset just behind the first occurrence of the marker, searched in blocks whose edges a
// marker may cross.
std::optional<std::uint64_t> FindMarkerEnd(const SharedFile& file, std::string_view marker) {
  // Starts from the front whatever was read before; PrepareFileSearch has already taken the head
  // through this same handle.
  platform::SetFilePointerEx(*file, 0, nullptr, platform::FILE_BEGIN);
  std::string window;
  std::uint64_t windowStart = 0;
  std::string block(kHeadBytes, '\0');
  while (true) {
    platform::DWORD read = 0;
    if (platform::ReadFile(*file, block.data(), kHeadBytes, &read) == 0 || read == 0) return std::nullopt;
    window.append(block, 0, read);
    const std::size_t at = window.find(marker);
    // windowStart is the file offset of the window's first byte. A six-byte marker at offset 2000:
    // after the first block windowStart is 1019, the marker is found at 981 in the window, and
    // 1019 + 981 + 6 gives 2006.
    if (at != std::string::npos) return windowStart + at + marker.size();
    // One byte less than the marker is kept, enough for a marker cut by the block edge but too
    // short to hold a whole one again.
    const std::size_t keep = std::min(window.size(), marker.size() - 1);
    windowStart += window.size() - keep;
    window.erase(0, window.size() - keep);
  }
}

// The location is found from the bytes, not from the type code, so this check keeps a file of one
// format from being searched as another. One kind can serve two types: kWordDosText fits both Word
// and Write.
bool FitsType(int typeCode, const DocumentTextLocation& location) {
  switch (typeCode) {
    case kAmiProDocument: return location.kind == kAmiProText;
    case kWordDocument:
      return location.kind == kWordDosText || location.kind == kWord1Text || location.kind == kWord2Text ||
             location.kind == kWord6Text || location.kind == kWord97Text;
    case kWordPerfectDocument: return location.kind == kWordPerfectText;
    case kWriteDocument: return location.kind == kWordDosText;
    case kWorksDocument: return location.kind == kWorksText;
    default: return false;
  }
}

std::optional<SearchText> InMemory(std::string text, std::uint8_t lineEnd, int filterType) {
  // An empty text counts as nothing to search, which also covers a conversion that gave no text.
  if (text.empty()) return std::nullopt;
  SearchText search;
  search.inMemory = true;
  search.memory = std::move(text);
  // Measured on the member, since the parameter has been moved from.
  search.length = search.memory.size();
  search.lineEnd = lineEnd;
  search.filterType = filterType;
  return search;
}

}  // namespace

bool LooksLikeText(std::string_view head) {
  std::size_t odd = 0;
  std::size_t plain = 0;
  for (std::size_t i = 0; i < head.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(head[i]);
    std::size_t sequence = 0;
    if ((byte & 0xE0) == 0xC0) sequence = 2;
    else if ((byte & 0xF0) == 0xE0) sequence = 3;
    else if ((byte & 0xF8) == 0xF0) sequence = 4;
    // A sequence cut off by the end of the head isn't whole; its bytes are then judged one by one
    // as odd.
    bool whole = sequence > 0 && i + sequence <= head.size();
    for (std::size_t j = 1; whole && j < sequence; ++j) whole = (static_cast<std::uint8_t>(head[i + j]) & 0xC0) == 0x80;
    if (whole) {
      plain += sequence;
      i += sequence - 1;
      continue;
    }
    if (byte == 0 || byte >= 0x80) {
      // Compared at each odd byte, so an odd first byte fails at once (1 >= 0), while "ab"
      // followed by one zero byte passes (1 < 2).
      if (++odd >= plain) return false;
    } else {
      ++plain;
    }
  }
  return true;
}

std::optional<SearchText> PrepareFileSearch(std::string_view path, int typeCode) {
  const SharedFile file = OpenForReading(path);
  if (!file) return std::nullopt;
  platform::LONGLONG size = 0;
  // An empty file ends here, before any type is looked at.
  if (platform::GetFileSizeEx(*file, &size) == 0 || size <= 0) return std::nullopt;
  std::string head(kHeadBytes, '\0');
  platform::DWORD read = 0;
  platform::ReadFile(*file, head.data(), kHeadBytes, &read);
  head.resize(read);

  SearchText search;
  search.path = std::string(path);
  search.length = static_cast<std::uint64_t>(size);
  // Returned before the text test and the signature test, so even a file full of zero bytes is
  // accepted under this code.
  if (typeCode == kCarriageReturnText) {
    search.lineEnd = 13;
    return search;
  }
  if (typeCode >= kAmiProDocument && typeCode <= kWorksDocument) {
    const std::optional<std::uint64_t> amiPro =
        typeCode == kAmiProDocument ? FindMarkerEnd(file, "[edoc]") : std::nullopt;
    // The marker search can read the whole file, so it runs for Ami Pro alone; the other types are
    // located from the head and the size.
    const std::optional<DocumentTextLocation> location =
        LocateDocumentText(head, static_cast<std::uint64_t>(size), DocumentDataMode::kPlain, amiPro);
    if (location && FitsType(typeCode, *location)) {
      search.start = location->start;
      search.length = location->length;
      search.lineEnd = location->paragraphByte;
      search.filterType = typeCode;
      return search;
    }
  }
  // A plain file, or a document whose signature doesn't fit.
  if (!LooksLikeText(head)) return std::nullopt;
  // LF is tried first, so a file with CR LF pairs gets LF. A head with neither byte gives nothing,
  // even if line breaks come later in the file.
  if (head.find('\n') != std::string::npos) {
    search.lineEnd = 10;
  } else if (head.find('\r') != std::string::npos) {
    search.lineEnd = 13;
  } else {
    return std::nullopt;
  }
  return search;
}

std::optional<SearchText> PrepareDocumentSearch(std::string_view path, int typeCode) {
  if (typeCode == kRichTextFile) {
    // The text as the rich text child shows it.
    const ViewerSettingsBlock* block = SettingsBlock();
    const platform::HWND edit = CreateRichEditChild(block != nullptr ? block->OwnerWindow : 0);
    if (edit == 0) return std::nullopt;
    const std::string file(path);
    std::string text;
    // On failure the text stays empty and InMemory answers with nothing; the edit window is
    // destroyed on both paths.
    if (StreamRtfFileIntoEdit(file.c_str(), edit) != 0) text = platform::GetWindowText(edit);
    platform::DestroyRichEditWindow(edit);
    return InMemory(std::move(text), 10, kPlainSearch);
  }
  if (typeCode == kWordDocument || typeCode == kWorksDocument || typeCode == kWordPerfectDocument) {
    const std::optional<DocumentData> data = ReadDocumentData(path, typeCode);
    if (!data) return std::nullopt;
    const std::optional<DocumentTextLocation> location =
        LocateDocumentText(data->bytes, data->bytes.size(), data->mode, std::nullopt);
    // WordPerfect is settled here either way: a location of another kind ends the search instead
    // of falling back to the plain file.
    if (typeCode == kWordPerfectDocument) {
      if (!location || location->kind != kWordPerfectText) return std::nullopt;
      const std::string_view text = std::string_view(data->bytes).substr(location->start, location->length);
      return InMemory(FilterDocumentText(text, *location), 10, kPlainSearch);
    }
    if (location && FitsType(typeCode, *location)) {
      const std::string_view text = std::string_view(data->bytes).substr(location->start, location->length);
      const std::uint8_t lineEnd = typeCode == kWorksDocument && data->mode == DocumentDataMode::kWorksStream
                                       ? kWorksStreamLineEnd
                                       : location->paragraphByte;
      // Word text keeps its type as the filter type, so the code filter still runs over the
      // converted text; Works text is searched without it.
      return InMemory(DocumentTextToUtf8(text), lineEnd, typeCode == kWordDocument ? kWordDocument : kPlainSearch);
    }
  }
  // Reached by the types not handled above, and by Word and Works files whose location is missing
  // or doesn't fit.
  return PrepareFileSearch(path, typeCode);
}

SearchSource OpenSearchSource(const SearchText& text) {
  if (text.inMemory) {
    // The position is shared, so copies of the returned std::function go on from one another
    // instead of starting again.
    auto taken = std::make_shared<std::size_t>(0);
    // Holds the SearchText by reference: it must not be moved or destroyed while the source is in
    // use.
    return [&text, taken](std::uint8_t* into, std::size_t capacity) {
      const std::size_t count = std::min(capacity, text.memory.size() - *taken);
      std::memcpy(into, text.memory.data() + *taken, count);
      *taken += count;
      return count;
    };
  }
  const SharedFile file = OpenForReading(text.path);
  if (!file || platform::SetFilePointerEx(*file, static_cast<platform::LONGLONG>(text.start), nullptr,
                                          platform::FILE_BEGIN) == 0) {
    // A file that can't be opened or positioned reads as an empty text, not as an error.
    return [](std::uint8_t*, std::size_t) { return std::size_t{0}; };
  }
  auto remaining = std::make_shared<std::uint64_t>(text.length);
  return [file, remaining](std::uint8_t* into, std::size_t capacity) {
    // Never asks beyond the located part, so bytes of the document behind its text aren't
    // searched.
    const auto wanted = static_cast<platform::DWORD>(std::min<std::uint64_t>(capacity, *remaining));
    platform::DWORD read = 0;
    // A failed read gives 0, which the caller can't tell from the end of the text.
    if (wanted == 0 || platform::ReadFile(*file, into, wanted, &read) == 0) return std::size_t{0};
    *remaining -= read;
    return static_cast<std::size_t>(read);
  };
}

}  // namespace lanvik32
