#pragma once
// WordPerfect Graphics pictures, versions 1 and 2: the file loaded into a moveable block, the
// fit of the picture into a target rectangle (aspect kept, the file's y axis pointing up) and
// the record player that draws it into any device context with the attribute side of
// wpg_attributes.h.
#include <cstdint>
#include <string_view>

#include "platform/base/global_memory.h"
#include "platform/draw/gdi_records.h"

namespace lanvik32 {

// Where a file point (x, y) lands: (deviceX + (x - pictureX) * xScale,
// deviceY + (y - pictureY) * yScale), truncated. The y scale is negative.
struct WpgScaling {
  double xScale = 0;
  double yScale = 0;
  int deviceX = 0;
  int deviceY = 0;
  int pictureX = 0;
  int pictureY = 0;
  // Text boxes end here at the latest (the target's right edge, in device units).
  int rightLimit = 0;
};

// 1 with the file's bytes in a new moveable block when the file is a WordPerfect graphics
// file (then WPG1File says which version), else 0. LoadedFileSize gets the file's size.
int LoadWPGFile(std::string_view path, platform::HGLOBAL* file);

// Fits the picture of the loaded file into the target rectangle: true with the scaling and
// the fitted rectangle; false (nothing set) without a start record or with an empty picture,
// which no entry point plays. Notes the picture's size and precision in the settings block.
bool FitWPGPicture(std::string_view file, const platform::RECT& target, WpgScaling* scaling, platform::RECT* fitted);

// Draws the records from the header's first-record offset to the end of the picture (or of the
// data). Selects its own pens and brushes and deletes them again.
void PlayWPG(platform::HGLOBAL file, platform::HDC hdc, const WpgScaling& scaling);
void PlayWPG(std::string_view file, platform::HDC hdc, const WpgScaling& scaling);

// Reads a WPG 2 object's flags, transform and translation into the settings block's object
// fields; returns where the object's own data starts (at most the data's size).
std::size_t ReadWPG2ObjectAttributes(std::string_view data);

}  // namespace lanvik32
