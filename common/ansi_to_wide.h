#pragma once
// 8-bit text in a code page to a caller's UTF-16 buffer, terminator included.
#include "platform/base/win_types.h"

// Returns `buffer`, or null when an argument is missing or the text does not convert into
// `bufferUnits` units (the buffer then holds an empty text).
char16_t* AnsiToWide(char16_t* buffer, const char* text, int bufferUnits, platform::UINT codePage);
