#pragma once
// The decryption-code question of a listed entry, through the installed question.
#include <string>

#include "harrowg9/views/listed_entry_extract.h"

namespace harrowg9 {

// The answer; Skip when nobody could be asked (a program-log line says so).
EntryCodeAnswer AskEntryCode(const std::string& entryName, platform::HWND owner);

}  // namespace harrowg9
