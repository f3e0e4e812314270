#pragma once
// The Quattro Pro family as the library's print, clipboard, conversion and find tables reach
// it: type code 402.
namespace lanvik32 {

void RegisterQpSheetServices();

}  // namespace lanvik32
