/*
 * Keeps rendering callbacks in one table keyed by type code, filled by registration and searched
 * when a drawing is met.
 */
#include "lanvik32/image/drawing_renderers.h"

#include <map>

namespace lanvik32 {

namespace {

std::map<std::uint16_t, DrawingRenderers>& Registry() {
  static std::map<std::uint16_t, DrawingRenderers> registry;
  return registry;
}

}  // namespace

void RegisterDrawingRenderers(std::uint16_t typeCode, const DrawingRenderers& renderers) {
  // Registering a code again overwrites its entry, which pointers already handed out then show.
  Registry()[typeCode] = renderers;
}

const DrawingRenderers* FindDrawingRenderers(std::uint16_t typeCode) {
  const auto found = Registry().find(typeCode);
  return found == Registry().end() ? nullptr : &found->second;
}

}  // namespace lanvik32
