// The vector drawings' previews by C name.
#include "lanvik32/documents/cgm_player.h"
#include "lanvik32/documents/eps_preview.h"
#include "lanvik32/lanvik32.h"

extern "C" {

int ShowEPS(platform::HWND window, const char* path) {
  return path != nullptr ? lanvik32::ShowEPS(window, path) : 0;
}

int PreviewCGMFile(platform::HWND window, const char* path) {
  return path != nullptr ? lanvik32::PreviewCGMFile(window, path) : 0;
}

}  // extern "C"
