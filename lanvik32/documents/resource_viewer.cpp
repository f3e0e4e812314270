/*
 * Cuts one resource out of a 16-bit Windows file and hands it to the installed windows.
 * DisplayResource has MakeResourceView read the file and fill a ResourceView, with decoded lines
 * for tables or a copy of the bytes for pictures, then passes it to Show. The pointer `installed`
 * is the shared state and must be set before anything can be shown.
 */
#include "lanvik32/documents/resource_viewer.h"

#include "lanvik32/documents/resource_lists.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/files.h"

namespace lanvik32 {

namespace {

constexpr unsigned kFirstShownWindowsVersion = 0x0300;

ResourceViewerWindows* installed = nullptr;

}  // namespace

void SetResourceViewerWindows(ResourceViewerWindows* windows) { installed = windows; }

bool MakeResourceView(const ExeInfo& info, const NeResourceType& type, const NeResource& resource, ResourceView& view,
                      int& result) {
  result = 0;
  // The version is little-endian: bytes 0x0A, 0x03 give 0x030A, which passes the test below.
  const unsigned windowsVersion = info.neHeader[62] | info.neHeader[63] << 8u;
  if (windowsVersion < kFirstShownWindowsVersion || (type.id & 0x8000) == 0 || info.alignmentShift > 31) return false;
  std::string file;
  if (!platform::ReadWholeFile(info.path, file)) return false;
  // Offsets and lengths are stored in alignment units: offset 0x20 with shift 4 is byte 0x200.
  const std::uint64_t offset = static_cast<std::uint64_t>(resource.offset) << info.alignmentShift;
  const std::uint64_t length = static_cast<std::uint64_t>(resource.length) << info.alignmentShift;
  // Testing the offset first keeps the subtraction from wrapping. In a file of 1000 bytes, offset
  // 900 allows a length of up to 100.
  if (offset > file.size() || length > file.size() - offset) return false;
  const std::string_view bytes = std::string_view(file).substr(offset, length);

  switch (type.id & 0x7FFF) {
    case 1:
      // Pictures get a copy of the bytes, since `file` ends with this call.
      view = {ResourceView::kCursor, LoadViewerString(353), {}, std::string(bytes)};
      return true;
    case 2:
      view = {ResourceView::kBitmap, LoadViewerString(387), {}, std::string(bytes)};
      return true;
    case 3:
      view = {ResourceView::kIcon, LoadViewerString(351), {}, std::string(bytes)};
      return true;
    case 4:
    case 5:
      // False with result 1 makes DisplayResource return 1 without opening a window.
      result = 1;
      return false;
    case 6:
      view = {ResourceView::kList, LoadViewerString(335), ListStringTable(bytes, resource.id & 0x7FFFu), {}};
      return true;
    case 7:
      view = {ResourceView::kList, LoadViewerString(336), ListFontDirectory(bytes), {}};
      return true;
    case 9:
      view = {ResourceView::kList, LoadViewerString(334), ListAccelerators(bytes), {}};
      return true;
    case 12:
      view = {ResourceView::kList, LoadViewerString(333), ListCursorGroup(bytes), {}};
      return true;
    case 14:
      view = {ResourceView::kList, LoadViewerString(332), ListIconGroup(bytes), {}};
      return true;
    case 15:
      view = {ResourceView::kList, LoadViewerString(389), ListNameTable(bytes), {}};
      return true;
    default:
      return false;
  }
}

}  // namespace lanvik32

extern "C" int DisplayResource(platform::HWND owner, const lanvik32::ExeInfo* info,
                               const lanvik32::NeResourceType* type, const lanvik32::NeResource* resource) {
  if (info == nullptr || type == nullptr || resource == nullptr) return 0;
  lanvik32::ResourceView view;
  int result = 0;
  if (!lanvik32::MakeResourceView(*info, *type, *resource, view, result)) return result;
  if (lanvik32::installed == nullptr) return 0;
  return lanvik32::installed->Show(owner, view) != 0 ? 1 : 0;
}
