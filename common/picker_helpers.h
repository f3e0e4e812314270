#pragma once
// The small pickers the program asks for: a folder, a program file, a font. They reach the user
// through the current prompter.
#include <string>

#include "platform/base/win_types.h"
#include "platform/ui/log_font.h"

// The kinds of program choice that offer the program filter.
enum : int { kSelectProgramToRun = 6, kSelectProgramToStart = 9 };

// The chosen folder, or empty when the user cancelled.
std::string PickFolder(platform::HWND owner, const std::string& title);

// "Select Application": a program file that must exist. 1 when chosen (path in `path`).
int SelectApplicationFile(std::string& path, int kind);

// The font picker on `font`, fixed-pitch fonts only when asked; 1 when chosen (font updated).
int ChooseFontDialog(platform::HWND owner, platform::LOGFONT& font, bool fixedPitchOnly);
void CopyLogFont(platform::LOGFONT& target, const platform::LOGFONT& source);
