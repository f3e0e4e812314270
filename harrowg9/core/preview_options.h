#pragma once
// The preview settings the start-up loads for the whole process and the Preview option page
// replaces on OK, so that a change takes effect without a restart. Locked: the page writes on
// the UI thread while the preview reads.
#include <string>

#include "platform/ui/log_font.h"

namespace harrowg9 {

// The program-wide block of preview values ("Preview Options").
struct GlobalOptionBlock {
  long long sizeLimitBytes = 0;  // files above it are not previewed while the limit is on
  int sizeUnit = 0;              // 0 KB (x 1000), 1 bytes, 2 MB (x 1,000,000)
  int sizeNumber = 0;            // 0..1023
  int limitOn = 0;
  int videoWindow = 0;  // 1 keep the video size, 0 fit it in the window
  int scale = 0;        // fit images in the window
  int textWrap = 0;
  int soundOff = 0;
};

struct PreviewProcessOptions {
  GlobalOptionBlock block;
  int toolbar = 1;  // the preview tool bars are shown
  int speed = 8;    // media timer period in tenths of a second
  int repeat = 0;
  int noPreview = 0;  // nonzero turns the automatic preview off
  int skipTypes = 1;
  std::string skipTypeText = "*.swp;pagefile.sys;";
  platform::LOGFONT textFont;   // the text preview font
  int logicalPixelsPerInch = 96;  // of the screen, for font heights in points
};

PreviewProcessOptions GetPreviewProcessOptions();
void SetPreviewProcessOptions(const PreviewProcessOptions& options);

}  // namespace harrowg9
