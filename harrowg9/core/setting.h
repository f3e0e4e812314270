#pragma once
// One key of the settings store, declared once: its section and name, its type, the default
// taken when it is missing, the value a page built with built-in defaults takes where it
// differs, and whether a task script carries it too. Read and written only through these
// functions, so names and defaults exist once. The table of every key is in
// harrowg9/dialogs/settings_table.h; the keys harrowg9/core reads itself are in core_settings.h.
#include <string>

#include "platform/base/win_types.h"

namespace harrowg9 {

enum class SettingType { Int, Text, Scrambled };

// How the default of a key comes about when it is not a fixed value.
enum class DefaultRule {
  Fixed,
  TodayDay,             // today's day of month (local time)
  TodayMonth,           // today's month 1..12
  TodayYear,            // today's year
  StringTable,          // the text of string stringId
  SetAtStartUp,         // a folder the start-up fills in; empty until then
  ScreenFontHeight,     // minus 8 points in pixels of the screen
  LetterPaperByLocale,  // 0 when string 65142 reads "Letter" (any case), else 1
};

struct Setting {
  const char* section;
  const char* key;
  SettingType type = SettingType::Int;
  int intDefault = 0;
  const char* textDefault = "";
  DefaultRule rule = DefaultRule::Fixed;
  platform::UINT stringId = 0;
  bool task = false;
  // Built-in defaults, where they differ from the store's default.
  bool hasBuiltIn = false;
  int builtInInt = 0;
  const char* builtInText = "";
};

// The default of a key at this moment (today's date, the string table, the screen).
int DefaultInt(const Setting& setting);
std::string DefaultText(const Setting& setting);
// The value a page built with built-in defaults takes.
int BuiltInInt(const Setting& setting);
std::string BuiltInText(const Setting& setting);

// Reads from the settings store, with the key's default when it is missing. A scrambled key
// reads back as the password it holds.
int ReadSetting(const Setting& setting);
std::string ReadSettingText(const Setting& setting);
// Writes to the settings store; a scrambled key stores the scrambled text (the empty text for an
// empty password). FALSE with the last error set when the store cannot be written.
platform::BOOL WriteSetting(const Setting& setting, int value);
platform::BOOL WriteSettingText(const Setting& setting, const std::string& value);
// Removes the key from the store (missing already: done); FALSE when the store cannot be written.
platform::BOOL DeleteSetting(const Setting& setting);

}  // namespace harrowg9
