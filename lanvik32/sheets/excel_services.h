#pragma once
// The Excel family as the library's print, clipboard, conversion and find tables reach it: type
// code 401.
namespace lanvik32 {

void RegisterExcelSheetServices();

}  // namespace lanvik32
