#pragma once
// The list box that fills a preview window for the listings (executables, dBASE tables) and the
// library-wide width of the longest line added, from which the horizontal scroll extent comes.
#include <string>
#include <vector>

#include "platform/base/win_types.h"

extern "C" {

// The list box (ContentHandle, DisplayKind 6), or 0.
platform::HWND CreatePreviewListbox(platform::HWND window);
// Horizontal extent = characters x the list box's average character width.
void SetListboxTextExtent(platform::HWND listBox, int characters);

}

namespace lanvik32 {

// The list box of dialogs: redraw off, emptied, the fixed font.
void PrepareListbox(platform::HWND listBox);

// Adds the lines with redraw off, then sets the extent from the longest line and redraws. The
// width counter starts from 0.
void FillListbox(platform::HWND listBox, const std::vector<std::string>& lines);

// One line, counted in the width.
void AddListboxLine(platform::HWND listBox, const std::string& line);
int ListboxLineWidth();
void ResetListboxLineWidth();

// A failed listing leaves no child.
void DropPreviewListbox(platform::HWND window);

}  // namespace lanvik32
