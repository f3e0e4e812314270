/*
 * Creates the one shared state on the first call and returns that same object afterwards.
 */
#include "common/preview_host.h"

PreviewHostState& PreviewHost() {
  static PreviewHostState state;
  return state;
}
