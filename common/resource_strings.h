#pragma once
// Texts of the program's string table. Every function returns its own copy, so threads may
// load texts at the same time.
#include <cstdio>
#include <string>

#include "platform/base/win_types.h"

// The program's name, the title of its message boxes.
inline constexpr platform::UINT kApplicationTitle = 57344;

// The string tables of every loaded module are one here; the module argument is accepted for
// the callers' sake and names none in particular.
std::string LoadResString(platform::UINT id, const void* module = nullptr);
std::u16string LoadResStringW(platform::UINT id, const void* module = nullptr);
// The text of the id from whichever table holds it; empty when none does.
std::string LoadStringResource(platform::UINT id);

// printf-style formatting of a text that is not a literal (a string-table text).
template <typename... Args>
std::string FormatText(const std::string& format, Args... args) {
  const int length = std::snprintf(nullptr, 0, format.c_str(), args...);
  if (length <= 0) return length == 0 ? std::string() : format;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format.c_str(), args...);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The text of the id filled with the arguments in the manner of printf.
template <typename... Args>
std::string FormatResourceString(platform::UINT id, Args... args) {
  return FormatText(LoadResString(id), args...);
}
