/*
 * Holds a copy of each registered service set under its type code and lends out pointers to the
 * stored copies.
 */
#include "lanvik32/image/drawing_services.h"

#include <map>

namespace lanvik32 {

namespace {

std::map<std::uint16_t, DrawingServices>& Registry() {
  // Built on first use, so registration may run during static initialisation.
  static std::map<std::uint16_t, DrawingServices> registry;
  return registry;
}

}  // namespace

void RegisterDrawingServices(std::uint16_t typeCode, const DrawingServices& services) {
  Registry()[typeCode] = services;
}

const DrawingServices* FindDrawingServices(std::uint16_t typeCode) {
  const auto found = Registry().find(typeCode);
  return found == Registry().end() ? nullptr : &found->second;
}

}  // namespace lanvik32
