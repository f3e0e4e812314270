#pragma once
// What the animated GIF player keeps between the frames of one preview window, in a zero-filled
// moveable block whose handle the window's preview record holds (GifPlayerMemory).
#include <cstdint>
#include <type_traits>

#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"

struct GifAnimationState {
  std::uint8_t signature[6];
  std::uint8_t screen[7];  // width, height, packed byte, background index, aspect
  std::uint8_t colourTable[768];
  std::uint8_t bitsPerPixel;  // of the table in force, then the frame depth 1, 4 or 8
  std::int32_t paletteDirty;  // a table arrived that no palette shows yet
  std::uint16_t delay;        // hundredths of a second
  std::uint8_t block[10];     // the latest block; an image descriptor's left, top, width, height, packed
  std::uint8_t applicationHeader[15];
  std::uint8_t graphicControl[8];
  std::int32_t loopStart;  // where a new pass through the frames begins; 0 until known
  std::uint8_t pixelsPerByte;
  std::int32_t nextFrame;  // where the next call resumes
  std::int32_t transparent;
  std::uint16_t colourCount;
  std::uint16_t loopsLeft;
  std::uint16_t previousDisposal;
  std::int32_t previousLeft;
  std::int32_t previousTop;
  std::int32_t previousWidth;
  std::int32_t previousHeight;
  void* savedCopyPointer;
  platform::HGLOBAL hSavedCopy;  // the composite's pixels before the last frame
};

static_assert(std::is_standard_layout_v<GifAnimationState> && std::is_trivially_copyable_v<GifAnimationState>);
