#include "lanvik32/documents/resource_pictures.h"

#include "lanvik32/image/icon_file.h"
#include "platform/draw/icons.h"

namespace lanvik32 {

namespace {

constexpr std::size_t kHotSpotBytes = 8;

}  // namespace

platform::HICON MakeIconFromResource(std::string_view bytes) {
  IconImage image;
  image.data.assign(bytes.begin(), bytes.end());
  if (!SetIconImageViews(image)) return nullptr;
  return platform::CreateIconFromResourceEx(image.data.data(), static_cast<platform::DWORD>(image.size), platform::TRUE,
                                            kIconResourceVersion, platform::kDefaultIconSize,
                                            platform::kDefaultIconSize, 0);
}

platform::HICON MakeCursorFromResource(std::string_view bytes) {
  if (bytes.size() < kHotSpotBytes) return nullptr;
  return MakeIconFromResource(bytes.substr(kHotSpotBytes));
}

}  // namespace lanvik32
