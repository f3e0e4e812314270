/*
 * Reports success with 1 and otherwise does nothing at all.
 */
#include "harrowg9/preview/media_device.h"

namespace harrowg9 {

int OpenAviVideoDevice() { return 1; }

void CloseAviVideoDevice() {}

}  // namespace harrowg9
