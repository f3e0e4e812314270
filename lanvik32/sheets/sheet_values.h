#pragma once
// Number texts shared by the sheet families: thousands grouping, dollar amounts and 12-hour
// clock times. Every function writes into the caller's buffer of `size` bytes (NUL included)
// and cuts what does not fit; kSheetValueTextSize holds every format a family produces.
#include <cstddef>
#include <string>
#include <string_view>

namespace lanvik32 {

inline constexpr std::size_t kSheetValueTextSize = 100;

// In place: "," between groups of three integer digits; a leading "-" stays in front.
void GroupThousands(char* text, std::size_t size);
// As GroupThousands, but a negative number loses its "-" and is wrapped in "(" and ")".
void GroupThousandsParenthesized(char* text, std::size_t size);
// As GroupThousands with "$" in front; a negative amount becomes "($1,234.50)".
void FormatDollarAmount(char* text, std::size_t size);

// "h:mmAM" / "h:mm:ssPM" on a 12-hour clock: hour 0 is 12 AM, 12 is 12 PM, 13 is 1 PM.
void FormatTime12(char* text, std::size_t size, unsigned hours, unsigned minutes);
void FormatTime12Seconds(char* text, std::size_t size, unsigned hours, unsigned minutes, unsigned seconds);

// The pieces the currency formats build on: the digits of `text` grouped by three, without a
// leading "-" (reported in `negative`), and a bounded copy into a caller's buffer.
std::string GroupedDigits(std::string_view text, bool& negative);
void CopyCut(char* text, std::size_t size, std::string_view value);

}  // namespace lanvik32
