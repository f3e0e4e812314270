#pragma once
// The one way text reaches a device: a run of text at a logical point, in the selected font,
// colours and alignment, optionally clipped to and filled behind a logical rectangle. With
// `advances` (logical units, one a byte; a character moves on by the sum of its bytes') each
// character starts where the ones before it end.
#include <string_view>

#include "platform/draw/device_context_internal.h"

namespace platform::draw {

void DrawTextRun(DeviceContext& dc, int x, int y, std::string_view text, int underlineByte, UINT options,
                 const RECT* rect, const int* advances = nullptr);
int LogicalWidth(const DeviceContext& dc, int devicePixels);
int LogicalHeight(const DeviceContext& dc, int devicePixels);

}  // namespace platform::draw
