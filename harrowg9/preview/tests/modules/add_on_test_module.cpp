// An outside viewer and filter module as the tests load it: it shows a file in a window of its
// own, gives a 2 x 2 picture, writes a text file and saves pictures, and tells the loading
// test program what it was asked (AddOnTestNote, which the program exports). GetWMF is left
// out on purpose. The platform functions it calls are the loading program's.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/global_memory.h"
#include "platform/draw/gdi_records.h"
#include "platform/kernel/window_handles.h"
#include "records/viewer_settings_block.h"

extern "C" void AddOnTestNote(const char* note);

extern "C" {

platform::HWND ViewMgrCreate(platform::HWND parent, int left, int top, int width, int height, int one,
                             platform::DWORD style) {
  const std::string note = "create " + std::to_string(parent) + " " + std::to_string(left) + "," + std::to_string(top) +
                           " " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(one) +
                           " " + std::to_string(style);
  AddOnTestNote(note.c_str());
  return platform::CreateMessageTarget([](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) {
    return platform::LRESULT{0};
  });
}

platform::BOOL ViewFile(platform::HWND, const char* path) {
  AddOnTestNote((std::string("view ") + path).c_str());
  return std::strstr(path, "refused") == nullptr ? 1 : 0;
}

void ViewMgrDestroy(platform::HWND viewer) {
  AddOnTestNote("destroy");
  platform::DestroyMessageTarget(viewer);
}

platform::HGLOBAL GetImageDIB(const char* path) {
  AddOnTestNote((std::string("image ") + path).c_str());
  const platform::HGLOBAL dib = platform::GlobalAlloc(platform::GHND, sizeof(platform::BITMAPINFOHEADER) + 2 * 8);
  auto* header = static_cast<platform::BITMAPINFOHEADER*>(platform::GlobalLock(dib));
  *header = platform::BITMAPINFOHEADER{};
  header->biWidth = 2;
  header->biHeight = 2;
  header->biPlanes = 1;
  header->biBitCount = 24;
  auto* pixels = reinterpret_cast<unsigned char*>(header + 1);
  pixels[2] = 255;  // the bottom-left pixel is red
  platform::GlobalUnlock(dib);
  return dib;
}

platform::BOOL GetTextFile(const char* source, char* target) {
  const std::string made = std::string(source) + ".txt";
  std::FILE* file = std::fopen(made.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fputs("text of the document\n", file);
  std::fclose(file);
  std::snprintf(target, kViewerPathSize, "%s", made.c_str());
  return 1;
}

platform::BOOL GetImageInfo(const char*, ViewerImageInfo* info) {
  info->ImageWidth = 2;
  info->ImageHeight = 2;
  info->ImageColorCount = 16777216;
  return 1;
}

platform::BOOL SaveImageDIB(const char* path, platform::HGLOBAL dib) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return 0;
  std::fwrite(platform::GlobalLock(dib), 1, platform::GlobalSize(dib), file);
  platform::GlobalUnlock(dib);
  std::fclose(file);
  return 1;
}

}  // extern "C"
