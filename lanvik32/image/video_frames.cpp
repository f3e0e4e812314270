/*
 * Gets single frames and figures of video files by calling the entries of a codec module loaded at
 * run time. Both frame functions go the same way: they empty the block's WorkDib, let DecodeFrame
 * build a picture, keep it in WorkDib and return a byte copy, so block and caller each own one.
 * ReadVideoInfo makes no picture; it fills the caller's record and, if there is a settings block,
 * the source size too.
 */
#include "lanvik32/image/video_frames.h"

#include <string>

#include "common/preview_state_window.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/module_picture.h"
#include "lanvik32/image/video_codec_module.h"
#include "platform/base/path_map.h"
#include "platform/process/module_loader.h"

namespace lanvik32 {

namespace {

// Frame `wanted` (counted from 0) of the file's first video stream as a bottom-up 24-bit
// picture; null when the file has fewer frames or the codec module is missing.
HGLOBAL DecodeFrame(std::string_view path, unsigned wanted) {
  const auto decode = reinterpret_cast<VideoFrameFunction>(
      platform::ModuleEntryBesideProgram(kVideoModuleName, kVideoFrameEntry));
  if (decode == nullptr) return nullptr;
  return PictureFromModule(
      [&](const VideoFrameSink& sink) { return decode(platform::ToPosixPath(path).c_str(), wanted, &sink) != 0; });
}

// Clears the handle along with the picture, so a decode that fails afterwards leaves WorkDib null
// and not a freed handle.
void ReleaseWorkDib(ViewerSettingsBlock& block) {
  FreeDib(block.WorkDib);
  block.WorkDib = nullptr;
}

}  // namespace

int ReadVideoInfo(std::string_view path, ViewerImageInfo* info, int) {
  if (info == nullptr) return 0;
  const auto read = reinterpret_cast<VideoInfoFunction>(
      platform::ModuleEntryBesideProgram(kVideoModuleName, kVideoInfoEntry));
  int width = 0;
  int height = 0;
  unsigned frames = 0;
  // Record and block are written only after the module has succeeded; a failure leaves both as
  // they were.
  if (read == nullptr || read(platform::ToPosixPath(path).c_str(), &width, &height, &frames) == 0) return 0;
  if (ViewerSettingsBlock* block = SettingsBlock()) {
    block->SourceWidth = static_cast<std::uint32_t>(width);
    block->SourceHeight = static_cast<std::uint32_t>(height);
  }
  info->ImageWidth = static_cast<std::uint32_t>(width);
  info->ImageHeight = static_cast<std::uint32_t>(height);
  info->ImageCompressionText[0] = '\0';
  info->ImagePlanes = 1;
  info->ImageColorCount = frames;
  return 1;
}

HGLOBAL AviFrameToDib(std::string_view path, unsigned frame, unsigned frameCount) {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return nullptr;
  ReleaseWorkDib(*block);
  if (frameCount == 0) return nullptr;
  // A frame past the end becomes the last one: frame 9 of 5 decodes frame 4. The test for 0 above
  // keeps frameCount - 1 from wrapping.
  const HGLOBAL picture = DecodeFrame(path, frame < frameCount ? frame : frameCount - 1);
  if (picture == nullptr) return nullptr;
  block->WorkDib = picture;
  return CopyGlobalBlock(picture);
}

HGLOBAL PreviewVideoFrameDib(platform::HWND window, unsigned frame) {
  ViewerSettingsBlock* block = SettingsBlock();
  const PreviewState* state = FindPreviewState(window);
  if (block == nullptr || state == nullptr) return nullptr;
  ReleaseWorkDib(*block);
  // No clamping here: a number past the end decodes nothing, and WorkDib stays empty.
  const HGLOBAL picture = DecodeFrame(state->PreviewPath, frame);
  if (picture == nullptr) return nullptr;
  block->WorkDib = picture;
  return CopyGlobalBlock(picture);
}

// A picture block's byte copy is what any block's is.
HGLOBAL CopyGlobalBlock(HGLOBAL block) { return CopyDib(block); }

}  // namespace lanvik32
