#pragma once
// The 1-2-3 and Works family as the library's print, clipboard, conversion and find tables
// reach it: type codes 400 (1-2-3 and Symphony) and 403 (Works spreadsheets).
namespace lanvik32 {

void RegisterLotusSheetServices();

}  // namespace lanvik32
