// The photo, scan, icon and video-frame functions by C name.
#include "lanvik32/image/cursor_file.h"
#include "lanvik32/image/icon_file.h"
#include "lanvik32/image/jpeg_file.h"
#include "lanvik32/image/module_icons.h"
#include "lanvik32/image/photo_cd.h"
#include "lanvik32/image/png_file.h"
#include "lanvik32/image/tiff_file.h"
#include "lanvik32/image/video_frames.h"
#include "lanvik32/lanvik32.h"

namespace {
// Gives C callers flat entry points for decoding, writing, drawing and inspecting pictures, each
// forwarding to the function of the same name in the lanvik32 namespace. The wrappers keep no
// state and hand results back unchanged, so a return code means whatever the function behind it
// means. Paths go through PathOf, which turns a null pointer into an empty view, because building
// a string_view from null is undefined. The view borrows the caller's characters, which must stay
// valid during the call.
std::string_view PathOf(const char* path) { return path != nullptr ? path : ""; }
}  // namespace

extern "C" {

platform::HGLOBAL ReadJPEG1(platform::HWND window, const char* path) { return lanvik32::ReadJPEG1(window, PathOf(path)); }
// Success codes differ between the writers: the saving code takes 0 from this one as success, but
// 1 from WritePngFile and WriteTiffFile.
int WriteJpegFile(const char* path, platform::HGLOBAL dib) { return lanvik32::WriteJpegFile(PathOf(path), dib); }
platform::HGLOBAL ReadPNG(platform::HWND window, const char* path) { return lanvik32::ReadPNG(window, PathOf(path)); }
int WritePngFile(const char* path, platform::HGLOBAL dib) { return lanvik32::WritePngFile(PathOf(path), dib); }
platform::HGLOBAL TIFToDIB(platform::HWND window, const char* path) { return lanvik32::TIFToDIB(window, PathOf(path)); }
int WriteTiffFile(const char* path, platform::HGLOBAL dib) { return lanvik32::WriteTiffFile(PathOf(path), dib); }
platform::HGLOBAL ReadIcoAsDib(const char* path) { return lanvik32::ReadIcoAsDib(PathOf(path)); }
platform::HGLOBAL ExtractModuleIconAsDib(const char* modulePath) {
  return lanvik32::ExtractModuleIconAsDib(PathOf(modulePath));
}
int ExtractModuleIconToIco(const char* modulePath, const char* targetPath) {
  return lanvik32::ExtractModuleIconToIco(PathOf(modulePath), PathOf(targetPath));
}
int MyDrawIcon(platform::HWND window, const char* path) { return lanvik32::MyDrawIcon(window, PathOf(path)); }
int DisplayCur(platform::HWND window, const char* path) { return lanvik32::DisplayCur(window, PathOf(path)); }
int IsPcdFile(const char* path) { return lanvik32::IsPcdFile(PathOf(path)); }
platform::HGLOBAL PCDToDIB(const char* path) { return lanvik32::PCDToDIB(PathOf(path)); }
platform::HGLOBAL PcdToDibAtLevel(const char* path, int level) { return lanvik32::PcdToDibAtLevel(PathOf(path), level); }
// CreateImageFromFile calls the function behind this one for the picture it leaves in WorkDib and
// ignores the returned handle.
platform::HGLOBAL AviFrameToDib(const char* path, unsigned frame, unsigned frameCount) {
  return lanvik32::AviFrameToDib(PathOf(path), frame, frameCount);
}
platform::HGLOBAL PreviewVideoFrameDib(platform::HWND window, unsigned frame) {
  return lanvik32::PreviewVideoFrameDib(window, frame);
}
platform::HGLOBAL CopyGlobalBlock(platform::HGLOBAL block) { return lanvik32::CopyGlobalBlock(block); }

}  // extern "C"
