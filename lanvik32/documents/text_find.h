#pragma once
// The library's find operations, by C name: the preview's Find and Find Next, the sheet walkers'
// cell test, and the file searches exported for other callers. Settings come from the settings
// block's find fields.
#include "platform/base/win_types.h"

extern "C" {

// Sets FindHit (1 on a hit) and FindErrors (the errors of the hit) of the preview window;
// `path` is searched when the preview holds no text in memory.
void FindTextinFile(platform::HWND window, const char* path);
// Selects the next occurrence in the preview's rich text child: 1 when there was one.
int FindRTF(platform::HWND window);
// FindMatchCount <- 1 when the cell text matches, else 0.
void MatchCellText(platform::HWND window, const char* cellText);

int InitFind();
// 1 when the file (textFlag 0) or the given text matches the find text; a nonzero *cancel stops
// the search with 0.
int IsMatch(const char* source, int textFlag, const volatile int* cancel);
int InitAFind();
// As IsMatch, with the text prepared by CurrentTypeCode and FindAllowedErrors errors allowed.
int IsAMatch(const char* source, int textFlag);
void DestroyFindBuffer();

}
