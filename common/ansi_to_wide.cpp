/*
 * Converts zero-terminated text through MultiByteToWideChar, whose length argument of -1 makes it
 * convert the terminator too.
 */
#include "common/ansi_to_wide.h"

#include "platform/base/code_pages.h"
#include "platform/base/last_error.h"

char16_t* AnsiToWide(char16_t* buffer, const char* text, int bufferUnits, platform::UINT codePage) {
  if (!buffer || !text || bufferUnits <= 0) {
    platform::SetLastError(platform::ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (platform::MultiByteToWideChar(codePage, platform::MB_PRECOMPOSED, text, -1, buffer,
                                    bufferUnits) == 0) {
    // A failed conversion can leave units without a terminator in the buffer.
    buffer[0] = u'\0';
    return nullptr;
  }
  return buffer;
}
