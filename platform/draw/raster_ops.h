#pragma once
// Raster operations on 24-bit pixels, bit by bit as their truth tables say.
#include <cstdint>

#include "platform/draw/gdi_types.h"

namespace platform::draw {

// A binary operation (R2_*) of pen or brush `p` with destination `d`.
inline std::uint32_t ApplyRop2(int rop2, std::uint32_t p, std::uint32_t d) {
  const unsigned table = static_cast<unsigned>(rop2 - 1) & 0x0F;
  std::uint32_t result = 0;
  for (unsigned index = 0; index < 4; ++index) {
    if (!(table & (1u << index))) continue;
    const std::uint32_t pattern = (index & 2) ? p : ~p;
    const std::uint32_t dest = (index & 1) ? d : ~d;
    result |= pattern & dest;
  }
  return result & 0xFFFFFF;
}

// A ternary operation (its truth table byte, bits 16-23 of the raster-operation code) over
// pattern, source and destination.
inline std::uint32_t ApplyRop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  const unsigned table = (rop >> 16) & 0xFF;
  switch (table) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
  }
  std::uint32_t result = 0;
  for (unsigned index = 0; index < 8; ++index) {
    if (!(table & (1u << index))) continue;
    result |= ((index & 4) ? p : ~p) & ((index & 2) ? s : ~s) & ((index & 1) ? d : ~d);
  }
  return result & 0xFFFFFF;
}

inline bool Rop3UsesSource(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 2) & 0x33) != (t & 0x33);
}
inline bool Rop3UsesPattern(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 4) & 0x0F) != (t & 0x0F);
}
inline bool Rop3UsesDestination(DWORD rop) {
  const unsigned t = (rop >> 16) & 0xFF;
  return ((t >> 1) & 0x55) != (t & 0x55);
}

}  // namespace platform::draw
