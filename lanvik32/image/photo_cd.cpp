/*
 * Recognises Photo CD files by their signature and has a separately loaded module decode them.
 * PCDToDIB picks a level from the preview area and passes it to PcdToDibAtLevel, which checks the
 * file, then looks up the decoder and collects its picture. The settings block receives the level
 * and, after a successful decode, the picture's size; without a block the decoding still works.
 */
#include "lanvik32/image/photo_cd.h"

#include <cstring>

#include "lanvik32/image/decoded_image_info.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/module_picture.h"
#include "lanvik32/image/photo_cd_module.h"
#include "platform/base/files.h"
#include "platform/base/path_map.h"
#include "platform/process/module_loader.h"

namespace lanvik32 {

namespace {

constexpr platform::LONGLONG kSignatureOffset = 2048;
constexpr char kSignature[] = "PCD_IPI";
constexpr platform::UINT kCompressedText = 73;

// The area bounds below which each level is taken; level 6 beyond the last.
constexpr struct {
  int width, height;
} kLevelBounds[] = {{256, 384}, {512, 768}, {1024, 1536}, {2048, 3072}, {4096, 6144}};

}  // namespace

int IsPcdFile(std::string_view path) {
  const platform::FileHandle file =
      platform::CreateFile(path, platform::GENERIC_READ, platform::FILE_SHARE_READ, platform::OPEN_EXISTING, 0);
  if (file == platform::INVALID_FILE_HANDLE) return 0;
  // One less than the array's size, since the file is not expected to hold the terminating zero.
  char signature[sizeof kSignature - 1] = {};
  platform::LONGLONG position = 0;
  platform::DWORD read = 0;
  // A file that ends before the signature is complete fails the count of bytes read.
  const bool found = platform::SetFilePointerEx(file, kSignatureOffset, &position, platform::FILE_BEGIN) &&
                     platform::ReadFile(file, signature, sizeof signature, &read) && read == sizeof signature &&
                     std::memcmp(signature, kSignature, sizeof signature) == 0;
  platform::CloseHandle(file);
  return found ? 1 : 0;
}

int PcdLevelForArea(int width, int height) {
  // Both sides must be strictly smaller: 600 x 700 fails the first two bounds and gets level 3,
  // and a width of exactly 256 already needs level 2.
  for (int level = 1; level <= 5; ++level)
    if (width < kLevelBounds[level - 1].width && height < kLevelBounds[level - 1].height) return level;
  return 6;
}

HGLOBAL PcdToDibAtLevel(std::string_view path, int level) {
  if (level < 1 || level > 5) level = 6;
  ViewerSettingsBlock* block = SettingsBlock();
  // Stored before the file is examined, so the level stays recorded even when no picture results.
  if (block != nullptr) block->PcdResolution = static_cast<std::uint32_t>(level);
  if (!IsPcdFile(path)) return nullptr;
  const auto decode = reinterpret_cast<PhotoCdPictureFunction>(
      platform::ModuleEntryBesideProgram(kPhotoCdModuleName, kPhotoCdPictureEntry));
  // The signature was tested first, so files of other kinds never cause the module to be loaded.
  if (decode == nullptr) return nullptr;
  const HGLOBAL picture = PictureFromModule([&](const VideoFrameSink& sink) {
    return decode(platform::ToPosixPath(path).c_str(), level, &sink) != 0;
  });
  if (picture == nullptr) return nullptr;
  LONG width = 0;
  LONG height = 0;
  // The lock lasts for this block only, and the picture goes back to the caller without it.
  if (LockedDib locked(picture); locked) {
    width = locked.Layout().width;
    height = locked.Layout().height;
  }
  NoteDecodedImage(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 24, kCompressedText);
  if (block != nullptr) {
    block->SourceWidth = static_cast<std::uint32_t>(width);
    block->SourceHeight = static_cast<std::uint32_t>(height);
    block->ImageInfo.ImagePlanes = 1;
  }
  return picture;
}

HGLOBAL PCDToDIB(std::string_view path) {
  const ViewerSettingsBlock* block = SettingsBlock();
  // With no settings block there is no area to measure, and the highest level is used.
  const int level = block != nullptr ? PcdLevelForArea(block->PreviewAreaWidth, block->PreviewAreaHeight) : 6;
  return PcdToDibAtLevel(path, level);
}

}  // namespace lanvik32
