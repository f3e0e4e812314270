#pragma once
// Text conversion between code pages and UTF-16. The system code page is UTF-8 (65001): CP_ACP
// and CP_OEMCP both mean UTF-8. Other code pages (1250-1258, 437, 850, 932, 936, 949, 950,
// 28591-28605, ...) convert through iconv under their "CP<number>" or ISO names.
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

namespace platform {

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;

// Conversion flags. Precomposition and composite checks are accepted and have no effect: the
// conversions keep characters as they are.
constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

// The system code page: 65001.
UINT GetACP();
UINT GetOEMCP();

// True when texts in the code page can be converted.
BOOL IsValidCodePage(UINT codePage);

// 8-bit text in a code page to UTF-16. A length of -1 converts through the NUL and counts it.
// Returns the UTF-16 units written, or with a buffer size of 0 the units needed. Bytes that are
// not valid in the code page become U+FFFD, or fail the call (ERROR_NO_UNICODE_TRANSLATION) with
// MB_ERR_INVALID_CHARS. Errors: 0 with ERROR_INVALID_PARAMETER (unknown code page, bad arguments)
// or ERROR_INSUFFICIENT_BUFFER.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, char16_t* buffer,
                        int bufferSize);

// UTF-16 to 8-bit text in a code page. Characters the code page cannot hold, and lone surrogates,
// become the default character (its first one or two bytes; '?' when none is given); UTF-8 writes
// U+FFFD for a lone surrogate and has no other replacements. Any replacement sets *usedDefault.
// WC_ERR_INVALID_CHARS makes a lone surrogate fail the call (ERROR_NO_UNICODE_TRANSLATION).
// Counts and errors as above, in bytes.
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* text, int length, char* buffer,
                        int bufferSize, const char* defaultChar = nullptr, BOOL* usedDefault = nullptr);

// String forms of the two conversions: same rules, no NUL handling; "" and the last error on failure.
std::u16string MultiByteToWide(std::string_view text, UINT codePage = CP_ACP, DWORD flags = 0);
std::string WideToMultiByte(std::u16string_view text, UINT codePage = CP_ACP,
                            const char* defaultChar = nullptr, BOOL* usedDefault = nullptr, DWORD flags = 0);

}  // namespace platform
