#pragma once
// The folder macros that preset tasks store at the start of a path ("<MyDocuments>\Letters"),
// expanded to this user's folders. A macro whose folder this system does not have (the Windows
// and System folders) leaves the path as it stands, so it names nothing rather than a wrong
// folder.
#include <string>
#include <string_view>

// Expands a macro that is the first component of the path (compared without regard to case);
// other paths come back unchanged.
std::string ExpandPathMacro(std::string_view path);

// The program's "Temp Path" setting, which "<Temp>" names; start-up sets it.
void SetTempPathSetting(std::string_view folder);
std::string TempPathSetting();
